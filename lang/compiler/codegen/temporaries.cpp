/*
 * Lays out the frame of the definition being compiled and emits the code for those first values
 * that cannot lie ready in it. `Temporaries::declare` has `layOutFrame` write the counts first,
 * because `FrameSlots` then reads `posArgs` to tell arguments from variables. Slots are gathered
 * in frame order: `this` in a method, arguments, the rest argument, variables.
 * `KroVarDefNode::hasExpr` decides both what goes into the prototype frame and whether code is
 * emitted, so the two stay in step.
 */
#include "lang/compiler/codegen/temporaries.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/function_scope.h"
#include "lang/compiler/codegen/variables.h"
#include "lang/compiler/compilation.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <algorithm>

namespace {

bool isMethod(const KroBlock* def)
{
    return def->classptr == class_method;
}

// The slots of a frame, as they are declared.
class FrameSlots {
public:
    explicit FrameSlots(KroBlock* def) : mDef(def)
    {
        // `declare` counts this slot in `numArgs` as well; the two must agree, or the names would
        // be split in the wrong place.
        if (isMethod(def)) {
            mNames.push_back(s_this);
            mValues.push_back(o_nil);
        }
    }

    void add(const KroSlotNode* name, kroslot value)
    {
        // A duplicate is reported but still takes its slot, so that the number of names goes on
        // matching the counts in `raw`.
        if (std::ranges::find(mNames, name->symbol()) != mNames.end()) {
            compileError(name, "%s '%s' already declared in %s:%s\n", roleOfNext(), name->symbol()->name,
                         nameOf(gCompilingClass), gCompilingMethod->name.asSymbol()->name);
        }
        mNames.push_back(name->symbol());
        mValues.push_back(value);
    }

    void addAll(KroVarDefNode* definitions)
    {
        for (KroVarDefNode* definition : eachNode(definitions)) {
            kroslot value;
            // Wanted here just for the value it writes, which is nil where there is no literal
            // default.
            definition->hasExpr(&value);
            add(definition->varName, value);
        }
    }

    void install() const
    {
        // A method with nothing but `this` shares ready-made arrays. Otherwise the names are split
        // at `posArgs`: two arguments, a rest and one variable in a function give three argument
        // names and one variable name, over one prototype frame of four values.
        if (isMethod(mDef) && mNames.size() == 1) {
            mDef->argNames = o_argnamethis;
            mDef->prototypeFrame = o_onenilarray;
        } else if (!mNames.empty()) {
            mDef->argNames = namesOrNil(std::span(mNames).first(mDef->raw.posArgs));
            mDef->varNames = namesOrNil(std::span(mNames).subspan(mDef->raw.posArgs));
            mDef->prototypeFrame = kroslot::object(newCompiledArray(mValues));
        }
    }

private:
    static kroslot namesOrNil(std::span<KroSymbol* const> names)
    {
        return names.empty() ? o_nil : kroslot::object(newCompiledSymbolArray(names));
    }

    const char* roleOfNext() const
    {
        // The count of names so far is the slot of the next one, so this must be asked before the
        // name is added. The rest argument counts as an argument.
        if (mNames.size() < mDef->raw.posArgs)
            return isMethod(mDef) ? "Argument" : "Function argument";
        return isMethod(mDef) ? "Variable" : "Function variable";
    }

    KroBlock* mDef;
    std::vector<KroSymbol*> mNames;
    std::vector<kroslot> mValues;
};

bool anyHasExpr(KroVarDefNode* definitions)
{
    for (KroVarDefNode* definition : eachNode(definitions)) {
        if (definition->hasExpr(nullptr))
            return true;
    }
    return false;
}

} // namespace

bool layOutFrame(const KroParseNode* node, KroBlock* def, int numArgs, bool hasRest, int numVars)
{
    // Summed and checked as an int before anything is written, so on failure `def` is unchanged.
    // In a method with two arguments, a rest and three variables, `numArgs` is 3, `posArgs` 4,
    // `numtemps` 7 and `popSize` 6, which leaves out `this`.
    const int numtemps = numArgs + hasRest + numVars;
    if (numtemps > UINT8_MAX) {
        compileError(node, "Too many arguments and variables.\n");
        return false;
    }
    KroMethodRaw& raw = def->raw;
    raw.numArgs = numArgs;
    raw.varArgs = hasRest;
    raw.posArgs = numArgs + hasRest;
    raw.numVars = numVars;
    raw.numtemps = numtemps;
    raw.popSize = isMethod(def) ? numtemps - 1 : numtemps;
    raw.frameSize = (frameFixedSlots + numtemps) * sizeof(kroslot);
    return true;
}

bool Temporaries::declare(const KroParseNode* node) const
{
    const int numArgs = isMethod(gCompilingBlock) + nodeListLength(mArguments);
    if (!layOutFrame(node, gCompilingBlock, numArgs, mRest != nullptr, nodeListLength(mVariables)))
        return false;

    FrameSlots slots(gCompilingBlock);
    slots.addAll(mArguments);
    if (mRest)
        slots.add(mRest, o_emptyarray);
    slots.addAll(mVariables);
    slots.install();
    return true;
}

bool Temporaries::needCode() const
{
    return anyHasExpr(mArguments) || anyHasExpr(mVariables);
}

void Temporaries::compileInitialValues() const
{
    // Arguments come first, so that the default of a variable sees them with their nils already
    // replaced.
    kroslot unused;
    for (KroVarDefNode* argument : eachNode(mArguments))
        argument->compileArg(&unused);
    compileNodeList(mVariables, false);
}

bool KroVarDefNode::hasExpr(kroslot* initial)
{
    // A function literal does not count as a literal here: its slot starts as nil and code fills
    // it.
    const bool isLiteral = defaultValue && !asFunctionLiteral(defaultValue)
                           && (defaultValue->kind == NodeKind::literal || asPushLit(defaultValue));
    if (initial)
        *initial = isLiteral ? compileKroLiteralNode(defaultValue) : o_nil;
    // Parentheses ask for code even with a literal. With `a = 5` a nil that was passed stays nil;
    // with `a = (5)` it is replaced by 5, though 5 is in the prototype frame too.
    return defaultValue && (!isLiteral || defaultValue->parens);
}

void KroVarDefNode::compile(kroslot* result)
{
    if (!hasExpr(nullptr))
        return;
    compileOperand(defaultValue);
    compileAssignVar(varName, varName->symbol(), drop);
}

// Either way through leaves one value to drop: the default, or nil in place of what was passed.
void KroVarDefNode::compileArg(kroslot* result)
{
    if (!hasExpr(nullptr))
        return;
    // The assignment is compiled aside, because the jump over it needs its size. If 7 was passed,
    // the jump is taken with nil on the stack; if nil was passed, the assignment runs and, with
    // `drop` off, leaves the default there.
    compilePushVar(varName, varName->symbol());
    drop = false;
    const ByteCodeArray assignment = compileBodyWithGoto(this, 0, false);
    compileJump(this, ctlJumpIfNotNilPushNil, assignment.size());
    compileByteCodes(assignment);
    compileByte(opDrop);
}

void KroArgListNode::compile(kroslot* result)
{
    compileError(this, "compileKroArgListNode: shouldn't get here.\n");
}

void KroVarListNode::compile(kroslot* result)
{
    compileError(this, "compileKroVarListNode: shouldn't get here.\n");
}
