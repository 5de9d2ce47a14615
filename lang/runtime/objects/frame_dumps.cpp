/*
 * Checks interpreter frames for corruption and posts their contents. A frame is sound when its
 * method is a method or function definition whose code is an Int8Array, and its saved `ip` is a
 * raw pointer. The dumps run this check before they read the method's fields, and stop with a
 * short notice when it fails. The check of the whole call chain uses the same test on each frame
 * in turn.
 */
#include "lang/runtime/interpreter/backtrace.h"
#include "lang/runtime/interpreter/bytecode_dump.h"
#include "lang/runtime/objects/dump_text.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/vm_globals.h"

namespace {

bool reportIfCodeIsCorrupt(const KroBlock* def)
{
    // The tag is tested before the class, since only an object has a class to read.
    const KroObject* code = def->code.objectOrNull();
    if (!code) {
        postfl("Method %lX code tag wrong %X\n", addressOf(def), def->code.tagWord());
        return true;
    }
    if (code->classptr != class_int8array) {
        postfl("Code %lX class wrong %lX\n", addressOf(code), addressOf(code->classptr));
        postfl("class: '%s'\n", nameOf(code->classptr));
        return true;
    }
    return false;
}

bool reportIfMethodIsCorrupt(const KroFrame* frame)
{
    const auto* def = frame->method.objectOrNull<KroBlock>();
    if (!def) {
        postfl("Frame %lX method tag wrong %X\n", addressOf(frame), frame->method.tagWord());
        return true;
    }
    if (def->classptr != class_method && def->classptr != class_fundef) {
        postfl("Frame %lX method class wrong %lX\n", addressOf(frame), addressOf(def->classptr));
        postfl("class: '%s'\n", nameOf(def->classptr));
        return true;
    }
    return reportIfCodeIsCorrupt(def);
}

// A frame's variables hold the arguments first, then the local variables, and numtemps counts
// both. With numArgs 2, varArgs 1 and numtemps 5, slots 0 to 2 are arguments and slots 3 and 4
// take names 0 and 1 of varNames.
void dumpVariables(const KroFrame* frame, const KroBlock* def)
{
    const int numArguments = def->raw.numArgs + def->raw.varArgs;
    for (int i = 0; i < def->raw.numtemps; ++i) {
        const std::string value = oneWord(frame->vars()[i]);
        if (i < numArguments)
            post("\t\targ %s = %s\n", nameAt(def->argNames, i), value.c_str());
        else
            post("\t\tvar %s = %s\n", nameAt(def->varNames, i - numArguments), value.c_str());
    }
}

// False when the frame is corrupt.
bool dumpSummary(const KroFrame* frame, bool withAddress)
{
    if (FrameSanity(frame)) {
        post("FRAME CORRUPTED\n");
        return false;
    }
    const auto* def = frame->method.asObject<KroBlock>();
    const std::string word = oneWord(frame->method);
    if (def->raw.numtemps == 0)
        post("\t%s  (no arguments or variables)\n", word.c_str());
    else if (withAddress)
        post("\t%s   %08lX\n", word.c_str(), addressOf(frame));
    else
        post("\t%s\n", word.c_str());
    dumpVariables(frame, def);
    return true;
}

} // namespace

bool FrameSanity(const KroFrame* frame)
{
    if (!frame)
        return false;
    // The result is kept rather than returned at once, so that a bad `ip` is also reported when
    // the method is already wrong.
    const bool methodIsCorrupt = reportIfMethodIsCorrupt(frame);
    if (frame->ip.isRawPointer())
        return methodIsCorrupt;
    postfl("Frame %lX ip tag wrong %X\n", addressOf(frame), frame->ip.tagWord());
    return true;
}

void DumpFrame(const KroFrame* frame)
{
    dumpSummary(frame, true);
}

void DumpDetailedFrame(const KroFrame* frame)
{
    // The summary must succeed first: the lines below read the method and its code without testing
    // them again.
    if (!dumpSummary(frame, false))
        return;
    auto* def = frame->method.asObject<KroBlock>();
    post("\t....%s details:\n", oneWord(frame->method).c_str());
    post("\t\tneedsHeapContext  = %d\n", def->raw.needsHeapContext);
    post("\t\tnumtemps  = %d\n", def->raw.numtemps);
    post("\t\tpopSize  = %d\n", def->raw.popSize);
    post("\t\tmethod  = %s\n", description(frame->method).c_str());
    post("\t\tcaller  = %s\n", description(frame->caller).c_str());
    post("\t\tcontext = %s\n", description(frame->context).c_str());
    post("\t\thomeCtx = %s\n", description(frame->homeContext).c_str());
    post("\t\tip      = %s\n", description(frame->ip).c_str());

    post("ipoffset = %d\n", savedCodeOffset(frame));
    dumpByteCodes(def);
}

void CallStackSanity(VMGlobals* g)
{
    // The walk goes from the current frame through its callers and ends at the first corrupt one,
    // so at most one back trace is posted.
    for (const KroFrame* frame = g->frame; frame; frame = frame->callerFrame())
        if (FrameSanity(frame))
            return DumpBackTrace(g);
}
