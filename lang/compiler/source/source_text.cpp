/*
 * Holds the source being read and shows where an error is: `postCurrentErrorLine` hands the
 * current position to `postErrorLine`, which posts that line with a marker in it, and the line
 * after.
 */
#include "lang/compiler/source/source_text.h"

#include "lang/compiler/compilation.h"
#include "lang/runtime/post/post.h"

#include <algorithm>

SourceText gSource;

namespace {

constexpr size_t maxShownLength = 255;

std::string_view lineFrom(size_t start)
{
    const std::string_view rest = gSource.text.substr(start);
    return rest.substr(0, rest.find_first_of("\r\n"));
}

} // namespace

void postErrorLine(int line, int lineStart, int charInLine)
{
    post("   in file '%s'\n", asRelativePath(gSource.curfilename).c_str());
    post("   line %d char %d:\n", line + gSource.errLineOffset, charInLine);

    const std::string_view errorLine = lineFrom(lineStart);
    // One character less than the limit, to leave room for the marker.
    std::string shown(errorLine.substr(0, maxShownLength - 1));
    // `insert` throws on a position past the end, so the marker goes last when the shown text is
    // shorter than `charInLine`.
    shown.insert(std::min(size_t(charInLine), shown.size()), 1, postErrorMarker);
    post("  %s\n", shown.c_str());

    const size_t nextStart = lineStart + errorLine.size() + 1;
    if (nextStart < gSource.text.size())
        post("  %s\n", std::string(lineFrom(nextStart).substr(0, maxShownLength)).c_str());
    post("-----------------------------------\n");
}

void postCurrentErrorLine()
{
    postErrorLine(gSource.lineno, gSource.linepos(), gSource.charno());
}
