/*
 * Prints a packet as text, as hexadecimal or both, as the mode's bits ask. DumpText prints a
 * bundle's time and passes its elements to dumpOSCmsg, which prints the address and leaves the
 * arguments to DumpArguments. A message that cannot be read further is dropped at that argument,
 * and its bracket is still closed.
 */
#include "server/net/osc_dump.h"

#include "server/core/print.h"

#include <cstdio>
#include <string>

namespace server {
namespace {

constexpr int kTextBit = 1;
constexpr int kHexBit = 2;

char PrintableOr(char c, char substitute)
{
    return c >= ' ' && c <= '~' ? c : substitute;
}

// Prints and consumes one argument. False when the rest of the message cannot be read.
bool DumpArgument(qz_msg_iter& msg, char tag)
{
    // Skipping on a copy shows whether the argument is complete, while msg still stands before it
    // for the reads below.
    qz_msg_iter ahead = msg;
    ahead.skip();
    if (ahead.malformed)
        return false;

    switch (tag) {
    case 'i':
        qzprintf(" %d", msg.geti());
        return true;
    case 'f':
    case 'd':
        qzprintf(" %g", msg.getd());
        return true;
    case 's':
        qzprintf(" \"%s\"", msg.gets());
        return true;
    case 'b':
        qzprintf(" DATA[%zu]", msg.getBlob().size());
        return true;
    case '[':
    case ']':
        qzprintf("%c", tag);
        msg.skip();
        return true;
    default:
        qzprintf(" !unknown tag '%c' 0x%02x !", PrintableOr(tag, '?'), static_cast<unsigned char>(tag));
        return false;
    }
}

void DumpArguments(qz_msg_iter msg)
{
    while (msg.readPos < msg.endPos) {
        const char tag = msg.nextTag('i');
        if (!DumpArgument(msg, tag))
            return;
        if (tag != '[' && msg.readPos < msg.endPos)
            qzprintf(",");
    }
}

// A message "/a" with integers 1 and 2 prints as [ "/a", 1, 2 ], and bytes that do not parse as [
// ].
void dumpOSCmsg(Bytes bytes)
{
    qzprintf("[");
    if (const auto message = ParseMessage(bytes)) {
        // An empty address means that the packet's first four bytes are a command number: 0, 0, 0,
        // 9 prints as 9.
        if (message->address[0])
            qzprintf(" \"%s\",", message->address);
        else
            qzprintf(" %d,", OSCint(bytes.data()));
        DumpArguments(message->arguments);
    }
    qzprintf(" ]");
}

void DumpText(Bytes packet)
{
    if (!IsBundle(packet) || packet.size() < kBundleHeaderSize) {
        dumpOSCmsg(packet);
        qzprintf("\n");
        return;
    }
    qzprintf("[ \"#bundle\", %lld, ", static_cast<long long>(BundleTime(packet)));
    const char* separator = "";
    ForEachElement(packet, [&](Bytes element) {
        qzprintf("%s\n    ", separator);
        dumpOSCmsg(element);
        separator = ",";
    });
    qzprintf("\n]\n");
}

void hexdump(Bytes bytes)
{
    constexpr size_t kRowSize = 16;
    constexpr size_t kGroupSize = 4;
    qzprintf("size %zu\n", bytes.size());
    for (size_t offset = 0; offset < bytes.size(); offset += kRowSize) {
        std::string digits, characters;
        for (size_t column = 0; column < kRowSize; ++column) {
            // Cells past the end stay blank, so the last row's text lines up with the others. 20
            // bytes give a full row and one with 4 cells filled.
            char cell[] = "   ";
            if (offset + column < bytes.size()) {
                const char byte = bytes[offset + column];
                // Without the cast a negative char would be widened to ffffff80 and the like, and
                // cut to fit the cell.
                std::snprintf(cell, sizeof cell, "%02x ", static_cast<unsigned char>(byte));
                characters += PrintableOr(byte, '.');
            }
            if (column > 0 && column % kGroupSize == 0)
                digits += ' ';
            digits += cell;
        }
        qzprintf("%4zu   %s  |%s|\n", offset, digits.c_str(), characters.c_str());
    }
    qzprintf("\n");
}

} // namespace

void dumpOSC(int mode, Bytes packet)
{
    if (mode & kTextBit)
        DumpText(packet);
    if (mode & kHexBit)
        hexdump(packet);
}

} // namespace server
