// Builds one OSC packet in a fixed buffer, without allocating. A write that does not fit is dropped and
// later, smaller ones still go in; `overflowed` tells the caller that the packet is cut.
//
// A message is StartMsg, its address, ReserveTags(arguments + 1), PutTag and an add for each argument,
// and EndMsg. A bundle is OpenBundle, its messages and FinishBundle. A bundle inside another travels as a
// blob.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Writes into memory that its user provides. Functions that fill a packet of any size take this type.
class OscWriter {
public:
    OscWriter(char* buffer, size_t capacity);
    OscWriter(const OscWriter&) = delete;
    OscWriter& operator=(const OscWriter&) = delete;

    char* data() { return startPos; }
    const char* data() const { return startPos; }
    size_t size() const { return static_cast<size_t>(writePos - startPos); }
    size_t room() const { return static_cast<size_t>(endPos - writePos); }
    std::span<const char> bytes() const { return {data(), size()}; }
    bool overflowed() const { return dropped; }

    // Empties the packet for reuse.
    void reset();

    void OpenBundle(int64_t time);
    void FinishBundle();
    void StartMsg();
    void EndMsg();

    // `count` includes the leading comma, which this writes.
    void ReserveTags(size_t count);
    void PutTag(char tag);

    void adds(const char* text);
    void adds(const char* text, size_t length);
    // Writes a slash and then the name: the address of a command.
    void adds_slpre(const char* name);
    void addi(int32_t value);
    void addii(int64_t value);
    void addf(float value);
    void addd(double value);
    void addb(const void* blob, size_t length);

private:
    char* claim(size_t length, size_t extra);
    template <class T>
    void addNumber(T value);

    char* startPos;
    char* writePos;
    char* endPos;
    char* sizeWordPos = nullptr; // of the message being written inside a bundle
    char* tagWritePos = nullptr;
    char* tagEndPos = nullptr;
    int openBundles = 0;
    bool dropped = false;
};

inline constexpr size_t kMaxOscPacketSize = 65516;

// A writer with a buffer of its own.
template <size_t N = kMaxOscPacketSize>
class qzpacket : public OscWriter {
public:
    qzpacket() : OscWriter(buf, N) {}

private:
    alignas(8) char buf[N];
};
