// Reads the arguments of one OSC message in place. The bytes come from outside, so the reader trusts
// none of them: an argument that does not lie wholly inside the message counts as "nothing left", and
// so does everything behind it. Nothing here needs linking, because plug-ins use it too.
#pragma once

#include "foundation/memory/alignment.h"
#include "foundation/numbers/numeric.h"
#include "foundation/streams/byte_order.h"

#include <span>

inline int32_t OSCint(const char* bytes)
{
    return loadBigEndian<int32_t>(bytes);
}

inline float OSCfloat(const char* bytes)
{
    return loadBigEndian<float>(bytes);
}

inline double OSCdouble(const char* bytes)
{
    return loadBigEndian<double>(bytes);
}

inline uint64_t OSCtime(const char* bytes)
{
    return loadBigEndian<uint64_t>(bytes);
}

// The bytes that a string of `length` characters takes: 1 to 4 zeros follow it.
constexpr size_t oscPaddedStringSize(size_t length)
{
    return roundUpTo(length + 1, 4);
}

// The bytes that the padded string at `text` takes, or 0 when it does not end before `end`.
inline size_t oscStringSize(const char* text, const char* end)
{
    for (const char* word = text; end - word >= 4; word += 4) {
        if (word[3] == 0)
            return static_cast<size_t>(word + 4 - text);
    }
    return 0;
}

// Copies `count` bytes into a field of words and pads them with 1 to 4 zeros, as OSC pads a string. The
// field must have room.
inline void mem4cpy(int32_t* dst, const char* src, size_t count)
{
    dst[count / 4] = 0;
    std::memcpy(dst, src, count);
}

inline void str4cpy(int32_t* dst, const char* src)
{
    mem4cpy(dst, src, std::strlen(src));
}

// In a message without type tags every getter assumes its own type. A copy reads on independently.
struct qz_msg_iter {
    const char* data = nullptr;
    const char* readPos = nullptr;
    const char* endPos = nullptr;
    const char* tags = nullptr; // the characters behind the comma; null without a tag string
    int size = 0;
    int argIndex = 0;
    bool malformed = false; // the reader has met tags or an argument that run past the end

    qz_msg_iter() = default;
    qz_msg_iter(int inSize, const char* inData) { init(inSize, inData); }

    // Takes the part of a message that follows its address.
    void init(int inSize, const char* inData);

    // The bytes left to read; 0 once the tags are used up.
    int remain() const { return tags && !tags[argIndex] ? 0 : static_cast<int>(endPos - readPos); }

    // The next argument's tag, 0 behind the last one, `untagged` when there is no tag string.
    // Tags without data, such as ']', are reported even when no bytes remain.
    char nextTag(char untagged = 'f') const;

    // Numbers convert among 'i', 'f' and 'd'. Any other argument is passed over and gives the default.
    int32_t geti(int32_t defaultValue = 0) { return getNumber(defaultValue, 'i'); }
    float getf(float defaultValue = 0) { return getNumber(defaultValue, 'f'); }
    double getd(double defaultValue = 0) { return getNumber(defaultValue, 'd'); }

    // A pointer into the message, null when nothing is left. Another type is not consumed and gives the
    // default.
    const char* gets(const char* defaultValue = nullptr);

    // A 'c' argument. Another type is not consumed and gives the default.
    char getc(char defaultValue = 0);

    // The size of the next argument if that is a blob, else 0. Consumes nothing.
    int32_t getbsize();

    // Copies and consumes the blob that `getbsize` announced, unless it exceeds `capacity`.
    void getb(char* buf, size_t capacity);

    // The next blob, in place. Another type is not consumed and gives no bytes.
    std::span<const char> getBlob();

    // Passes over one argument of any type, with its data.
    void skip();

private:
    template <class T>
    T getNumber(T defaultValue, char ownTag);
    template <class T, class Stored>
    T takeNumber(T defaultValue);
    const char* take(size_t count);
    const char* takeString();
    std::span<const char> takeBlob();
    std::span<const char> peekBlob();
    void giveUp();
};

inline void qz_msg_iter::init(int inSize, const char* inData)
{
    *this = {};
    size = inSize > 0 ? inSize : 0;
    data = readPos = inData;
    endPos = inData + size;
    if (size == 0 || data[0] != ',')
        return;
    const size_t tagBytes = oscStringSize(data, endPos);
    if (tagBytes == 0)
        return giveUp();
    tags = data + 1;
    readPos += tagBytes;
}

inline char qz_msg_iter::nextTag(char untagged) const
{
    if (malformed)
        return 0;
    if (tags)
        return tags[argIndex];
    return remain() ? untagged : 0;
}

inline const char* qz_msg_iter::gets(const char* defaultValue)
{
    if (!remain())
        return nullptr;
    return nextTag('s') == 's' ? takeString() : defaultValue;
}

inline char qz_msg_iter::getc(char defaultValue)
{
    return nextTag('c') == 'c' ? static_cast<char>(takeNumber<int32_t, int32_t>(defaultValue)) : defaultValue;
}

inline int32_t qz_msg_iter::getbsize()
{
    return nextTag('b') == 'b' ? static_cast<int32_t>(peekBlob().size()) : 0;
}

inline void qz_msg_iter::getb(char* buf, size_t capacity)
{
    if (!remain() || peekBlob().size() > capacity)
        return;
    if (const auto blob = takeBlob(); !blob.empty())
        std::memcpy(buf, blob.data(), blob.size());
}

inline std::span<const char> qz_msg_iter::getBlob()
{
    return nextTag('b') == 'b' ? takeBlob() : std::span<const char>();
}

inline void qz_msg_iter::skip()
{
    const char tag = nextTag('i');
    if (tag == 0)
        return;
    if (tag == 's' || tag == 'S')
        takeString();
    else if (tag == 'b')
        takeBlob();
    else if (std::strchr("ifcrm", tag))
        take(4);
    else
        take(std::strchr("dht", tag) ? 8 : 0);
}

template <class T>
T qz_msg_iter::getNumber(T defaultValue, char ownTag)
{
    if (!remain())
        return defaultValue;
    switch (tags ? tags[argIndex] : ownTag) {
    case 'i':
        return takeNumber<T, int32_t>(defaultValue);
    case 'f':
        return takeNumber<T, float>(defaultValue);
    case 'd':
        return takeNumber<T, double>(defaultValue);
    default:
        // With its data, or every later argument would be read from the wrong bytes.
        skip();
        return defaultValue;
    }
}

template <class T, class Stored>
T qz_msg_iter::takeNumber(T defaultValue)
{
    const char* bytes = take(sizeof(Stored));
    if (!bytes)
        return defaultValue;
    const Stored value = loadBigEndian<Stored>(bytes);
    if constexpr (std::is_integral_v<T> && !std::is_integral_v<Stored>)
        return toInt32(value);
    else
        return static_cast<T>(value);
}

// Consumes one argument of `count` bytes; null when they are not all there.
inline const char* qz_msg_iter::take(size_t count)
{
    if (count > static_cast<size_t>(endPos - readPos)) {
        giveUp();
        return nullptr;
    }
    const char* bytes = readPos;
    readPos += count;
    ++argIndex;
    return bytes;
}

inline const char* qz_msg_iter::takeString()
{
    const size_t count = oscStringSize(readPos, endPos);
    return take(count ? count : SIZE_MAX);
}

inline std::span<const char> qz_msg_iter::takeBlob()
{
    const auto blob = peekBlob();
    take(4 + roundUpTo(blob.size(), 4));
    return blob;
}

inline std::span<const char> qz_msg_iter::peekBlob()
{
    const ptrdiff_t room = endPos - readPos - 4;
    const int32_t count = room >= 0 ? OSCint(readPos) : -1;
    if (count < 0 || roundUpTo(static_cast<size_t>(count), 4) > static_cast<size_t>(room)) {
        giveUp();
        return {};
    }
    return {readPos + 4, static_cast<size_t>(count)};
}

inline void qz_msg_iter::giveUp()
{
    readPos = endPos;
    malformed = true;
}
