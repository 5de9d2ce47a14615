// Reads and writes numbers of either byte order, and short names, on memory or on a C file.
//
// QZ_IOStream<char*>(begin, end) throws std::runtime_error rather than pass its end.
// QZ_IOStream<FILE*>(file) reports nothing: missing bytes read as 0xFF, and callers test the file's state.
#pragma once

#include "foundation/streams/byte_order.h"

#include <cstdio>
#include <stdexcept>

// Left undefined, so that a stream type without a specialization below fails to compile.
template <class S>
struct ByteStream;

template <>
struct ByteStream<char*> {
    // The current position, not the beginning: it moves with each read and write. The memory stays
    // the caller's.
    char* stream;
    char* end;

    ByteStream(char* begin, char* inEnd) : stream(begin), end(inEnd) {}

    size_t remaining() const { return static_cast<size_t>(end - stream); }

    void readData(void* bytes, size_t count)
    {
        // With a count of 0 memcpy is not reached, so `bytes` may then be null.
        if (count)
            std::memcpy(bytes, advance(count), count);
    }

    void writeData(const void* bytes, size_t count)
    {
        if (count)
            std::memcpy(advance(count), bytes, count);
    }

private:
    char* advance(size_t count)
    {
        // Comparing counts avoids forming a pointer past `end`. The throw comes before the move,
        // so a failed read or write leaves the position where it was and copies nothing.
        if (count > remaining())
            throw std::runtime_error("unexpected end of data");
        stream += count;
        return stream - count;
    }
};

template <>
struct ByteStream<FILE*> {
    // Borrowed: nothing here closes it.
    FILE* stream;

    explicit ByteStream(FILE* file) : stream(file) {}

    void readData(void* bytes, size_t count)
    {
        // An element size of 1 makes fread return the number of bytes it got, so the fill below
        // starts right behind them.
        const size_t got = std::fread(bytes, 1, count, stream);
        // At the end of a file readInt32_be therefore gives -1 and readUInt8 gives 255, values
        // that real data can hold as well.
        std::memset(static_cast<char*>(bytes) + got, 0xFF, count - got);
    }

    // The count that fwrite returns is discarded; a short write shows in ferror.
    void writeData(const void* bytes, size_t count) { std::fwrite(bytes, 1, count, stream); }
};

template <class S>
class QZ_IOStream : public ByteStream<S> {
public:
    // The largest value that the length byte can hold.
    static constexpr size_t kMaxSymbolLength = 255;

    using ByteStream<S>::ByteStream;

    template <class T>
    T readLittle()
    {
        T value;
        // The bytes go straight into the value, which is right because byte_order.h admits
        // little-endian processors only. `T` must be a plain number, since its bytes are
        // overwritten directly.
        this->readData(&value, sizeof value);
        return value;
    }

    template <class T>
    T readBig()
    {
        // The bytes pass through an array because the stream delivers them in file order: 00 00 00
        // 01 becomes the int32_t 1 after the reversal.
        char bytes[sizeof(T)];
        this->readData(bytes, sizeof bytes);
        return loadBigEndian<T>(bytes);
    }

    template <class T>
    void writeLittle(T value)
    {
        this->writeData(&value, sizeof value);
    }

    template <class T>
    void writeBig(T value)
    {
        char bytes[sizeof(T)];
        storeBigEndian(bytes, value);
        this->writeData(bytes, sizeof bytes);
    }

    // A single byte has no order, so the 8-bit functions carry no suffix and could use either
    // template.
    int8_t readInt8() { return readBig<int8_t>(); }
    uint8_t readUInt8() { return readBig<uint8_t>(); }
    int16_t readInt16_be() { return readBig<int16_t>(); }
    int32_t readInt32_be() { return readBig<int32_t>(); }
    float readFloat_be() { return readBig<float>(); }
    double readDouble_be() { return readBig<double>(); }
    int16_t readInt16_le() { return readLittle<int16_t>(); }
    int32_t readInt32_le() { return readLittle<int32_t>(); }
    float readFloat_le() { return readLittle<float>(); }
    double readDouble_le() { return readLittle<double>(); }

    void writeInt8(int8_t value) { writeBig(value); }
    void writeUInt8(uint8_t value) { writeBig(value); }
    void writeInt16_be(int16_t value) { writeBig(value); }
    void writeInt32_be(int32_t value) { writeBig(value); }
    void writeFloat_be(float value) { writeBig(value); }
    void writeDouble_be(double value) { writeBig(value); }
    void writeInt16_le(int16_t value) { writeLittle(value); }
    void writeInt32_le(int32_t value) { writeLittle(value); }
    void writeFloat_le(float value) { writeLittle(value); }
    void writeDouble_le(double value) { writeLittle(value); }

    // A name is a length byte and its characters. `buf` must hold 256 bytes.
    void readSymbol(char* buf)
    {
        // At most 255, so the terminator lands at index 255 or below. This holds for a file that
        // has ended too: the length reads as 255 and the name as 255 bytes of 0xFF.
        const size_t length = readUInt8();
        this->readData(buf, length);
        buf[length] = 0;
    }

    // Throws std::runtime_error for a name that the length byte cannot describe.
    void writeSymbol(const char* name)
    {
        const size_t length = std::strlen(name);
        // Tested before anything is written, so a refused name leaves the stream unchanged.
        if (length > kMaxSymbolLength)
            throw std::runtime_error("name too long");
        // No terminator is stored: "abc" takes 4 bytes. In memory with less room than that, the
        // length byte may already be written when the characters throw.
        writeUInt8(static_cast<uint8_t>(length));
        this->writeData(name, length);
    }
};
