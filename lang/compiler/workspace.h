// The memory that a compilation works in is given back as a whole, however the compilation ends.
#pragma once

#include "lang/compiler/source/lexer.h"
#include "lang/compiler/syntax/grammar.h"
#include "lang/runtime/memory/pools.h"

// Spans a whole compilation: the class library, or one command line.
struct CompilePoolScope {
    CompilePoolScope() = default;
    CompilePoolScope(const CompilePoolScope&) = delete;
    ~CompilePoolScope() { kro_pool_compile->FreeAll(); }
};

// Spans the lexing of one text and the life of its tree, inside a CompilePoolScope.
struct ParseScope {
    ParseScope() { initParserPool(); }
    ParseScope(const ParseScope&) = delete;
    ~ParseScope()
    {
        gRootParseNode = nullptr;
        finiLexer();
        freeParserPool();
    }
};
