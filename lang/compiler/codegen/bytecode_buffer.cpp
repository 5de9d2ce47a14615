/*
 * Encodes instructions as bytes at the end of one shared buffer. Small operands are packed into
 * the opcode and larger ones follow an extended opcode, while jump distances take a fixed two
 * bytes. When a definition is complete, its bytes are copied into an array object and the buffer
 * is emptied for the next one.
 */
#include "lang/compiler/codegen/bytecode_buffer.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/compilation.h"
#include "lang/runtime/classes/layouts.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/settings.h"

#include <climits>

ByteCodeArray gCompilingByteCodes;
int totalByteCodes = 0;

namespace {

int extendedOpcode(Opcode group)
{
    // The group's number doubles as its extended opcode, which is what lets a reader recover the
    // group from a packed opcode by the same division.
    return group / opcodeGroupSize;
}

void compileDistance(const KroParseNode* node, size_t distance)
{
    // The distance is written even after the error, cut to its low 16 bits, so a jump has the same
    // length in either case.
    if (distance > UINT16_MAX)
        reportFunctionTooBig(node);
    compileNumber(uint32_t(distance), sizeof(uint16_t));
}

} // namespace

void compileByte(int value)
{
    gCompilingByteCodes.push_back(uint8_t(value));
    ++totalByteCodes;
}

void compileBytes(std::initializer_list<int> values)
{
    for (const int value : values)
        compileByte(value);
}

void compileByteCodes(const ByteCodeArray& code)
{
    gCompilingByteCodes.insert(gCompilingByteCodes.end(), code.begin(), code.end());
    // Code compiled aside was already counted byte by byte as it was emitted, and is counted again
    // here.
    totalByteCodes += int(code.size());
}

void compileNumber(uint32_t value, int numBytes)
{
    // For 0x0102 in two bytes, i = 1 emits 0x01 and i = 0 emits 0x02.
    for (int i = numBytes - 1; i >= 0; --i)
        compileByte(int(value >> i * CHAR_BIT));
}

void compileOpcode(Opcode group, int operand)
{
    // An extended operand still has only one byte, so a caller must keep it within 255.
    if (operand <= maxPackedOperand)
        compileByte(group + operand);
    else
        compileBytes({extendedOpcode(group), operand});
}

void compileSendOpcode(const KroParseNode* node, Opcode group, int numSlots, int numKeyArgs,
                       int selectorIndex)
{
    if (numSlots > UINT8_MAX)
        compileError(node, "Too many arguments in a call.\n");
    // The packed form has no place for a keyword count, so even a short send with keywords takes
    // the four-byte form.
    if (numSlots <= maxPackedOperand && numKeyArgs == 0)
        compileBytes({group + numSlots, selectorIndex});
    else
        compileBytes({extendedOpcode(group), numSlots, numKeyArgs, selectorIndex});
}

void compileJump(const KroParseNode* node, Opcode jump, size_t distance)
{
    compileByte(jump);
    compileDistance(node, distance);
}

void compileJump(const KroParseNode* node, ControlOp jump, size_t distance)
{
    compileBytes({opControl, jump});
    compileDistance(node, distance);
}

void compileTail()
{
    // The marker goes out before the send, so this must be called just ahead of emitting one.
    if (gGenerateTailCallByteCodes && gIsTailCodeBranch)
        compileByte(gTailIsMethodReturn ? opTailCallFromMethod : opTailCallFromFunction);
}

void installByteCodes(KroBlock* def)
{
    // With nothing emitted, `def->code` stays as it was.
    if (gCompilingByteCodes.empty()) {
        error("installByteCodes: zero length byte codes\n");
        return;
    }
    def->code = kroslot::object(newCompiledInt8Array(gCompilingByteCodes));
    gCompilingByteCodes.clear();
}
