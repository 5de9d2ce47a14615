// The instruction set: the contract between the code generator, the interpreter and the listing.
//
// An instruction is one opcode byte and up to four operand bytes, big-endian. The opcodes fall into
// sixteen groups. A small operand n of group g is packed as the byte g * 16 + n; a larger one uses
// the extended form, whose opcode is g itself. Some packed ranges lend bytes to other instructions.
#pragma once

#include <cstdint>

constexpr int opcodeGroupSize = 16;

// A name that stands for a range is its first opcode; the operand is added to it.
enum Opcode : uint8_t {
    opPushClassX = 0,       // literal index
    opPushInstVarX = 1,     // index
    opPushTempVarX = 2,     // level, index
    opPushTempZeroVarX = 3, // index
    opPushLiteralX = 4,     // literal index; a FunctionDef becomes a closure
    opPushClassVarX = 5,    // 16-bit index
    opPushSpecialClass = 6, // special-class index
    opStoreInstVarX = 7,    // index; the extended stores keep the value on the stack
    opStoreTempVarX = 8,    // level, index
    opStoreClassVarX = 9,   // 16-bit index
    opSendMsgX = 10,        // slots, keyword pairs, literal index
    opSuperMsgX = 11,       // slots, keyword pairs, literal index
    opSendSpecialMsgX = 12, // slots, keyword pairs, special-selector index
    opUnaryArithX = 13,     // operator number
    opBinaryArithX = 14,    // operator number
    opPushPseudoVar = 15,   // a PseudoVariable

    opPushInstVar = 16,   // + index 0..15
    opJumpIfTrue = 32,    // distance
    opPushTempVar = 32,   // + level 1..7; index
    opPushConstant8 = 40, // constant index of one to four bytes
    opPushConstant16 = 41,
    opPushConstant24 = 42,
    opPushConstant32 = 43,
    opPushInt8 = 44, // signed value of one to four bytes
    opPushInt16 = 45,
    opPushInt24 = 46,
    opPushInt32 = 47,
    opPushTempZeroVar = 48, // + index 0..15
    opPushConstant = 64,    // + index 0..15
    opPushClassVar = 80,    // + high four bits of the index; low byte

    opPushThis = 96,
    opSubtractOne = 97,
    opPushMinusOne = 98,
    opPushZero = 99,
    opPushOne = 100,
    opPushTwo = 101,
    opPushFloatHalf = 102,
    opPushFloatMinusOne = 103,
    opPushFloatZero = 104,
    opPushFloatOne = 105,
    opPushFloatTwo = 106,
    opAddOne = 107,
    opPushTrue = 108,
    opPushFalse = 109,
    opPushNil = 110,
    opPushInfinity = 111,

    opStoreInstVar = 112, // + index 0..15; the packed stores pop the value
    opStoreTempVar = 128, // + level 0..7; index

    opPushInstVarAndSendSpecial = 136,        // index, special-selector index
    opPushAllArgsAndSend = 137,               // literal index
    opPushAllButFirstArgAndSend = 138,        // literal index
    opPushAllArgsAndSendSpecial = 139,        // special-selector index
    opPushAllButFirstArgAndSendSpecial = 140, // special-selector index
    opPushAllButTwoArgsAndSend = 141,         // literal index
    opPushAllButTwoArgsAndSendSpecial = 142,  // special-selector index
    opControl = 143,                          // a ControlOp, and a distance if it jumps

    opStoreClassVar = 144, // + high four bits of the index; low byte
    opSendMsg = 160,       // + slots 1..15, or 0 to push `this` first; literal index
    opTailCallFromFunction = 176,
    opSuperMsg = 176,       // + slots 2..15, or 1 to push `this` first; literal index
    opSendSpecialMsg = 192, // + slots 1..15, or 0 to push `this` first; special-selector index
    opUnaryArith = 208,     // + operator number 0..15
    opBinaryArith = 224,    // + operator number 0..15

    opDrop = 240,
    opDup = 241,
    opBlockReturn = 242,
    opReturn = 243,
    opReturnSelf = 244,
    opReturnTrue = 245,
    opReturnFalse = 246,
    opReturnNil = 247,
    opJumpIfFalse = 248, // each jump has a 16-bit distance
    opJumpIfFalsePushNil = 249,
    opJumpIfFalsePushFalse = 250,
    opJumpIfTruePushTrue = 251,
    opJumpFwd = 252,
    opJumpBak = 253,
    opBinaryArithWithAdverb = 254, // operator number
    opTailCallFromMethod = 255,
};

// The highest level of the packed forms of opPushTempVar and opStoreTempVar.
constexpr int maxPackedLevel = 7;

// The operand of opPushPseudoVar.
enum PseudoVariable : uint8_t { opgProcess, opgMethod, opgFunctionDef, opgFunction, opgThread };

// The operand of opControl. A counted loop is an optional set-up, a test that calls the function
// or returns `this`, and a step that goes back to the test.
enum ControlOp : uint8_t {
    ctlIntDoTest = 0,
    ctlDoStep = 1,
    ctlIntReverseDoSetUp = 2,
    ctlIntReverseDoTest = 3,
    ctlReverseDoStep = 4,
    ctlForSetUp = 5,
    ctlForTest = 6,
    ctlForBySetUp = 7,
    ctlForByTest = 8,
    ctlForByStep = 9,
    ctlArrayDoTest = 10,
    ctlArrayReverseDoSetUp = 11,
    ctlArrayReverseDoTest = 12,
    ctlPairsDoTest = 13,
    ctlPairsDoStep = 14,
    ctlForStep = 16,
    ctlFloatDoTest = 17,
    ctlFloatDoStep = 18,
    ctlFloatReverseDoSetUp = 19,
    ctlFloatReverseDoTest = 20,
    ctlFloatReverseDoStep = 21,
    ctlReplaceNil = 22,          // a ? b
    ctlJumpKeepingNonNil = 23,   // a ?? { }
    ctlJumpIfNotNil = 24,        // pops the tested value
    ctlJumpIfNil = 25,           // pops the tested value
    ctlJumpIfNotNilPushNil = 26, // skips an argument's computed default
    ctlJumpKeepingNil = 27,      // a !? { }
    ctlSwitch = 28,
    ctlSeriesSetUp = 29,
    ctlSeriesTest = 30,
    ctlSeriesStep = 31,
};

constexpr bool controlOpJumps(int controlOp)
{
    return controlOp >= ctlJumpKeepingNonNil && controlOp <= ctlJumpKeepingNil;
}

constexpr int jumpLength = 3;
constexpr int controlLength = 2;
constexpr int controlJumpLength = 4;

// The length in bytes of the instruction that starts at `code`.
constexpr int instructionLength(const uint8_t* code)
{
    struct Range {
        int last;
        int length;
    };
    constexpr Range ranges[] = {
        {opPushInstVarX, 2},
        {opPushTempVarX, 3},
        {opPushLiteralX, 2},
        {opPushClassVarX, 3},
        {opStoreInstVarX, 2},
        {opStoreClassVarX, 3},
        {opSendSpecialMsgX, 4},
        {opPushPseudoVar, 2},
        {opJumpIfTrue - 1, 1},
        {opJumpIfTrue, jumpLength},
        {opPushConstant8, 2},
        {opPushConstant16, 3},
        {opPushConstant24, 4},
        {opPushConstant32, 5},
        {opPushInt8, 2},
        {opPushInt16, 3},
        {opPushInt24, 4},
        {opPushInt32, 5},
        {opPushClassVar - 1, 1},
        {opPushThis - 1, 2},
        {opStoreTempVar - 1, 1},
        {opStoreTempVar + maxPackedLevel, 2},
        {opPushInstVarAndSendSpecial, 3},
        {opTailCallFromFunction - 1, 2},
        {opTailCallFromFunction, 1},
        {opUnaryArith - 1, 2},
        {opReturnNil, 1},
        {opJumpBak, jumpLength},
        {opBinaryArithWithAdverb, 2},
    };
    if (code[0] == opControl && controlOpJumps(code[1]))
        return controlJumpLength;
    for (const Range& range : ranges) {
        if (code[0] <= range.last)
            return range.length;
    }
    return 1;
}
