// A path in the pixels of an image, built from points in a user's coordinates.
#pragma once

#include <QPainterPath>
#include <QTransform>
#include <optional>

// False for what is not finite, and for what lies so far out that Qt's arithmetic would overflow.
bool isDrawable(QPointF devicePoint);
bool isDrawable(const QRectF& deviceRect);

// Qt's rasteriser takes time in proportion to a shape's whole outline, also where it cannot be seen.
bool reachesFarBeyond(const QRectF& bounds, const QRectF& visible);

// A shape that fills the same pixels inside `visible`, and does not reach far beyond it.
QPainterPath trimmedTo(const QPainterPath& shape, const QRectF& visible);

class DevicePath {
public:
    // The transform is read anew for every point.
    explicit DevicePath(const QTransform& toDevice) : mToDevice(toDevice) { clear(); }

    QPainterPath& native() { return mPath; }

    void clear();
    void moveTo(QPointF point);
    void lineTo(QPointF point);
    void quadTo(QPointF control, QPointF end);
    void cubicTo(QPointF control1, QPointF control2, QPointF end);
    void addArc(QPointF center, double radius, double start, double sweep);
    void addTangentArc(QPointF corner, QPointF towards, double radius);
    void addRect(const QRectF& rect);
    void addOval(const QRectF& rect);
    void close();
    void endSubpath() { mHasCurrentPoint = false; }

private:
    QPointF currentPoint() const { return mToDevice.inverted().map(mPath.currentPosition()); }
    std::optional<QPointF> place(QPointF point) const;
    void addEllipticArc(QPointF center, QSizeF radii, double start, double sweep);

    const QTransform& mToDevice;
    QPainterPath mPath;
    bool mHasCurrentPoint = false;
};
