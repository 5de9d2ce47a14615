// Between the language's Rect, Point, Color and QZFont and the plain values of drawing. Each function
// answers a primitive's result code, and tests the kind and the size of the object itself.
#pragma once

#include "lang/runtime/interpreter/argument.h"
#include "platform/desktop/graphics/font.h"

struct VMGlobals;

// These read field by field, and stop at the first slot that is no number.
int slotGetQZRect(kroslot slot, QZRect* rect);
int slotGetPoint(kroslot slot, QZPoint* point);
int slotColorVal(kroslot slot, QZColor* color);

// These fill the object that the language has passed in, unless it is immutable.
int setSlotRect(kroslot slot, QZRect rect);
int setSlotPoint(kroslot slot, QZPoint point);
int setSlotColor(kroslot slot, QZColor color);

// Made without collecting. Null when the class library has no usable Color.
KroObject* newKroColor(VMGlobals* g, QZColor color);

// What a QZFont holds. The name may be a String or a Symbol.
struct FontDescription {
    std::string name;
    float size = 0;
};
int slotGetFontDescription(kroslot slot, FontDescription* description);

// Fails with primFailed when there is no such font.
int slotGetFont(kroslot slot, std::optional<Font>* font);

// Reads the kind that the variable's type names.
template <class Variable>
int readSlot(Argument value, Variable& variable)
{
    if constexpr (std::same_as<Variable, QZRect>)
        return slotGetQZRect(value, &variable);
    else if constexpr (std::same_as<Variable, QZPoint>)
        return slotGetPoint(value, &variable);
    else if constexpr (std::same_as<Variable, QZColor>)
        return slotColorVal(value, &variable);
    else if constexpr (std::same_as<Variable, FontDescription>)
        return slotGetFontDescription(value, &variable);
    else
        return value.read(variable) ? primOk : primWrongType;
}

// Any value is a flag, and only true is true.
inline int readSlot(Argument value, bool& flag)
{
    flag = value.isTrue();
    return primOk;
}
