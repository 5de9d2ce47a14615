/*
 * Posts the interpreter's call stack and its value stack. The three back traces differ only in the
 * function they hand to dumpFrames, which walks from `g->frame` outwards through the callers.
 */
#include "lang/runtime/interpreter/backtrace.h"

#include "lang/runtime/interpreter/machine/stack.h"
#include "lang/runtime/objects/dump_text.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/post/post.h"

#include <algorithm>

namespace {

constexpr int maxFramesShown = 16;
constexpr int maxSlotsBelowTop = 64;

void dumpFrames(const VMGlobals* g, void (*dumpFrame)(const KroFrame*))
{
    post("CALL STACK:\n");
    const KroFrame* frame = g->frame;
    for (int shown = 0; frame && shown < maxFramesShown; ++shown, frame = frame->callerFrame()) {
        // Must come before the frame is used, since both dumping it and stepping to its caller
        // read its contents.
        if (FrameSanity(frame))
            return post("FRAME CORRUPTED\n");
        dumpFrame(frame);
    }
    // A frame is left over only when the limit ended the walk; a stack of exactly 16 posts no
    // dots.
    if (frame)
        post("...\n");
}

void dumpFrameBriefly(const KroFrame* frame)
{
    post("%s ip %d\n", oneWord(frame->method).c_str(), savedCodeOffset(frame));
}

} // namespace

void DumpBackTrace(VMGlobals* g)
{
    dumpFrames(g, DumpFrame);
}

void DumpDetailedBackTrace(VMGlobals* g)
{
    dumpFrames(g, DumpDetailedFrame);
}

void DumpSimpleBackTrace(VMGlobals* g)
{
    dumpFrames(g, dumpFrameBriefly);
}

void DumpStack(VMGlobals* g, const kroslot* top)
{
    postfl("STACK:\n");
    const kroslot* slots = stackBottom(g);
    const int last = static_cast<int>(top - slots);
    // `top` itself is included: at index 100 this posts 36 to 100, at index 10 it posts 0 to 10.
    for (int i = std::max(last - maxSlotsBelowTop, 0); i <= last; ++i)
        post("   %2d  %s\n", i, description(slots[i]).c_str());
}
