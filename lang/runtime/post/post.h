// Posting: text for the user, from any thread. It waits until `flushPostBuf` hands it to the front end's
// sink (post_sink.h), and no line is lost or cut, however long the sink takes, up to 8 MB waiting: past
// that the oldest lines give way, and one line says how many bytes went. While there is no sink, all
// but `vpost` and `vposttext` drop their text.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string_view>

// Begins an error's line, and is shown as a bullet.
inline constexpr char postErrorMarker = '\xA5';

// A formatted text is cut at 511 characters. `postfl` is the same as `post`.
[[gnu::format(printf, 1, 2)]] void post(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void postfl(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void error(const char* format, ...);

// Of any length, up to the first NUL.
void postText(std::string_view text);
void postText(const char* text, size_t length);
void postChar(char c);

// For the in-process server: these post while there is no sink too.
[[gnu::format(printf, 1, 0)]] int vpost(const char* format, va_list args);
void vposttext(const char* text, size_t length);

// Empties the ring and resets the text colour.
void initPostBuffer();

// Moves the waiting text to the sink, or discards it when there is none. A window gets about a frame's
// worth at a time, and the rest at the next call; the answer is whether nothing waits. Main thread only,
// unless the sink accepts any thread.
bool flushPostBuf();
// The same, unless another thread is flushing, which it never waits for; then false.
bool tryFlushPostBuf();

// Echoes everything posted from now on to a file; null ends that.
void setPostFile(FILE* file);
