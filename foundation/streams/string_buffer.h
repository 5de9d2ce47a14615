// A growable run of bytes that text is appended to. It adds no terminator of its own.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>

class QZ_StringBuffer {
public:
    explicit QZ_StringBuffer(size_t initialSize = 0);
    QZ_StringBuffer(const QZ_StringBuffer& other);
    QZ_StringBuffer& operator=(const QZ_StringBuffer&) = delete;
    ~QZ_StringBuffer();

    char* data() { return start; }
    size_t size() const { return static_cast<size_t>(writePoint - start); }
    size_t room() const { return capacity - size(); }
    std::string_view view() const { return {start, size()}; }
    void clear() { writePoint = start; }

    // Adds more than `bytes` to the capacity. Throws std::runtime_error without memory, and keeps the
    // content.
    void growBy(size_t bytes);

    void append(const char* text, size_t length);
    void append(const char* text);
    void append(char c);
    [[gnu::format(printf, 2, 3)]] void appendf(const char* format, ...);
    [[gnu::format(printf, 2, 0)]] void vappendf(const char* format, va_list args);

private:
    size_t capacity = 0;
    char* writePoint = nullptr;
    char* start = nullptr;
};
