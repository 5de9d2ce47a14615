// Draws into an image: what the views and the language's pen paint with.
//
// A context has a state (style, transform, clip) that can be saved and restored, and apart from that a
// current path. Points are transformed as they are added, so a later transform does not move the path.
// Angles are radians and grow towards the y axis. No value, however wild, fails or hangs: what is not
// finite is not drawn. Main thread only.
#pragma once

#include "platform/desktop/graphics/font.h"
#include "platform/desktop/graphics/paint_style.h"

#include <functional>

class QImage;

struct AffineMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

class GraphicsContext {
public:
    // The image must outlive the context. `scale` is its number of pixels for each logical pixel.
    explicit GraphicsContext(QImage& target, double scale = 1);
    ~GraphicsContext();

    // The context that drawing code without one of its own uses; null outside any drawing.
    static GraphicsContext* current();

    // Makes it the current one until it is destroyed. `abandon` must destroy it, and is called if a
    // `Scope` that was opened earlier ends first.
    void makeCurrent(std::function<void()> abandon = {});

    // Saves the state and restores it at its end. The code inside can neither restore further back, nor
    // leave a state, a layer or another current context behind.
    class Scope {
    public:
        explicit Scope(GraphicsContext& context);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        GraphicsContext& mContext;
        size_t mOuterFloor, mCurrentCount;
    };

    double scale() const;
    PaintStyle& style();
    void save();
    void restore();

    // What is drawn between the two is composed as one picture, with the alpha, blend mode and shadow
    // that held at the beginning.
    void beginLayer();
    void endLayer();

    void concatenate(const AffineMatrix& matrix);
    void translate(double x, double y) { concatenate({.tx = x, .ty = y}); }
    void rotate(double angle);

    // A line or curve without a current point only starts a subpath at its end.
    void beginPath();
    void moveTo(QZPoint point);
    void lineTo(QZPoint point);
    void quadTo(QZPoint control, QZPoint end);
    void cubicTo(QZPoint control1, QZPoint control2, QZPoint end);
    void addArc(QZPoint center, double radius, double start, double sweep); // joined to the current point
    void addTangentArc(QZPoint corner, QZPoint towards, double radius);
    void addRect(QZRect rect);
    void addOval(QZRect rect);
    void closePath();
    void endSubpath(); // leaves it open, and without a current point

    // These use the path up. An empty path leaves the clip as it is.
    void drawPath(PathMode mode);
    void clipToPath();
    void fillAxialGradient(QZPoint start, QZPoint end, QZColor startColor, QZColor endColor);
    void fillRadialGradient(QZPoint start, float startRadius, QZPoint end, float endRadius,
                            QZColor startColor, QZColor endColor);

    // These leave the path alone.
    void clipToRect(QZRect rect);
    void fillRect(QZRect rect) { fillRect(rect, style().fillColor); }
    void fillRect(QZRect rect, QZColor color);
    void clearRect(QZRect rect);
    void drawImage(const QImage& image, QZRect destination, QZRect source);
    void tileImage(const QImage& image, QZRect destination, QZSize tileSize); // from the top left corner

    // UTF-8 text, by its top left corner, or wrapped to a rectangle and clipped to it.
    void drawText(std::string_view text, QZPoint corner, const Font& font, QZColor color);
    void drawText(std::string_view text, QZRect rect, const Font& font, QZColor color);

private:
    struct Private;
    std::unique_ptr<Private> m;
};
