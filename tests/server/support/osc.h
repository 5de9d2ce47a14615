// OSC packets for tests, held in strings and written and read as plain text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

struct Blob {
    std::string bytes;
};

// A type tag that has no data, such as '['.
struct BareTag {
    char tag;
};

struct Argument {
    Argument(int32_t value);
    Argument(float value);
    Argument(double value);
    Argument(const char* text);
    Argument(const std::string& text) : Argument(text.c_str()) {}
    Argument(const Blob& blob);
    Argument(BareTag bare) : tag(bare.tag) {}

    char tag;
    std::string data;
};

std::string message(const std::string& address, const std::vector<Argument>& arguments = {});

// The same from words: "/n_set 1000 freq 440.0 0 [ 1 c2 ]". A number with a point is a float, or a double
// when a 'd' follows it; any other word but a bracket is a string.
std::string parseMessage(std::string_view words);

inline constexpr int64_t immediately = 1;
std::string bundle(int64_t time, const std::vector<std::string>& elements);

// The OSC time of so many seconds after time zero.
int64_t oscTime(double seconds);

// The four big-endian bytes of a number.
std::string int32Bytes(int32_t value);

// A message as words, in the form that `parseMessage` reads. One that is not well formed ends in
// "<malformed>".
std::string describe(std::string_view message);

} // namespace test
