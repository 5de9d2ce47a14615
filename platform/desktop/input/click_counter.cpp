/*
 * Places each press in a run of clicks by comparing it with the button, time and place of the
 * press before.
 */
#include "platform/desktop/input/click_counter.h"

#include <QApplication>
#include <QMouseEvent>

int ClickCounter::count(const QSinglePointEvent& press)
{
    const QPoint place = press.globalPosition().toPoint();
    const bool followsLast = press.button() == mButton
                             && press.timestamp() - mTime < quint64(QApplication::doubleClickInterval())
                             && (place - mPlace).manhattanLength() < QApplication::startDragDistance();
    // A plain mouse press right after a first click stays 1, as Qt calls a real second click a
    // double click.
    if (press.type() == QEvent::MouseButtonDblClick)
        mCount = followsLast ? std::max(mCount + 1, 2) : 2;
    else
        mCount = followsLast && (mCount >= 2 || press.type() == QEvent::TabletPress) ? mCount + 1 : 1;
    mButton = press.button();
    mTime = press.timestamp();
    mPlace = place;
    return mCount;
}
