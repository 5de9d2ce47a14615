/*
 * Builds a small panel from a table of examples and meanings, and brings it to the front when
 * asked.
 */
#include "app/find/expression_help.h"

#include "app/panels/panel.h"
#include "platform/desktop/graphics/font.h"

#include <QFormLayout>
#include <QLabel>

namespace {

// Each pair becomes one row, in this order. Backslashes are doubled for C++, so "\\d" appears as
// \d. The labels detect rich text by themselves, so an entry that contains something like a tag
// would lose it on the screen.
constexpr std::pair<const char*, const char*> syntax[] = {
    {".", "any character but a line break"},
    {"[a-z]  [^a-z]", "a character inside, or outside, the set"},
    {"\\d  \\w  \\s", "a digit, a character of a word, white space"},
    {"\\D  \\W  \\S", "any other character"},
    {"^  $  \\b", "the start of a line, its end, the edge of a word"},
    {"x*  x+  x?", "any number of x, at least one, at most one"},
    {"x{2,5}", "from two to five"},
    {"x*?  x+?", "as few as possible"},
    {"x|y", "either"},
    {"(x)  (?:x)", "a group, and one without a number"},
    {"(?=x)  (?!x)", "before x, not before x"},
    {"\\.  \\Qx\\E", "the character, or the text, as it stands"},
    {"$0  $1  $2", "in the replacement: the whole match, and its groups"},
    {"\\n  \\t  \\$", "in the replacement: a line break, a tab, a dollar sign"},
};

Panel* newHelpPanel()
{
    constexpr float codeSize = 12;
    auto* panel = new Panel("Regular Expressions", "RegularExpressions");
    auto* form = new QFormLayout(panel);
    // The panel takes the size of its rows and cannot be resized, so a longer table makes it
    // taller.
    form->setSizeConstraint(QLayout::SetFixedSize);
    for (const auto& [example, meaning] : syntax) {
        auto* code = new QLabel(example);
        code->setFont(Font::find("Monaco", codeSize)->native());
        form->addRow(code, new QLabel(meaning));
    }
    return panel;
}

} // namespace

void showRegularExpressionsHelpPanel()
{
    // Made at the first call and kept, so later calls bring back the same panel.
    static Panel* const regularExpressionsHelpPanel = newHelpPanel();
    regularExpressionsHelpPanel->orderFront();
}
