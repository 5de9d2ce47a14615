/*
 * Checks the includes of a source tree against a drawing of its layers. Order::fromDrawing reads
 * the first fenced block of a markdown text into a graph, where an arrow leads from a layer to one
 * it may include. findCrossings then goes through the code files below the layers' top folders,
 * resolves their includes to paths below the root, and asks Order::refusal about each. An include
 * that names nothing below the root or in a layer is passed over. Mistakes in the drawing throw;
 * crossings are returned as a list.
 */
#include "tests/layers/include_order.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace layers {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view arrowSign = "->";
constexpr std::string_view anything = "anything but ";
constexpr std::string_view mayUse = " may use ";

constexpr const char* blanks = " \t\r";

// Whatever the compiler may read, the grammar and pieces that a source includes among it.
const std::set<std::string> codeExtensions = {".c", ".cc", ".cpp", ".h", ".hpp", ".inc", ".ipp", ".y"};

std::string_view trim(std::string_view text)
{
    const size_t start = text.find_first_not_of(blanks);
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(blanks) + 1 - start);
}

// Gives one part at least, which is empty for an empty text. The parts are views into the text, so
// the text must outlive them.
std::vector<std::string_view> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> parts;
    for (size_t end; (end = text.find(separator)) != std::string_view::npos;
         text.remove_prefix(end + separator.size()))
        parts.push_back(trim(text.substr(0, end)));
    parts.push_back(trim(text));
    return parts;
}

// Three spaces or more part the drawings that share a line.
std::vector<std::string_view> segments(std::string_view line)
{
    std::vector<std::string_view> parts;
    for (line = trim(line); !line.empty();) {
        const size_t gap = line.find("   ");
        parts.push_back(line.substr(0, gap));
        line = gap == std::string_view::npos ? std::string_view() : trim(line.substr(gap));
    }
    return parts;
}

// The character after the folder must be a slash, so that gui holds gui/views but not guitar.
bool within(std::string_view path, std::string_view folder)
{
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

[[noreturn]] void refuse(std::string_view line, const std::string& why)
{
    throw std::runtime_error("the drawing's line \"" + std::string(trim(line)) + "\": " + why);
}

// A folder or, with `dots`, a file below the root, as the drawing names it.
std::string pathName(std::string_view word, std::string_view line, bool dots = false)
{
    const auto fits = [dots](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/' || (dots && c == '.');
    };
    // Capital letters and blanks are refused too, so a stray word in the drawing stops the reading
    // instead of becoming a layer.
    if (word.empty() || word.front() == '/' || word.back() == '/' || !std::ranges::all_of(word, fits))
        refuse(line, "\"" + std::string(word) + "\" is no " + (dots ? "header" : "folder"));
    return std::string(word);
}

std::vector<std::string_view> fencedBlock(std::string_view markdown)
{
    std::vector<std::string_view> lines;
    bool inside = false;
    for (std::string_view line : split(markdown, "\n")) {
        // split() has trimmed the lines, so an indented fence counts as well. A block that is
        // never closed ends in the error below.
        if (line.starts_with("```")) {
            if (inside)
                return lines;
            inside = true;
        } else if (inside) {
            lines.push_back(line);
        }
    }
    throw std::runtime_error("no drawing: the text has no whole fenced block");
}

std::string joined(const std::set<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

// The path that an include names, below the root, or nothing for a library's header. As for the
// compiler, a quoted name is first looked for beside the file.
std::optional<std::string> headerPath(const Order& order, const fs::path& root, const fs::path& file,
                                      char opening, std::string_view name)
{
    // Normalised before it is made relative, so that ../object.h turns into the plain path that
    // layerOf() can match.
    const fs::path beside = (file.parent_path() / name).lexically_normal();
    if (opening == '"' && fs::exists(beside))
        return beside.lexically_relative(root).string();
    // A path inside a layer counts even when no such file exists. A name such as vector is in no
    // layer and, unless the root holds a file of that name, is left alone.
    if (!order.layerOf(name).empty() || fs::exists(root / name))
        return fs::path(name).lexically_normal().string();
    return std::nullopt;
}

// The opening character of an include and the name between it and the closing one.
std::optional<std::pair<char, std::string_view>> includeOf(std::string_view line)
{
    line = trim(line);
    if (!line.starts_with('#'))
        return std::nullopt;
    line = trim(line.substr(1));
    if (!line.starts_with("include"))
        return std::nullopt;
    line = trim(line.substr(std::string_view("include").size()));
    // Zero stands for an include that names no file directly, such as one through a macro; it is
    // ignored.
    const char closing = line.starts_with('"') ? '"' : line.starts_with('<') ? '>' : 0;
    // Starts at 1 because the opening quote is the same character as the closing one.
    const size_t end = closing ? line.find(closing, 1) : std::string_view::npos;
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::pair(line[0], line.substr(1, end - 1));
}

struct Include {
    int line;
    char opening;
    std::string name;
};

// Reads line by line without regard to conditions, so an include in a disabled branch is listed
// too.
std::vector<Include> includesIn(const fs::path& file)
{
    std::vector<Include> includes;
    std::ifstream text(file);
    int number = 0;
    for (std::string line; std::getline(text, line);) {
        ++number;
        if (const auto include = includeOf(line))
            includes.push_back({number, include->first, std::string(include->second)});
    }
    return includes;
}

std::vector<fs::path> codeFiles(const fs::path& root, const std::set<std::string>& tops)
{
    std::vector<fs::path> files;
    for (const std::string& top : tops) {
        // A layer may be drawn before its folder exists.
        if (!fs::is_directory(root / top))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
            if (entry.is_regular_file() && codeExtensions.contains(entry.path().extension().string()))
                files.push_back(entry.path());
        }
    }
    // Directories are read in no fixed order; sorting keeps the reports the same from run to run.
    std::ranges::sort(files);
    return files;
}

} // namespace

Order Order::fromDrawing(std::string_view markdown)
{
    Order order;
    std::vector<std::pair<std::string_view, std::string_view>> rules; // the line, and the sentence
    for (std::string_view line : fencedBlock(markdown))
        for (std::string_view segment : segments(line))
            if (segment.starts_with(anything))
                rules.emplace_back(line, segment);
            else
                order.addChain(line, segment);
    // A rule speaks of every layer, so it waits for all of them.
    for (const auto& [line, rule] : rules)
        order.addRule(line, rule);

    // Looks for a way from a layer back to itself. It runs after the rules, because their arrows
    // can close a circle as well.
    for (const auto& [layer, arrows] : order.mArrows)
        if (order.leadsTo(layer, layer))
            throw std::runtime_error("the drawing goes round through " + layer);
    return order;
}

// Reads one item of a chain, with or without a note. From "a/b (only a/b/c.h)" come the layer a/b
// and one permitted header; "(only)" names none and so permits the whole layer. In both cases the
// arrow is not followed further.
Order::Arrow Order::arrowInto(std::string_view item, std::string_view line)
{
    Arrow arrow;
    const size_t note = item.find(" (");
    arrow.to = pathName(trim(item.substr(0, note)), line);
    if (note == std::string_view::npos)
        return arrow;
    std::string_view words = item.substr(note + 2);
    if (!words.ends_with(')') || !(words == "only)" || words.starts_with("only ")))
        refuse(line, "a note says \"(only ...)\"");
    arrow.through = false;
    // Drops the four letters of "only" and the closing bracket, five characters together.
    words = trim(words.substr(4, words.size() - 5));
    if (!words.empty())
        for (std::string_view header : split(words, ","))
            arrow.headers.insert(pathName(header, line, true));
    for (const std::string& header : arrow.headers)
        if (!within(header, arrow.to))
            refuse(line, header + " is not in " + arrow.to);
    return arrow;
}

// From a -> b -> c come the arrows a to b and b to c. A note belongs to the arrow that leads into
// its item, so on the first item it has no effect.
void Order::addChain(std::string_view line, std::string_view chain)
{
    std::optional<std::string> previous;
    for (std::string_view item : split(chain, arrowSign)) {
        Arrow next = arrowInto(item, line);
        // Enters the layer even if the chain is this one item and makes no arrow.
        mArrows[next.to];
        // Taken before next is moved from.
        const std::string name = next.to;
        if (previous)
            add(*previous, std::move(next));
        previous = name;
    }
}

// Gives the layers that are not named an arrow to the used one, which is not followed further.
// With c -> d, the rule "anything but a may use c" adds d -> c and so closes a circle, which
// fromDrawing refuses: layers below the used one have to be named as exceptions.
void Order::addRule(std::string_view line, std::string_view rule)
{
    const size_t use = rule.find(mayUse);
    if (use == std::string_view::npos)
        refuse(line, "a rule says \"anything but X may use Y\"");
    std::set<std::string> named;
    for (std::string_view word : split(rule.substr(anything.size(), use - anything.size()), ","))
        named.insert(pathName(word, line));
    const std::string used = pathName(trim(rule.substr(use + mayUse.size())), line);
    // Keeps the used layer from getting an arrow to itself.
    named.insert(used);
    // Names must already occur in a chain, so a misspelt exception is an error and does not
    // silently lose its effect.
    for (const std::string& name : named)
        if (!mArrows.contains(name))
            refuse(line, name + " is in no arrow");
    // Walks a copy, because add() writes to mArrows meanwhile.
    for (const auto& [layer, arrows] : std::map(mArrows))
        if (!named.contains(layer))
            add(layer, {used, false, {}});
}

void Order::add(const std::string& from, Arrow arrow)
{
    // Gives the target an entry of its own, since reachFrom() and leadsTo() look it up with at(),
    // which throws for an unknown layer.
    mArrows[arrow.to];
    mArrows[from].push_back(std::move(arrow));
}

std::vector<std::string> Order::layers() const
{
    std::vector<std::string> names;
    for (const auto& [layer, arrows] : mArrows)
        names.push_back(layer);
    return names;
}

// The longest match wins: with layers lang and lang/runtime, a file in lang/runtime/objects
// belongs to the second. The result is empty when none matches.
std::string Order::layerOf(std::string_view path) const
{
    std::string deepest;
    for (const auto& [layer, arrows] : mArrows)
        if (within(path, layer) && layer.size() > deepest.size())
            deepest = layer;
    return deepest;
}

// Collects the layers that may be included from this one, and through which headers. An empty set
// means any header. The widest permission wins: if one arrow allows a single header and another
// the whole layer, the set is emptied and stays empty, whichever comes first.
Order::Reach Order::reachFrom(const std::string& layer) const
{
    Reach reach;
    std::vector<std::string> next{layer};
    std::set<std::string> gone{layer};
    while (!next.empty()) {
        const std::string current = next.back();
        next.pop_back();
        for (const Arrow& arrow : mArrows.at(current)) {
            // Asked before the next line creates the entry, since a new entry and an unrestricted
            // one are both empty sets.
            const bool had = reach.contains(arrow.to);
            std::set<std::string>& headers = reach[arrow.to];
            if (arrow.headers.empty())
                headers.clear();
            else if (!had || !headers.empty())
                headers.insert(arrow.headers.begin(), arrow.headers.end());
            // Marked as visited just when it is followed, so a layer met first through an "only"
            // arrow is still expanded if an ordinary arrow leads there later.
            if (arrow.through && gone.insert(arrow.to).second)
                next.push_back(arrow.to);
        }
    }
    return reach;
}

// Follows the arrows regardless of their notes, unlike reachFrom(). The start is not marked as
// seen, so asking for a way from a layer to itself finds a real circle; the marks keep the search
// finite.
bool Order::leadsTo(const std::string& from, const std::string& to) const
{
    std::vector<std::string> next{from};
    std::set<std::string> seen;
    while (!next.empty()) {
        const std::string current = next.back();
        next.pop_back();
        for (const Arrow& arrow : mArrows.at(current)) {
            if (arrow.to == to)
                return true;
            if (seen.insert(arrow.to).second)
                next.push_back(arrow.to);
        }
    }
    return false;
}

// Returns nothing for a permitted include and otherwise the reason. Files within one layer may
// include each other freely.
std::optional<std::string> Order::refusal(std::string_view file, std::string_view header) const
{
    const std::string from = layerOf(file), to = layerOf(header);
    if (from.empty())
        return "the file lies in no layer of the drawing";
    if (to.empty())
        return "the header lies in no layer of the drawing";
    if (to == from)
        return std::nullopt;
    const Reach reach = reachFrom(from);
    if (const auto found = reach.find(to); found != reach.end()) {
        if (found->second.empty() || found->second.contains(std::string(header)))
            return std::nullopt;
        return from + " reaches " + to + " only through " + joined(found->second);
    }
    // Tells an include that points upwards from one between layers that the drawing does not
    // connect.
    if (leadsTo(to, from))
        return from + " lies below " + to;
    return "the drawing does not lead " + from + " to " + to;
}

std::vector<Crossing> findCrossings(const Order& order, const fs::path& root)
{
    std::set<std::string> tops;
    for (const std::string& layer : order.layers())
        tops.insert(layer.substr(0, layer.find('/')));

    std::vector<Crossing> crossings;
    for (const fs::path& file : codeFiles(root, tops)) {
        const std::string relative = file.lexically_relative(root).string();
        if (order.layerOf(relative).empty()) {
            // No single include is at fault, so the line is 0 and the header empty; describe()
            // then leaves both out.
            crossings.push_back({relative, 0, {}, "the file lies in no layer of the drawing"});
            continue;
        }
        for (const auto& [number, opening, name] : includesIn(file)) {
            const auto header = headerPath(order, root, file, opening, name);
            if (!header)
                continue;
            if (auto why = order.refusal(relative, *header))
                crossings.push_back({relative, number, *header, std::move(*why)});
        }
    }
    return crossings;
}

// Goes by spelling: a name in angle brackets that starts with a capital Q. Unlike findCrossings it
// needs no drawing, and a folder that does not exist gives an empty list.
std::vector<Crossing> findQtHeaders(const fs::path& root, const std::string& folder)
{
    std::vector<Crossing> found;
    for (const fs::path& file : codeFiles(root, {folder}))
        for (const auto& [number, opening, name] : includesIn(file))
            if (opening == '<' && name.starts_with('Q'))
                found.push_back(
                    {file.lexically_relative(root).string(), number, name, "Qt stays out of " + folder});
    return found;
}

std::string describe(const Crossing& crossing)
{
    if (crossing.header.empty())
        return crossing.file + ": " + crossing.why;
    return crossing.file + ":" + std::to_string(crossing.line) + ": includes " + crossing.header + ": "
           + crossing.why;
}

} // namespace layers
