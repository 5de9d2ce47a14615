// The painter of a view's background image.
#pragma once

#include "gui/views/drawing/backgrounds.h"

class QZImage;

class QZImageBackground : public DrawBackground {
public:
    // `source` is in the image's pixels, and is cut to them. The tile mode says where the image goes.
    QZImageBackground(std::shared_ptr<QZImage> image, QZRect source, int tileMode, float fraction);

private:
    void drawSelf(GraphicsContext& context, QZRect rect) const override;

    std::shared_ptr<QZImage> mImage;
    QZRect mSrcRect;
    int mTileMode;
    float mFraction;
};

// The largest rectangle of the size's proportions that fits into `outer`, in its middle.
QZRect ScaleRectInRect(QZRect outer, QZSize size);

// Replaces the painter by that of an Array: image, tile mode, opacity, and source rectangle or nil. If the
// first is of any other class than QZImage, a subclass too, it succeeds and changes nothing.
int slotBackgroundImageVal(kroslot slot, std::unique_ptr<DrawBackground>* painter);
