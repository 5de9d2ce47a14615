/*
 * Maps a time in the movie to a stretch and a time in that stretch's file, then asks the file's
 * decoders for what is there. locate does this for single times, slice for ranges, and replace
 * edits by joining slices. No stretch is ever empty, since open gives at least one tick and slice
 * drops empty ranges; the clamp in locate relies on that.
 */
#include "platform/desktop/movies/movie.h"

#include "platform/desktop/movies/sound_track.h"
#include "platform/desktop/movies/video_track.h"

#include <algorithm>

namespace {

// What counts as a frame where there is only sound.
constexpr MovieTime soundStep = movieTimeScale / 10;

} // namespace

struct Movie::File {
    std::unique_ptr<VideoTrack> video;
    std::unique_ptr<SoundTrack> sound;
};

std::optional<Movie> Movie::open(const std::string& path)
{
    const auto file = std::make_shared<File>(File{VideoTrack::open(path), SoundTrack::open(path)});
    if (!file->video && !file->sound)
        return std::nullopt;
    const double seconds = file->video ? file->video->duration() : file->sound->duration();
    Movie movie;
    movie.mStretches.push_back({file, {0, std::max<MovieTime>(nearestMovieTime(seconds), 1)}});
    return movie;
}

MovieTime Movie::duration() const
{
    MovieTime sum = 0;
    for (const Stretch& stretch : mStretches)
        sum += stretch.range.length();
    return sum;
}

QSize Movie::size() const
{
    QSize largest(0, 0);
    for (const Stretch& stretch : mStretches) {
        if (stretch.file->video)
            largest = largest.expandedTo(stretch.file->video->size());
    }
    return largest;
}

bool Movie::hasSound() const
{
    return std::ranges::any_of(mStretches,
                               [](const Stretch& stretch) { return stretch.file->sound != nullptr; });
}

// With stretches 0..600 and 1200..1800, time 700 passes the first and lands on 1300 in the second.
// The last stretch takes all that is left, so 1200, the movie's end, gives 1799. Without stretches
// the pointer is null, which callers check.
Movie::Position Movie::locate(MovieTime time) const
{
    for (const Stretch& stretch : mStretches) {
        if (time < stretch.range.length() || &stretch == &mStretches.back())
            return {&stretch,
                    std::clamp(stretch.range.start + time, stretch.range.start, stretch.range.end - 1)};
        time -= stretch.range.length();
    }
    return {};
}

QImage Movie::pictureAt(MovieTime time) const
{
    const auto [stretch, inFile] = locate(time);
    return stretch && stretch->file->video ? stretch->file->video->pictureAt(inFile) : QImage();
}

TimeRange Movie::frameAt(MovieTime time) const
{
    time = std::max<MovieTime>(std::min(time, duration() - 1), 0);
    const auto [stretch, inFile] = locate(time);
    if (!stretch)
        return {};
    const MovieTime step = inFile - inFile % soundStep;
    const TimeRange frame =
        stretch->file->video ? stretch->file->video->frameAt(inFile) : TimeRange{step, step + soundStep};
    // Leads from file time back to movie time: for 700 at 1300 it is -600, so a frame of
    // 1290..1310 becomes 690..710. The clamps cut the frame at the stretch's edges, yet keep the
    // time itself inside.
    const MovieTime shift = time - inFile;
    return {std::clamp(frame.start, stretch->range.start, inFile) + shift,
            std::clamp(frame.end, inFile + 1, stretch->range.end) + shift};
}

std::array<float, 2> Movie::soundAt(double time, int sampleRate) const
{
    const auto [stretch, inFile] = locate(MovieTime(time));
    if (!stretch || !stretch->file->sound)
        return {};
    // locate works in whole ticks, so the fraction is put back here; neighbouring samples lie
    // closer than a tick.
    return stretch->file->sound->sampleAt(secondsOf(double(inFile) + time - std::floor(time)), sampleRate);
}

Movie Movie::slice(TimeRange range) const
{
    Movie part;
    MovieTime elapsed = 0;
    for (const auto& [file, whole] : mStretches) {
        // From movie time to file time. Slicing 300..900 out of the stretches above keeps
        // 300..600, then with a shift of 600 keeps 1200..1500.
        const MovieTime shift = whole.start - elapsed;
        const TimeRange kept{std::max(range.start + shift, whole.start),
                             std::min(range.end + shift, whole.end)};
        if (!kept.isEmpty())
            part.mStretches.push_back({file, kept});
        elapsed += whole.length();
    }
    return part;
}

void Movie::append(const Movie& other)
{
    mStretches.insert(mStretches.end(), other.mStretches.begin(), other.mStretches.end());
}

void Movie::replace(TimeRange range, const Movie& other)
{
    // Built apart and assigned last, so that duration() is still the old one and `other` may be
    // this movie. An empty range inserts.
    Movie edited = slice({0, range.start});
    edited.append(other);
    edited.append(slice({range.end, duration()}));
    *this = std::move(edited);
}
