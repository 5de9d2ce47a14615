// A movie with its position, selection and sound, and the commands that play and edit it. It has no timer:
// whoever shows it calls `advance`. Without a movie, the commands do nothing. Main thread only.
#pragma once

#include "platform/desktop/movies/movie_sound.h"

class MoviePlayer {
public:
    const Movie& movie() const { return mMovie; }
    // Stopped, at its beginning.
    void setMovie(Movie movie);

    bool isPlaying() const { return mIsPlaying; }
    void start();
    void stop();
    void advance(double seconds);

    MovieTime time() const { return MovieTime(mPlayhead.time); }
    void setTime(MovieTime time);
    void gotoBeginning() { setTime(playedRange().start); }
    void gotoEnd() { setTime(playedRange().end); }
    // These stop the movie.
    void stepForward();
    void stepBack();

    // The speed that it plays at when it does; negative backwards.
    void setRate(float rate);
    void setLoopMode(LoopMode mode);
    void setPlaysSelectionOnly(bool only);
    void setVolume(float volume);
    void setMuted(bool muted);

    TimeRange selection() const { return mSelection; }
    void select(TimeRange range);

    // All players share one clipboard. Without a selection, the frame that shows is copied, nothing is
    // removed, and pasting inserts at the present time. Only copying works while the movie is not editable.
    void setEditable(bool editable) { mIsEditable = editable; }
    void copy();
    void cut();
    void clear();
    void paste();

private:
    TimeRange playedRange() const;
    void replace(TimeRange range, const Movie& other);
    void playheadChanged();
    bool awaitsSound(double seconds);
    void followSound();
    void applyGain();

    Movie mMovie;
    Playhead mPlayhead;
    TimeRange mSelection;
    std::unique_ptr<MovieSound> mSound; // from when there is first something to hear
    double mSecondsAwaited = 1e9;       // for the sound, since it started
    float mVolume = 1;
    bool mIsPlaying = false, mIsMuted = false, mIsEditable = true, mPlaysSelectionOnly = false;
};
