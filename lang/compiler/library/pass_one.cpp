#include "lang/compiler/library/pass_one.h"

#include "foundation/files/paths.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/workspace.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/settings.h"
#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

// The end of the text is no error here: whatever is left open there has been reported by the lexer.
void reportUnexpected(const char* expected, int token)
{
    if (token == YYEOF)
        return;
    ++compileErrors;
    post("Expected %s.  got token: '%s' %d\n", expected, std::string(gLexer.yytext()).c_str(), token);
    postCurrentErrorLine();
}

// A body that the lexer found broken ends the scan of its file, and the library does not start: going on
// would only report the same mistake again, as a stray bracket that is no class name, or in the second pass.
bool skipBody()
{
    if (scanForClosingBracket())
        return true;
    ++compileErrors;
    return false;
}

bool expectToken(int wanted, const char* description)
{
    const int token = yylex();
    if (token != wanted)
        reportUnexpected(description, token);
    return token == wanted;
}

// Reads from behind a class's name to behind its opening brace. Answers the name of its superclass,
// or null when the heading is malformed.
KroSymbol* parseClassHeading(const KroSymbol* className)
{
    int token = yylex();
    if (token == '[') {
        if (!skipBody())
            return nullptr;
        token = yylex();
    }
    if (token == '{')
        return className == s_object ? s_none : s_object;
    if (token != ':') {
        reportUnexpected("':' or {", token);
        return nullptr;
    }
    if (!expectToken(CLASSNAME, "superclass name"))
        return nullptr;
    KroSymbol* superClassName = gLexer.zzval->symbol();
    return expectToken('{', "{") ? superClassName : nullptr;
}

} // namespace

LibraryOutline::~LibraryOutline()
{
    for (const classdep& record : classes)
        record.className->classdep = nullptr;
    for (KroSymbol* file : files)
        file->source = nullptr;
}

bool LibraryOutline::passOne(std::span<const std::string> folders)
{
    for (const std::string& folder : folders) {
        post("\tcompiling dir: '%s'\n", folder.c_str());
        if (!passOne_ProcessDir(folder))
            return false;
    }
    return true;
}

bool LibraryOutline::passOne_ProcessDir(const std::string& path)
{
    const std::unique_ptr<QZ_DirHandle> folder = qz_OpenDir(path);
    if (!folder) {
        error("open directory failed '%s'\n", path.c_str());
        return false;
    }
    if (!mVisited.firstVisit(path))
        return true;

    std::string entry;
    for (bool skip = true; qz_ReadDir(*folder, path, entry, skip, gIdeName); skip = true) {
        if (skip)
            continue;
        if (!(qz_DirectoryExists(entry) ? passOne_ProcessDir(entry) : passOne_ProcessOneFile(entry)))
            return false;
    }
    return true;
}

bool LibraryOutline::passOne_ProcessOneFile(const std::string& path)
{
    if (!isValidSourceFileName(path))
        return true;
    KroSymbol* fileSym = files.emplace_back(getsym(path));
    const ParseScope parse;
    if (!startLexer({fileSym, -1, -1, -1}))
        return false;
    while (parseOneClass(fileSym)) {
    }
    return true;
}

// False ends the scan of the file. A body that is left open at the end of the file is recorded as far as
// it was read, and fails in the second pass.
bool LibraryOutline::parseOneClass(KroSymbol* fileSym)
{
    const int startPos = gSource.textpos;
    const int lineOffset = gSource.lineno - 1;
    const int token = yylex();
    if (token == CLASSNAME) {
        KroSymbol* className = gLexer.zzval->symbol();
        KroSymbol* superClassName = parseClassHeading(className);
        if (!superClassName)
            return false;
        const bool whole = skipBody();
        newClassDependancy(className, superClassName, {fileSym, startPos, gSource.textpos, lineOffset});
        return whole;
    }
    if (token != '+') {
        reportUnexpected("class name", token);
    } else if (yylex() != YYEOF && skipBody()) {
        extensions.push_back({fileSym, startPos, gSource.textpos, lineOffset});
    }
    return false;
}

void LibraryOutline::newClassDependancy(KroSymbol* className, KroSymbol* superClassName,
                                        const SourceRange& range)
{
    ++numClassDeps;
    if (const classdep* earlier = className->classdep) {
        error("duplicate Class found: '%s' \n", className->name);
        post("%s\n", earlier->range.fileSym->name);
        post("%s\n\n", range.fileSym->name);
        return;
    }
    classes.push_back({className, superClassName, range});
    className->classdep = &classes.back();
}

bool isValidSourceFileName(std::string_view path)
{
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    const auto hasExtension = [name](std::string_view extension) {
        return name.size() > extension.size() && name.ends_with(extension);
    };
    return hasExtension(".qz") || hasExtension(".qz.rtf");
}

bool startLexer(const SourceRange& range)
{
    if (startLexer(range.fileSym, range.startPos, range.endPos, range.lineOffset))
        return true;
    error("file '%s' open failed\n", range.fileSym->name);
    return false;
}
