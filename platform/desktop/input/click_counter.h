// Counts the presses of a multiple click. Qt reports only the second one as such, and none of a pen.
#pragma once

#include <QPoint>

class QSinglePointEvent;

class ClickCounter {
public:
    // Takes every press and double-click event, and answers 1 for a single click.
    int count(const QSinglePointEvent& press);

private:
    int mCount = 0;
    Qt::MouseButton mButton = Qt::NoButton;
    quint64 mTime = 0;
    QPoint mPlace;
};
