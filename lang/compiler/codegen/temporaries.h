// The arguments and variables of a function or method: the layout of its frame, their names, and their
// first values. A literal value lies ready in the prototype frame; any other takes code, which for an
// argument also replaces a nil that was passed.
#pragma once

#include "lang/compiler/syntax/parse_nodes.h"

struct KroBlock;

// Fills in the counts of `def`, where a method's arguments include `this`. False, after an error at
// `node`, when a frame cannot hold so many.
bool layOutFrame(const KroParseNode* node, KroBlock* def, int numArgs, bool hasRest, int numVars);

class Temporaries {
public:
    Temporaries(KroArgListNode* arglist, KroVarListNode* varlist)
        : mArguments(arglist ? arglist->varDefs : nullptr),
          mRest(arglist ? arglist->rest : nullptr),
          mVariables(varlist ? varlist->varDefs : nullptr)
    {
    }

    // Gives the definition under construction its layout, names and prototype frame. False as above.
    bool declare(const KroParseNode* node) const;

    bool needCode() const;
    void compileInitialValues() const;

private:
    KroVarDefNode* mArguments;
    KroSlotNode* mRest;
    KroVarDefNode* mVariables;
};
