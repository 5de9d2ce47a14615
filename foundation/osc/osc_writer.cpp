/*
 * Appends numbers, padded strings and blobs at one write position, which advances through `claim`
 * alone. Two fields are filled in later: StartMsg leaves a word that EndMsg overwrites once the
 * message's length is known, and ReserveTags sets aside a zeroed field that PutTag fills while the
 * arguments go in behind it.
 */
#include "foundation/osc/osc_writer.h"

#include "foundation/memory/alignment.h"
#include "foundation/streams/byte_order.h"

namespace {
constexpr size_t kWord = 4;
}

OscWriter::OscWriter(char* buffer, size_t capacity)
    : startPos(buffer), writePos(buffer), endPos(buffer + capacity)
{
}

void OscWriter::reset()
{
    writePos = startPos;
    sizeWordPos = tagWritePos = tagEndPos = nullptr;
    openBundles = 0;
    dropped = false;
}

// Takes `length + extra` bytes, padded with zeros to whole words; null when they do not fit.
char* OscWriter::claim(size_t length, size_t extra)
{
    const size_t padded = roundUpTo(length + extra, kWord);
    // `length` is tested by itself too, because a huge one could wrap the sum above to a small
    // `padded`.
    if (length > room() || padded > room()) {
        dropped = true;
        return nullptr;
    }
    char* place = writePos;
    writePos += padded;
    // All padding lies in the last word, so clearing it before the caller copies its data is
    // enough: "abcd" claims 5 bytes, gets 8, and the last 4 stay zero.
    std::memset(writePos - kWord, 0, kWord);
    return place;
}

template <class T>
void OscWriter::addNumber(T value)
{
    if (char* place = claim(sizeof value, 0))
        storeBigEndian(place, value);
}

void OscWriter::OpenBundle(int64_t time)
{
    ++openBundles;
    adds("#bundle");
    addii(time);
}

void OscWriter::FinishBundle()
{
    if (openBundles > 0)
        --openBundles;
}

void OscWriter::StartMsg()
{
    if (openBundles > 0)
        sizeWordPos = claim(kWord, 0);
}

void OscWriter::EndMsg()
{
    // The size leaves out its own word: a 4-byte address, 4 bytes of tags and one int give 12.
    if (openBundles > 0 && sizeWordPos)
        storeBigEndian(sizeWordPos, static_cast<int32_t>(writePos - (sizeWordPos + kWord)));
}

void OscWriter::ReserveTags(size_t count)
{
    tagWritePos = tagEndPos = claim(count, 1);
    if (!tagWritePos)
        return;
    // `claim` cleared the last word alone; this makes tags that are never put read as zero in a
    // longer field.
    std::memset(tagWritePos, 0, count);
    tagEndPos = writePos - 1; // the terminator stays
    PutTag(',');
}

void OscWriter::PutTag(char tag)
{
    // After `reset` or a failed ReserveTags both pointers are null, so a tag then counts as
    // dropped.
    if (tagWritePos != tagEndPos)
        *tagWritePos++ = tag;
    else
        dropped = true;
}

void OscWriter::adds(const char* text)
{
    adds(text, std::strlen(text));
}

void OscWriter::adds(const char* text, size_t length)
{
    if (char* place = claim(length, 1); place && length)
        std::memcpy(place, text, length);
}

void OscWriter::adds_slpre(const char* name)
{
    const size_t length = std::strlen(name);
    if (char* place = claim(length, 2)) {
        place[0] = '/';
        std::memcpy(place + 1, name, length);
    }
}

void OscWriter::addi(int32_t value)
{
    addNumber(value);
}

void OscWriter::addii(int64_t value)
{
    addi(static_cast<int32_t>(value >> 32));
    addi(static_cast<int32_t>(value));
}

void OscWriter::addf(float value)
{
    addNumber(value);
}

void OscWriter::addd(double value)
{
    addNumber(value);
}

void OscWriter::addb(const void* blob, size_t length)
{
    char* place = claim(length, kWord);
    if (!place)
        return;
    // The size word holds the length without padding: a blob of 5 bytes stores 5 and takes 12
    // bytes.
    storeBigEndian(place, static_cast<int32_t>(length));
    if (length)
        std::memcpy(place + kWord, blob, length);
}
