// The one-way order of the code's folders, read from the drawing that opens docs/architecture.md, and a
// check of every include in the code against it.
//
// Each name in the drawing is a folder, a layer, and a file belongs to the deepest layer that holds it.
// A file may include the headers of its own layer and of every layer that the arrows lead to from it.
// A name followed by `(only)` is reached but not gone through: the arrows after it are its own. One
// followed by `(only H...)` is reached just through those headers. The rule "anything but X may use P"
// lets every other layer include P's headers, again without going through. So the drawing is read the
// same way by a newcomer and by this test, and says everything once.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

class Order {
public:
    // Reads the first fenced block of `markdown`. Throws std::runtime_error, naming the line, on a word
    // that is neither a folder, an arrow nor a known rule, and on a drawing that goes round.
    static Order fromDrawing(std::string_view markdown);

    std::vector<std::string> layers() const;
    // The deepest layer that holds `path`, a path below the root; empty if none does.
    std::string layerOf(std::string_view path) const;
    // Why a file may not include a header, both given as paths below the root, or nothing if it may.
    std::optional<std::string> refusal(std::string_view file, std::string_view header) const;

private:
    // What an arrow leads to: a whole layer, gone through or not, or just some of its headers.
    struct Arrow {
        std::string to;
        bool through = true;
        std::set<std::string> headers; // empty for all of them
    };
    // For each layer, what it may include: a layer with the headers that it may take, empty for all.
    using Reach = std::map<std::string, std::set<std::string>>;

    static Arrow arrowInto(std::string_view item, std::string_view line);
    void addChain(std::string_view line, std::string_view chain);
    void addRule(std::string_view line, std::string_view rule);
    void add(const std::string& from, Arrow arrow);
    Reach reachFrom(const std::string& layer) const;
    bool leadsTo(const std::string& from, const std::string& to) const;

    std::map<std::string, std::vector<Arrow>> mArrows; // every layer has an entry
};

struct Crossing {
    std::string file; // below the root
    int line = 0;
    std::string header;
    std::string why;

    auto operator<=>(const Crossing&) const = default;
};

// Every file below the root that lies in a drawn layer's top folder (`foundation/`, `lang/` and so on)
// and either is in no layer or includes a header that the order refuses, in sorted order. A quoted
// include is a path beside the file or, failing that, below the root; an include that names neither a
// layer nor a file of the tree is a library's and is not checked.
std::vector<Crossing> findCrossings(const Order& order, const std::filesystem::path& root);

// Every include of a header of Qt, `<Q...>`, in the files below `folder`. The views reach Qt through
// platform/desktop, whose headers use it, but draw only through its interfaces: nothing but the
// include keeps Qt out of their own files.
std::vector<Crossing> findQtHeaders(const std::filesystem::path& root, const std::string& folder);

// "file:line: includes header: why", as a compiler would point at it.
std::string describe(const Crossing& crossing);

} // namespace layers
