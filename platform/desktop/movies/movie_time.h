// Time in a movie is counted in whole ticks, whose rate the common frame rates divide.
#pragma once

#include <cmath>
#include <cstdint>

using MovieTime = int64_t;

inline constexpr int movieTimeScale = 600;

// Far more than any movie lasts, and far less than would overflow.
inline constexpr MovieTime longestMovie = MovieTime(1) << 40;

inline MovieTime nearestMovieTime(double seconds)
{
    return std::llround(std::fmin(std::fmax(seconds * movieTimeScale, -longestMovie), longestMovie));
}

inline double secondsOf(double ticks)
{
    return ticks / movieTimeScale;
}

// Without its end.
struct TimeRange {
    MovieTime start = 0, end = 0;

    MovieTime length() const { return end - start; }
    bool isEmpty() const { return end <= start; }
};
