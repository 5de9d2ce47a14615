// The view classes that the language can make, by name.
#pragma once

#include "gui/views/tree/view.h"

struct QZViewMaker {
    QZView* (*make)(QZContainerView* parent, KroObject* object, QZRect bounds);
    bool needsWindow;
    bool isRoot = false; // it has no parent
};

template <class View>
constexpr QZViewMaker makerOf()
{
    const auto make = [](QZContainerView* parent, KroObject* object, QZRect bounds) -> QZView* {
        return new View(parent, object, bounds);
    };
    return {make, View::needsWindow};
}

// A name may be registered again.
void registerViewMaker(std::string_view name, QZViewMaker maker);

// The classes of this layer. Those built on widgets are registered by the layers above.
void registerQZViewClasses();

// Null for an unknown name.
const QZViewMaker* findViewMaker(std::string_view name);

// Makes a view, binds it to the object and adds it to the parent. Null when it needs a window that the
// parent lacks.
QZView* MakeQZView(const QZViewMaker& maker, QZContainerView* parent, KroObject* object, QZRect bounds);
