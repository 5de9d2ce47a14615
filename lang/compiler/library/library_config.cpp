/*
 * Reads configuration text line by line into one list of included and one of excluded folders.
 * QZ_LibraryConfigFile gives each line to a Directive, which checks the action and expands the
 * path; the path then joins a list or names a further file, which a nested QZ_LibraryConfigFile
 * reads into the same config. A bad line is reported through errorFunc and reading goes on.
 * Without a successful open first, read accepts nothing.
 */
#include "lang/compiler/library/library_config.h"

#include "foundation/files/paths.h"
#include "lang/compiler/source/characters.h"
#include "lang/runtime/post/post.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

std::unique_ptr<QZ_LibraryConfig> gLibraryConfig;

namespace {

constexpr int maxIncludeDepth = 10;

enum Action : char { noAction = 0, includeFolder = '+', excludeFolder = '-', includeFile = ':' };

bool isLetter(char c)
{
    return isUpperCase(c) || isLowerCase(c);
}

// Takes one line apart. When that fails, `problem` says why.
class Directive {
public:
    // Keeps only a pointer into the line, so the text must outlive the Directive.
    explicit Directive(const char* line) : next(line) {}

    // A blank or comment line succeeds with the action still noAction, which parseLine accepts
    // without adding anything.
    bool parse()
    {
        skipWhiteSpace();
        if (atEnd())
            return true;
        action = *next++;
        if (action != includeFolder && action != excludeFolder && action != includeFile)
            return fail(std::string("invalid action '") + action + "'");
        if (!readPath())
            return false;
        skipWhiteSpace();
        if (!atEnd())
            return fail("trailing garbage");
        return path.empty() ? fail("empty path") : standardize();
    }

    char action = noAction;
    std::string path;
    std::string problem;

private:
    bool atEnd() const { return *next == 0 || *next == '#'; }

    bool fail(std::string text)
    {
        problem = std::move(text);
        return false;
    }

    void skipWhiteSpace()
    {
        while (isWhiteSpace(*next))
            ++next;
    }

    // Stops at the first unescaped blank or '#'. With WORK set to "/w", the text $WORK/a\#b # note
    // gives "/w/a#b": the variable is replaced, the escaped '#' is kept, and the blank ends the
    // path. A backslash that ends the line is dropped.
    bool readPath()
    {
        while (!atEnd() && !isWhiteSpace(*next)) {
            const char c = *next++;
            if (c == '$') {
                if (!atEnd() && !readVariable())
                    return false;
            } else if (c != '\\') {
                path += c;
            } else if (*next) {
                path += *next++;
            }
        }
        return true;
    }

    bool readVariable()
    {
        if (!isLetter(*next))
            return fail("empty variable reference");
        std::string name;
        // Digits do not belong to a name: $DIR2/x looks up DIR and then appends "2/x".
        while (isLetter(*next) || *next == '_')
            name += *next++;
        const char* value = std::getenv(name.c_str());
        if (!value)
            return fail("undefined variable '" + name + "'");
        // The value goes straight into the path and is not scanned again, so a blank, '#' or '$'
        // inside it is an ordinary character.
        path += value;
        return true;
    }

    bool standardize()
    {
        const std::optional<std::string> standard = qz_StandardizePath(path);
        if (!standard)
            return fail("couldn't resolve path " + path);
        path = *standard;
        return true;
    }

    const char* next;
};

// False when the file ended the line.
bool readLine(FILE* file, std::string& line)
{
    line.clear();
    // An int holds every byte value and EOF apart; a char could confuse the two.
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        if (c == '\n')
            return true;
        line += char(c);
    }
    return false;
}

} // namespace

bool QZ_LibraryConfig::pathIsExcluded(std::string_view path) const
{
    // Paths from a config file went through qz_StandardizePath, so the argument must be in that
    // same form to match.
    return std::ranges::find(excluded, path) != excluded.end();
}

bool QZ_LibraryConfig::forEachIncludedDirectory(
    const std::function<bool(const std::string&, int)>& func) const
{
    return std::ranges::all_of(included, [&func](const std::string& path) { return func(path, 0); });
}

void QZ_LibraryConfig::postExcludedDirectories() const
{
    for (const std::string& path : excluded)
        post("\texcluding dir: '%s'\n", path.c_str());
}

bool QZ_LibraryConfig::readLibraryConfig(QZ_LibraryConfigFile& file, const std::string& fileName)
{
    // The old configuration goes before reading starts, so a file that yields nothing leaves an
    // empty one, not the previous one.
    gLibraryConfig = std::make_unique<QZ_LibraryConfig>();
    return file.read(fileName, *gLibraryConfig);
}

void QZ_LibraryConfig::freeLibraryConfig()
{
    gLibraryConfig.reset();
}

void QZ_LibraryConfigFile::defaultErrorFunc(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

bool QZ_LibraryConfigFile::open(const std::string& path)
{
    file.reset(fopenLocalOrRemote(path.c_str(), "r"));
    return file != nullptr;
}

bool QZ_LibraryConfigFile::read(int depth, const std::string& fileName, QZ_LibraryConfig& config)
{
    bool anyAccepted = false;
    bool hasMore = file != nullptr;
    std::string line;
    for (int lineNumber = 1; hasMore; ++lineNumber) {
        // The text after the last newline is parsed as a line too, so a file need not end with
        // one.
        hasMore = readLine(file.get(), line);
        anyAccepted |= parseLine(depth, fileName, lineNumber, line.c_str(), config);
    }
    return anyAccepted;
}

bool QZ_LibraryConfigFile::parseLine(int depth, const std::string& fileName, int lineNumber, const char* line,
                                     QZ_LibraryConfig& config)
{
    Directive directive(line);
    if (!directive.parse()) {
        errorFunc("%s,%d: %s\n", fileName.c_str(), lineNumber, directive.problem.c_str());
        return false;
    }
    if (directive.action == includeFolder)
        config.addIncludedDirectory(directive.path);
    else if (directive.action == excludeFolder)
        config.addExcludedDirectory(directive.path);
    if (directive.action != includeFile)
        return true;

    // The outermost file has depth 0, so files down to depth 10 are read and an include met in one
    // of those is refused. This also ends a file that includes itself.
    if (depth < maxIncludeDepth)
        return include(depth + 1, directive.path, config);
    errorFunc("%s,%d: maximum include depth of %d exceeded\n", fileName.c_str(), lineNumber, maxIncludeDepth);
    return false;
}

bool QZ_LibraryConfigFile::include(int depth, const std::string& path, QZ_LibraryConfig& config)
{
    QZ_LibraryConfigFile inner(errorFunc);
    // A file that cannot be opened counts as accepted. Errors inside an opened one are reported
    // under its name without the folders.
    return !inner.open(path) || inner.read(depth, path.substr(path.find_last_of('/') + 1), config);
}
