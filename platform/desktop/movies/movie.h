// A movie is a list of stretches of files. Editing it changes only that list, never a file, and copies share
// their files' decoders. Main thread only.
#pragma once

#include "platform/desktop/movies/movie_time.h"

#include <QImage>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Movie {
public:
    // None unless the file has pictures or sound that can be decoded.
    static std::optional<Movie> open(const std::string& path);

    MovieTime duration() const;
    // Enough for the largest picture.
    QSize size() const;
    bool hasSound() const;

    // The last frame still shows at the very end. Where there are no pictures, the image is null.
    QImage pictureAt(MovieTime time) const;
    TimeRange frameAt(MovieTime time) const;
    std::array<float, 2> soundAt(double time, int sampleRate) const;

    Movie slice(TimeRange range) const;
    void replace(TimeRange range, const Movie& other);

private:
    struct File;
    struct Stretch {
        std::shared_ptr<File> file;
        TimeRange range; // in the file's time
    };
    struct Position {
        const Stretch* stretch = nullptr;
        MovieTime inFile = 0;
    };

    Position locate(MovieTime time) const;
    void append(const Movie& other);

    std::vector<Stretch> mStretches;
};
