// A view that plays a composition, whose input ports the language sets and whose ports it reads.
#pragma once

#include "gui/windows/native/widget_view.h"

enum class PortDirection;

class QZQuartzComposerView : public WidgetView {
public:
    QZQuartzComposerView(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

private:
    int loadComposition(PropertyValue value);
    int start(PropertyValue);
    int stop(PropertyValue);
    int setFrameRate(PropertyValue value);
    int setInputValue(PropertyValue value);

    // The target carries the port's key in, and its value out.
    template <PortDirection direction>
    int getPortValue(PropertyValue target);
    template <PortDirection direction>
    int getKeys(PropertyValue target);
};
