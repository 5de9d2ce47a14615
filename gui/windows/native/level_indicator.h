// The view of a level meter.
#pragma once

#include "gui/windows/native/level_meter.h"
#include "gui/windows/native/widget_view.h"

// The meter comes back as a changeable reference even from a const view, so setter and getter can
// share one accessor.
class QZLevelIndicator : public WidgetView {
public:
    QZLevelIndicator(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

private:
    LevelMeter& meter() const;
};
