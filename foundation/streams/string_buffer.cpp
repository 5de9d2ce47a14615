/*
 * Keeps the text in one heap block that `growBy` enlarges whenever an append finds too little
 * room. Growing may move the block, so pointers from `data()` and `view()` hold only until the
 * next append.
 */
#include "foundation/streams/string_buffer.h"

#include "foundation/memory/alignment.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

QZ_StringBuffer::QZ_StringBuffer(size_t initialSize)
{
    growBy(initialSize);
}

QZ_StringBuffer::QZ_StringBuffer(const QZ_StringBuffer& other) : QZ_StringBuffer(other.size())
{
    append(other.start, other.size());
}

QZ_StringBuffer::~QZ_StringBuffer()
{
    std::free(start);
}

void QZ_StringBuffer::growBy(size_t bytes)
{
    constexpr size_t kStep = 256;
    const size_t used = size();
    // The added 1 makes the growth exceed the request: 0 adds 256 bytes and 256 adds 512.
    const size_t newCapacity = capacity + roundUpTo(bytes + 1, kStep);
    // The bound keeps the rounding from wrapping. A failed realloc leaves the old block alone, and
    // the members change only after success.
    void* grown = bytes < PTRDIFF_MAX / 2 ? std::realloc(start, newCapacity) : nullptr;
    if (!grown)
        throw std::runtime_error("QZ_StringBuffer: memory allocation failure");
    start = static_cast<char*>(grown);
    writePoint = start + used;
    capacity = newCapacity;
}

void QZ_StringBuffer::append(const char* text, size_t length)
{
    if (length == 0)
        return;
    if (room() < length)
        growBy(length - room());
    std::memcpy(writePoint, text, length);
    writePoint += length;
}

void QZ_StringBuffer::append(const char* text)
{
    append(text, std::strlen(text));
}

void QZ_StringBuffer::append(char c)
{
    append(&c, 1);
}

void QZ_StringBuffer::appendf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vappendf(format, args);
    va_end(args);
}

void QZ_StringBuffer::vappendf(const char* format, va_list args)
{
    // vsnprintf uses up its va_list, and the second pass needs the arguments again.
    va_list firstTry;
    va_copy(firstTry, args);
    const int result = std::vsnprintf(writePoint, room(), format, firstTry);
    va_end(firstTry);
    if (result <= 0)
        return;
    const auto length = static_cast<size_t>(result);
    // vsnprintf also writes a terminator, which needs room but is not counted: 256 characters do
    // not fit in 256 bytes.
    if (room() < length + 1) {
        growBy(length + 1 - room());
        std::vsnprintf(writePoint, length + 1, format, args);
    }
    writePoint += length;
}
