#include "platform/desktop/movies/movie_player.h"

namespace {

Movie clipboard;

} // namespace

void MoviePlayer::setMovie(Movie movie)
{
    mMovie = std::move(movie);
    mSelection = {};
    mIsPlaying = mPlayhead.isReturning = false;
    setTime(0);
}

TimeRange MoviePlayer::playedRange() const
{
    return mPlaysSelectionOnly && !mSelection.isEmpty() ? mSelection : TimeRange{0, mMovie.duration()};
}

// The sound has run ahead on what the playhead was, so it begins again.
void MoviePlayer::playheadChanged()
{
    const TimeRange range = mPlayhead.range = playedRange();
    if (mIsPlaying)
        mPlayhead.time = qz_clip(mPlayhead.time, range.start, range.end);
    if (mSound && mIsPlaying)
        mSound->playFrom(mPlayhead);
    else if (mSound)
        mSound->stop();
}

void MoviePlayer::start()
{
    const TimeRange range = playedRange();
    if (mIsPlaying || range.isEmpty())
        return;
    if (!mSound && mMovie.hasSound())
        mSound = MovieSound::open();
    applyGain();

    const bool isBackwards = mPlayhead.velocity() < 0;
    if (mPlayhead.loopMode == LoopMode::once && (isBackwards ? time() <= range.start : time() >= range.end))
        mPlayhead.time = double(isBackwards ? range.end : range.start);
    mIsPlaying = true;
    mSecondsAwaited = 0;
    playheadChanged();
}

void MoviePlayer::stop()
{
    mIsPlaying = false;
    playheadChanged();
}

void MoviePlayer::advance(double seconds)
{
    if (!mIsPlaying)
        return;
    if (awaitsSound(seconds))
        return mSound->feed(mMovie);
    mIsPlaying = mPlayhead.advance(seconds);
    if (!mSound || !mIsPlaying)
        return;
    if (seconds > mSound->secondsAhead())
        playheadChanged();
    else
        followSound();
    mSound->feed(mMovie);
}

// At its start the picture waits for the sound to be heard, which takes the device's latency, so that the two
// begin together; but not for a sound that is held up for longer than what is decoded ahead of it, nor again
// when the sound begins anew while it plays, as at each change of rate.
bool MoviePlayer::awaitsSound(double seconds)
{
    if (!mSound || mSecondsAwaited >= mSound->secondsAhead())
        return false;
    if (!mSound->isAwaited()) {
        mSecondsAwaited = mSound->secondsAhead();
        return false;
    }
    mSecondsAwaited += seconds;
    return true;
}

// The picture keeps to the sound that is heard: a tenth of a small difference goes at each step, which locks
// the two together without a visible jump. A greater one, as after the sound stalled, is made up at once,
// unless it is only a loop's turn that the picture has taken a moment before the sound.
void MoviePlayer::followSound()
{
    constexpr double share = 0.1, farthest = movieTimeScale / 4.0;
    const std::optional<double> heard = mSound->heardTime();
    if (!heard)
        return;
    const double gap = *heard - mPlayhead.time, lap = double(mPlayhead.range.length());
    if (std::abs(gap) < farthest)
        mPlayhead.time += gap * share;
    else if (mPlayhead.loopMode == LoopMode::once || std::abs(std::abs(gap) - lap) >= farthest)
        mPlayhead.time = std::clamp(*heard, double(mPlayhead.range.start), double(mPlayhead.range.end));
}

void MoviePlayer::setTime(MovieTime time)
{
    mPlayhead.time = double(qz_clip(time, 0, mMovie.duration()));
    playheadChanged();
}

void MoviePlayer::stepForward()
{
    mIsPlaying = false;
    setTime(mMovie.frameAt(time()).end);
}

void MoviePlayer::stepBack()
{
    mIsPlaying = false;
    const MovieTime shownFrom = time() < mMovie.duration() ? mMovie.frameAt(time()).start : time();
    setTime(mMovie.frameAt(shownFrom - 1).start);
}

void MoviePlayer::setRate(float rate)
{
    mPlayhead.rate = std::isfinite(rate) ? rate : 0;
    mPlayhead.isReturning = false;
    playheadChanged();
}

void MoviePlayer::setLoopMode(LoopMode mode)
{
    mPlayhead.loopMode = mode;
    mPlayhead.isReturning &= mode == LoopMode::backAndForth;
    playheadChanged();
}

void MoviePlayer::setPlaysSelectionOnly(bool only)
{
    mPlaysSelectionOnly = only;
    playheadChanged();
}

void MoviePlayer::applyGain()
{
    if (mSound)
        mSound->setGain(mIsMuted ? 0 : mVolume);
}

void MoviePlayer::setVolume(float volume)
{
    mVolume = volume > 0 ? std::min(volume, 1.0f) : 0;
    applyGain();
}

void MoviePlayer::setMuted(bool muted)
{
    mIsMuted = muted;
    applyGain();
}

void MoviePlayer::select(TimeRange range)
{
    mSelection = {qz_clip(range.start, 0, mMovie.duration()), qz_clip(range.end, 0, mMovie.duration())};
    playheadChanged();
}

void MoviePlayer::replace(TimeRange range, const Movie& other)
{
    if (!mIsEditable || mMovie.duration() + other.duration() > longestMovie)
        return;
    mMovie.replace(range, other);
    mSelection = {};
    mIsPlaying = false;
    setTime(range.start + other.duration());
}

void MoviePlayer::copy()
{
    if (mMovie.duration() > 0)
        clipboard = mMovie.slice(mSelection.isEmpty() ? mMovie.frameAt(time()) : mSelection);
}

void MoviePlayer::cut()
{
    if (mIsEditable && !mSelection.isEmpty())
        copy();
    clear();
}

void MoviePlayer::clear()
{
    if (!mSelection.isEmpty())
        replace(mSelection, {});
}

void MoviePlayer::paste()
{
    if (clipboard.duration() > 0)
        replace(mSelection.isEmpty() ? TimeRange{time(), time()} : mSelection, clipboard);
}
