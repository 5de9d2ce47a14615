// Between the language's Rect, Point, Color and QZFont and the plain values of drawing. Each function
// answers a primitive's result code, and tests the kind and the size of the object itself.
#pragma once

#include "lang/runtime/objects/slot.h"
#include "platform/desktop/graphics/font.h"

// These read field by field, and stop at the first slot that is no number.
int slotGetQZRect(kroslot slot, QZRect* rect);
int slotGetPoint(kroslot slot, QZPoint* point);
int slotColorVal(kroslot slot, QZColor* color);

// These fill the object that the language has passed in, unless it is immutable.
int setSlotRect(kroslot slot, QZRect rect);
int setSlotPoint(kroslot slot, QZPoint point);
int setSlotColor(kroslot slot, QZColor color);

// What a QZFont holds. The name may be a String or a Symbol.
struct FontDescription {
    std::string name;
    float size = 0;
};
int slotGetFontDescription(kroslot slot, FontDescription* description);

// Fails with primFailed when there is no such font.
int slotGetFont(kroslot slot, std::optional<Font>* font);
