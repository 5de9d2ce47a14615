// A position that moves through a range of a movie. It is a plain value, so the sound can run a copy of it
// ahead of the picture.
#pragma once

#include "foundation/numbers/numeric.h"
#include "platform/desktop/movies/movie_time.h"

#include <algorithm>

enum class LoopMode { once, loop, backAndForth };

struct Playhead {
    double time = 0; // in ticks
    double rate = 1; // negative backwards
    LoopMode loopMode = LoopMode::once;
    TimeRange range;
    bool isReturning = false; // on the way back, against the rate

    double velocity() const { return isReturning ? -rate : rate; }

    // False when it has come to a stop at an end of its range.
    bool advance(double seconds)
    {
        const auto start = double(range.start), end = double(range.end), length = end - start;
        time += velocity() * seconds * movieTimeScale;
        if (velocity() < 0 ? time >= start : time < end)
            return true;
        if (loopMode == LoopMode::once || range.isEmpty()) {
            time = std::clamp(time, start, end);
            return false;
        }
        const double lap = std::floor((time - start) / length);
        const double offset = std::clamp(time - start - lap * length, 0.0, length);
        const bool turns = loopMode == LoopMode::backAndForth && qz_mod(lap, 2.0) != 0;
        time = turns ? end - offset : start + offset;
        isReturning ^= turns;
        return true;
    }
};
