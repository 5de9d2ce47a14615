// The operator and core groups, and the order of all groups, which decides every index.
#include "lang/runtime/clocks/scheduler.h"
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/calls/functions.h"
#include "lang/runtime/interpreter/calls/perform.h"
#include "lang/runtime/interpreter/hooks.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/interpreter/threads/routine_primitives.h"
#include "lang/runtime/math/math_primitives.h"
#include "lang/runtime/math/special_arithmetic.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/special_selectors.h"

namespace {

// By operator number, which the one handler learns as its offset. Some operators have no primitive.
// clang-format off
constexpr const char* unaryNames[] = {
    "_Neg", nullptr, nullptr, nullptr, "_BitNot", "_Abs", "_AsFloat", "_AsInt", "_Ceil", "_Floor",
    "_Frac", "_Sign", "_Squared", "_Cubed", "_Sqrt", "_Exp", "_Recip", "_MIDICPS", "_CPSMIDI", "_MIDIRatio",
    "_RatioMIDI", "_DbAmp", "_AmpDb", "_OctCPS", "_CPSOct", "_Log", "_Log2", "_Log10", "_Sin", "_Cos",
    "_Tan", "_ArcSin", "_ArcCos", "_ArcTan", "_SinH", "_CosH", "_TanH", "_Rand", "_Rand2", "_LinRand",
    "_BiLinRand", "_Sum3Rand", "_Distort", "_SoftClip", "_Coin", "_DigitValue", nullptr, nullptr,
    "_RectWindow", "_HanWindow", "_WelchWindow", "_TriWindow", "_Ramp", "_SCurve",
};

// The position is the operator number, from 0 for `_Add` to 48 for `_ExpRandRange`. Unlike the
// unary list this one may hold no nullptr: the loops below pass each name on unchecked, and
// `define` reads its first character.
constexpr const char* binaryNames[] = {
    "_Add", "_Sub", "_Mul", "_IDiv", "_FDiv", "_Mod", "_EQ", "_NE", "_LT", "_GT",
    "_LE", "_GE", "_Min", "_Max", "_BitAnd", "_BitOr", "_BitXor", "_LCM", "_GCD", "_Round",
    "_RoundUp", "_Trunc", "_Atan2", "_Hypot", "_HypotApx", "_Pow", "_ShiftLeft", "_ShiftRight",
    "_UnsignedShift", "_Fill", "_Ring1", "_Ring2", "_Ring3", "_Ring4", "_DifSqr", "_SumSqr", "_SqrSum",
    "_SqrDif", "_AbsDif", "_Thresh", "_AMClip", "_ScaleNeg", "_Clip2", "_Excess", "_Fold2", "_Wrap2",
    "_FirstArg", "_RandRange", "_ExpRandRange",
};
// clang-format on

static_assert(std::size(unaryNames) == numUnaryOps && std::size(binaryNames) == numBinaryOps);

// Binds each named operator at the base plus its number. A number without a name leaves its entry
// unbound, so a call of it ends in `undefinedPrimitive`, while the operators after it keep their
// offsets. The last number has a name, so the next group starts beyond the whole range.
void initUnaryOperatorPrimitives()
{
    // Read once, before the loop, because binding raises the table's size. A new table has size 0,
    // so the base is 1: `_Neg`, number 0, gets index 1, `_BitNot`, number 4, gets 5, and
    // `_SCurve`, number 53, gets 54.
    const int base = nextPrimitiveIndex();
    for (int op = 0; op < numUnaryOps; ++op) {
        if (unaryNames[op])
            definePrimitive(base, op, unaryNames[op], doSpecialUnaryArithMsg, 1, 0);
    }
}

// The first three have handlers of their own; the others also take an adverb.
void initBinaryOperatorPrimitives()
{
    // With 54 as the highest index so far this is 55, which puts `_Add` at 55, `_Mul` at 57 and
    // `_ExpRandRange` at 55 + 48 = 103.
    const int base = nextPrimitiveIndex();
    // The value follows from the size of the unary group, so it is recorded here rather than fixed
    // as a constant.
    gBinaryOperatorBase = base;
    int op = 0;
    // The handlers must stand in the order of the first three names: 0 `_Add`, 1 `_Sub`, 2 `_Mul`.
    // Swapping two of them would bind a name to the wrong arithmetic, and nothing would report it.
    for (PrimitiveHandler handler : {prAddNum, prSubNum, prMulNum}) {
        definePrimitive(base, op, binaryNames[op], handler, 2, 0);
        ++op;
    }
    // Carries on at 3, `_IDiv`. The count of 3 is the receiver, the operand and the adverb. The
    // three operators above count only 2, and with `varArgs` at 0 an adverb sent to them is
    // dropped as surplus.
    for (; op < numBinaryOps; ++op)
        definePrimitive(base, op, binaryNames[op], prSpecialBinaryArithMsg, 3, 0);
}

// Binds the primitives for objects, functions, message sends, the collector, printing, threads and
// routines. An entry's index follows from its place in the list, so putting one in or taking one
// out moves the later ones, and the later groups with them.
void initCorePrimitives()
{
    // Read when the group is bound, so the hook has to be set before `initPrimitives` runs. When
    // it is null, `undefinedPrimitive` takes its place: `_CompileExpression` keeps its name and
    // index, and a call of it posts an error and fails.
    const PrimitiveHandler compile = gRuntimeHooks.prCompileString;
    // After the two operator groups the base is 104, so `_Halt` gets 104 and `_FunctionValue` 113.
    // The latter has a keyword handler too, which takes 114, so `_FunctionValueEnvir` follows at
    // 115. One handler may serve several names, as `prDoNothing` does, since only an index can be
    // refused as a duplicate.
    definePrimitives({
        {"_Halt", haltInterpreter, 1},
        {"_InstVarAt", instVarAt, 2},
        {"_InstVarPut", instVarPut, 3},
        {"_InstVarSize", instVarSize, 1},
        {"_ObjectHash", objectHash, 1},
        {"_ObjectClass", objectClass, 1},
        {"_BasicNew", basicNew, 2},
        {"_BasicNewClear", basicNewClear, 2},
        {"_BasicNewCopyArgsToInstVars", basicNewCopyArgsToInstanceVars, 1, restArgs},
        {"_FunctionValue", blockValue, 1, restArgs, blockValueWithKeys},
        {"_FunctionValueEnvir", blockValueEnvir, 1, restArgs, blockValueEnvirWithKeys},
        {"_FunctionValueArray", blockValueArray, 1, restArgs},
        {"_FunctionValueArrayEnvir", blockValueArrayEnvir, 1, restArgs},
        {"_FunctionDefAsFunction", prFunctionDefAsFunction, 1},
        {"_FunctionDefDumpContexts", prFunctionDefDumpContexts, 1},
        {"_FunctionDefIsClosed", prFunctionDefIsClosed, 1},
        {"_FunctionDefIsWithinClosed", prFunctionDefIsWithinClosed, 1},
        {"_ObjectIsKindOf", objectIsKindOf, 2},
        {"_ObjectIsMemberOf", objectIsMemberOf, 2},
        {"_ObjectDump", objectDump, 1},
        {"_TotalFree", prTotalFree, 1},
        {"_LargestFreeBlock", prLargestFreeBlock, 1},
        {"_GCInfo", dumpGCinfo, 1},
        {"_GCDumpGrey", dumpGCdumpGrey, 1},
        {"_GCDumpSet", dumpGCdumpSet, 2},
        {"_GCSanity", prGCSanity, 1},
        {"_Identical", objectIdentical, 2},
        {"_NotIdentical", objectNotIdentical, 2},
        {"_ObjectPerform", objectPerform, 2, restArgs, objectPerformWithKeys},
        {"_ObjectPerformList", objectPerformList, 2, restArgs},
        {"_SuperPerform", objectSuperPerform, 2, restArgs, objectSuperPerformWithKeys},
        {"_SuperPerformList", objectSuperPerformList, 2, restArgs},
        {"_ObjectPerformMsg", objectPerformSelList, 2},
        {"_ObjectString", prObjectString, 1},
        {"_Float_AsStringPrec", prFloat_AsStringPrec, 2},
        {"_ObjectCompileString", prAsCompileString, 1},
        {"_ClassString", prClassString, 1},
        {"_PostString", prPostString, 1},
        {"_PostLine", prPostLine, 1},
        {"_HostDebugger", prDoNothing, 1},
        {"_Trace", prDoNothing, 1},
        {"_CanCallOS", prCanCallOS, 1},
        {"_KeywordError", prKeywordError, 1},
        {"_GetTailCallOptimize", prGetTailCallOptimize, 1},
        {"_SetTailCallOptimize", prSetTailCallOptimize, 2},
        {"_PrimitiveError", prPrimitiveError, 1},
        {"_PrimitiveErrorString", prPrimitiveErrorString, 1},
        {"_DumpStack", prDumpStack, 1},
        {"_DumpDetailedBackTrace", prDumpDetailedBackTrace, 1},
        {"_StackDepth", prStackDepth, 1},
        {"_PrimName", prPrimName, 1},
        {"_ObjectShallowCopy", prObjectShallowCopy, 1},
        {"_ObjectCopyImmutable", prObjectCopyImmutable, 1},
        {"_ObjectCopyRange", prObjectCopyRange, 3},
        {"_ObjectCopySeries", prObjectCopySeries, 4},
        {"_ObjectPointsTo", prObjectPointsTo, 2},
        {"_ObjectRespondsTo", prObjectRespondsTo, 2},
        {"_ObjectIsMutable", prObjectIsMutable, 1},
        {"_ObjectIsPermanent", prObjectIsPermanent, 1},
        {"_ObjectDeepFreeze", prDeepFreeze, 1},
        {"_ObjectDeepCopy", prDeepCopy, 1},
        {"_CompileExpression", compile ? compile : undefinedPrimitive, 2},
        {"_GetBackTrace", prGetBackTrace, 1},
        {"_DumpBackTrace", prDumpBackTrace, 1},
        {"_DumpByteCodes", prDumpByteCodes, 1},
        {"_AllClasses", prAllClasses, 1},
        {"_DumpClassSubtree", prPostClassTree, 1},
        {"_FunDef_NumArgs", prFunDef_NumArgs, 1},
        {"_FunDef_NumVars", prFunDef_NumVars, 1},
        {"_FunDef_VarArgs", prFunDef_VarArgs, 1},
        {"_Thread_Init", prThreadInit, 3},
        {"_Thread_RandSeed", prThreadRandSeed, 2},
        {"_Thread_GetRandData", prThreadGetRandData, 1},
        {"_Thread_SetRandData", prThreadSetRandData, 2},
        {"_RoutineYield", prRoutineYield, 1},
        {"_RoutineAlwaysYield", prRoutineAlwaysYield, 1},
        {"_RoutineResume", prRoutineResume, 2},
        {"_RoutineReset", prRoutineReset, 1},
        {"_RoutineYieldAndReset", prRoutineYieldAndReset, 2},
        {"_RoutineStop", prRoutineStop, 1},
        {"_Blork", prDoNothing, 1},
        {"_UGenCodeString", prUGenCodeString, 5},
        {"_ArrayAppendNumbersText", prArrayAppendNumbersText, 3},
        {"_ObjectHashedParts", prObjectHashedParts, 1},
    });
}

} // namespace

// Builds the whole table anew. The order of the steps matters: the table must exist before a group
// can bind into it, and a group takes its base from what the groups before it have bound.
void initPrimitives()
{
    const RuntimeHooks& hooks = gRuntimeHooks;
    // The hooks are copied into this list on entry, so the upper layers must have filled them in
    // before the call. Moving a group can change the indices of those between its old and its new
    // place.
    const RuntimeHook groups[] = {
        initUnaryOperatorPrimitives,
        initBinaryOperatorPrimitives,
        initCorePrimitives,
        initMathPrimitives,
        hooks.initSignalPrimitives,
        hooks.initArrayPrimitives,
        hooks.initSymbolPrimitives,
        hooks.initArchiverPrimitives,
        hooks.initBitPrimitives,
        hooks.initCharPrimitives,
        hooks.initFilePrimitives,
        hooks.initPlatformPrimitives,
        hooks.initStringPrimitives,
        hooks.initUStringPrimitives,
        hooks.initListPrimitives,
        hooks.initUnixPrimitives,
        hooks.init_OSC_primitives,
        hooks.initGUIPrimitives,
        hooks.initQZViewPrimitives,
        initSchedPrimitives,
        hooks.initMIDIPrimitives,
        hooks.initHIDPrimitives,
        hooks.initSpeechPrimitives,
        hooks.initCocoaFilePrimitives,
        hooks.initCocoaBridgePrimitives,
        hooks.initSerialPrimitives,
        hooks.initWiiPrimitives,
        hooks.initCoreAudioPrimitives,
        hooks.initRendezvousPrimitives,
        hooks.initAssocPutPrimitive,
        hooks.initExtraPrimitives,
    };

    // Sets the size back to 0, so that a later build with the same groups hands out the same
    // indices.
    initPrimitiveTable();
    for (RuntimeHook group : groups)
        callHook(group);
    s_recvmsg = getsym("receiveMsg");
    // The size is the highest index bound, so this counts the entries from 0 up to it. Entry 0,
    // the operator numbers without a name and the second entry of each keyword primitive are
    // included, which makes it larger than the number of names.
    post("\tNumPrimitives = %d\n", gPrimitiveTable.size + 1);
}
