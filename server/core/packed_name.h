// Names as the server's tables keep them: padded with zeros to whole words, and hashed word by word.
#pragma once

#include "foundation/numbers/integer_hash.h"
#include "server/plugin_api/named_obj.h"

#include <algorithm>
#include <cstring>

namespace server {

constexpr int32_t Hash(int32_t value)
{
    return static_cast<int32_t>(mixBits(static_cast<uint32_t>(value)));
}

inline bool FitsName(const char* text)
{
    return std::strlen(text) <= kMaxNameLength;
}

// A text that is too long gives a name without a terminator. No record has such a name, so it is good for
// a lookup that finds nothing, and for nothing else.
inline QZ_NamedObj PackName(const char* text)
{
    QZ_NamedObj name{};
    const size_t length = std::min(std::strlen(text), sizeof name.mName);
    std::memcpy(name.mName, text, length);
    uint32_t hash = 0;
    for (size_t word = 0; word <= std::min(length, kMaxNameLength) / 4; ++word)
        hash = mixBits(hash + static_cast<uint32_t>(name.mName[word]));
    name.mHash = static_cast<int32_t>(hash);
    return name;
}

// Changes only the head of a larger record.
inline void SetName(QZ_NamedObj& record, const QZ_NamedObj& name)
{
    record = name;
}

inline bool operator==(const QZ_NamedObj& a, const QZ_NamedObj& b)
{
    return a.mHash == b.mHash && std::memcmp(a.mName, b.mName, sizeof a.mName) == 0;
}

} // namespace server
