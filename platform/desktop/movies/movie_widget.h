// Shows a movie player's picture, stretched, above a controller bar: a button to play and stop, a track, and
// two buttons to step. Dragging on the track moves through the movie, and with Shift selects. The space bar
// and the left and right arrows do what the buttons do. Other keys, and the mouse on the picture, are left to
// the parent.
#pragma once

#include "platform/desktop/movies/movie_player.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class MovieWidget : public QWidget {
public:
    MovieWidget();

    // For a command: the widget catches up with it when control returns to the event loop.
    MoviePlayer& player();
    MovieTime time() const { return mPlayer.time(); }

    // With `adjustsSize` the picture keeps its size, and the widget grows or shrinks.
    void showController(bool shows, bool adjustsSize);

    QSizeF sizeForMagnification(float magnification) const;

private:
    enum class Part { picture, button, track };

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    void tick();
    void togglePlaying();
    int barHeight() const;
    void paintBar(QPainter& painter) const;

    MoviePlayer mPlayer;
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLastTick = 0; // on mClock, in nanoseconds
    bool mShowsController = true;
    Part mPressed = Part::picture;
    std::optional<MovieTime> mAnchor; // of the selection being dragged
};
