// Writing instructions. Every emitter appends to the one current buffer. Code that must be measured
// before it can be placed, such as a branch behind a jump, is compiled aside and appended later.
#pragma once

#include "lang/compiler/scoped_value.h"
#include "lang/runtime/interpreter/opcodes.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

struct KroBlock;
struct KroParseNode;

using ByteCodeArray = std::vector<uint8_t>;

constexpr int maxPackedOperand = opcodeGroupSize - 1;

extern ByteCodeArray gCompilingByteCodes;
// Bytes that were compiled aside count twice.
extern int totalByteCodes;

// Each stores the low eight bits.
void compileByte(int value);
void compileBytes(std::initializer_list<int> values);
void compileByteCodes(const ByteCodeArray& code);

// The low `numBytes` bytes, the most significant first.
void compileNumber(uint32_t value, int numBytes);

// An instruction with one operand: packed into the opcode of `group`, or else in the extended form.
void compileOpcode(Opcode group, int operand);
// The same for a send of `numSlots`, of which the last are `numKeyArgs` pairs of keyword and value.
void compileSendOpcode(const KroParseNode* node, Opcode group, int numSlots, int numKeyArgs,
                       int selectorIndex);

// A jump, and a control instruction that jumps. An operand that does not fit is an error at `node`.
void compileJump(const KroParseNode* node, Opcode jump, size_t distance);
void compileJump(const KroParseNode* node, ControlOp jump, size_t distance);

// Marks the send that follows, when it is in tail position.
void compileTail();

template <typename Emit>
ByteCodeArray compileAside(Emit emit)
{
    const ScopedValue enclosing(gCompilingByteCodes, ByteCodeArray());
    emit();
    return std::move(gCompilingByteCodes);
}

// Makes the current buffer the code of `def`.
void installByteCodes(KroBlock* def);
