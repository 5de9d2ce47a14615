/*
 * Turns mouse, keys and timer ticks into calls on the player, and paints the state that results.
 * Commands go through player(), which sets the timer going if the movie is stopped; tick then
 * advances the movie, asks for a repaint and ends the timer once nothing plays. Painting and mouse
 * handling each build a BarLayout from the present size, so what is drawn and what is hit agree.
 */
#include "platform/desktop/movies/movie_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace {

constexpr int tickMilliseconds = 15;
constexpr int buttonSide = 16; // and the height of the bar
constexpr int trackMargin = 5;
constexpr int symbolMargin = 4;
constexpr int thumbWidth = 4;

constexpr QColor barColor(222, 222, 222), trackColor(180, 180, 180), selectionColor(90, 140, 220),
    symbolColor(50, 50, 50);

// The rectangles are initialised in the order they are declared, each from earlier ones, so that
// order matters. In a widget of 200 by 116 the bar starts at y 100, play covers x 0..16, back
// 168..184, forward 184..200, and the track 21..163.
struct BarLayout {
    explicit BarLayout(QSize widget)
        : whole(0, widget.height() - buttonSide, widget.width(), buttonSide),
          play(whole.topLeft(), QSizeF(buttonSide, buttonSide)),
          forward(play.translated(whole.width() - buttonSide, 0)),
          back(forward.translated(-buttonSide, 0)),
          track(QRectF(play.topRight(), back.bottomLeft()) - (QMarginsF() + trackMargin))
    {
    }

    double xOf(MovieTime time, MovieTime duration) const
    {
        return track.left() + track.width() * double(time) / double(std::max<MovieTime>(duration, 1));
    }

    // On that track x 92 is halfway, which in a movie of 1200 ticks is 600. The share is clipped,
    // so a drag past either end stays at that end, and a track squeezed to nothing does not divide
    // by zero.
    MovieTime timeAt(double x, MovieTime duration) const
    {
        const double share = qz_clip((x - track.left()) / std::max(track.width(), 1.0), 0, 1);
        return std::llround(share * double(duration));
    }

    QRectF whole, play, forward, back, track;
};

QRectF symbolIn(const QRectF& button)
{
    return button - (QMarginsF() + symbolMargin);
}

void paintArrow(QPainter& painter, const QRectF& box, bool pointsRight)
{
    const double base = pointsRight ? box.left() : box.right(), tip = pointsRight ? box.right() : box.left();
    painter.drawPolygon(QPolygonF({{base, box.top()}, {tip, box.center().y()}, {base, box.bottom()}}));
}

} // namespace

MovieWidget::MovieWidget()
{
    mTimer.setInterval(tickMilliseconds);
    mTimer.setTimerType(Qt::PreciseTimer);
    mTimer.callOnTimeout([this] { tick(); });
}

// The clock restarts only while stopped, so that time spent idle is not played when the command
// starts the movie, and a command during play loses none. If the command leaves the movie stopped,
// the timer still fires once, which repaints. A reference kept for later commands would miss this.
MoviePlayer& MovieWidget::player()
{
    if (!mPlayer.isPlaying()) {
        mClock.start();
        mLastTick = 0;
        mTimer.start();
    }
    return mPlayer;
}

void MovieWidget::tick()
{
    // In nanoseconds: whole milliseconds would lose a thirtieth of the time at this rate.
    const qint64 now = mClock.nsecsElapsed();
    mPlayer.advance(double(now - std::exchange(mLastTick, now)) * 1e-9);
    // Reached also when the movie has just run out; the update below still shows where it ended.
    if (!mPlayer.isPlaying())
        mTimer.stop();
    update();
}

void MovieWidget::togglePlaying()
{
    if (mPlayer.isPlaying())
        player().stop();
    else
        player().start();
}

int MovieWidget::barHeight() const
{
    return mShowsController ? buttonSide : 0;
}

void MovieWidget::showController(bool shows, bool adjustsSize)
{
    // Taken before the flag changes, because barHeight() depends on it. At a height of 116 with
    // the bar, the picture has 100, and hiding the bar resizes to 100.
    const int pictureHeight = height() - barHeight();
    mShowsController = shows;
    if (adjustsSize)
        resize(width(), std::max(pictureHeight + barHeight(), 0));
    update();
}

QSizeF MovieWidget::sizeForMagnification(float magnification) const
{
    // A magnification that is negative or not a number counts as 0, which leaves just the bar's
    // height.
    return QSizeF(mPlayer.movie().size()) * (magnification > 0 ? magnification : 0) + QSizeF(0, barHeight());
}

void MovieWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::black);
    // A null image draws nothing, so a movie with sound alone stays black.
    painter.drawImage(QRect(0, 0, width(), height() - barHeight()),
                      mPlayer.movie().pictureAt(mPlayer.time()));
    if (mShowsController)
        paintBar(painter);
}

void MovieWidget::paintBar(QPainter& painter) const
{
    const BarLayout bar(size());
    const auto xOf = [&](MovieTime time) { return bar.xOf(time, mPlayer.movie().duration()); };
    // Begins as the track for its top and bottom; the sides are then moved to the selection, and
    // an empty one has no width.
    QRectF selected = bar.track;
    selected.setLeft(xOf(mPlayer.selection().start));
    selected.setRight(xOf(mPlayer.selection().end));
    painter.fillRect(bar.whole, barColor);
    painter.fillRect(bar.track, trackColor);
    painter.fillRect(selected, selectionColor);

    painter.setPen(Qt::NoPen);
    painter.setBrush(symbolColor);
    painter.drawRect(
        QRectF(xOf(mPlayer.time()) - thumbWidth / 2.0, bar.whole.top() + 2, thumbWidth, buttonSide - 4));
    if (mPlayer.isPlaying())
        painter.drawRect(symbolIn(bar.play));
    else
        paintArrow(painter, symbolIn(bar.play), true);
    paintArrow(painter, symbolIn(bar.back).adjusted(2, 1, -1, -1), false);
    paintArrow(painter, symbolIn(bar.forward).adjusted(1, 1, -2, -1), true);
}

void MovieWidget::mousePressEvent(QMouseEvent* event)
{
    const BarLayout bar(size());
    const QPointF where = event->position();
    // The whole bar counts as a button at first. A press on a real button returns with that, so
    // dragging on from it does not move the playhead.
    mPressed = mShowsController && bar.whole.contains(where) ? Part::button : Part::picture;
    if (mPressed == Part::picture)
        return event->ignore();
    if (bar.play.contains(where))
        return togglePlaying();
    if (bar.back.contains(where))
        return player().stepBack();
    if (bar.forward.contains(where))
        return player().stepForward();

    mPressed = Part::track;
    // With Shift, the time before this press becomes the fixed end of the selection, so it must be
    // read before mouseMoveEvent sets the new one.
    mAnchor = event->modifiers() & Qt::ShiftModifier ? std::optional(mPlayer.time()) : std::nullopt;
    mouseMoveEvent(event);
}

void MovieWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(mPressed != Part::picture);
    if (mPressed != Part::track)
        return;
    const MovieTime time = BarLayout(size()).timeAt(event->position().x(), mPlayer.movie().duration());
    // Without an anchor both ends are the same, so a plain click or drag clears the selection.
    // With an anchor of 600, dragging to 300 selects 300..600 and leaves the playhead at 300.
    const MovieTime anchor = mAnchor.value_or(time);
    player().select({std::min(anchor, time), std::max(anchor, time)});
    player().setTime(time);
}

void MovieWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The release goes to whoever had the press, and the reset makes later moves count as the
    // picture's.
    event->setAccepted(std::exchange(mPressed, Part::picture) != Part::picture);
}

void MovieWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        return togglePlaying();
    case Qt::Key_Left:
        return player().stepBack();
    case Qt::Key_Right:
        return player().stepForward();
    default:
        // Key events arrive accepted, so without this the parent would not get the other keys.
        event->ignore();
    }
}
