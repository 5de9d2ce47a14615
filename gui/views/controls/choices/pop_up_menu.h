// A box that shows its current item. A press opens the host's menu of all of them.
#pragma once

#include "gui/views/controls/choices/choice.h"

class QZPopUpMenu : public QZChoice {
public:
    using QZChoice::QZChoice;

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;
    void mouseBeginTrack(const MouseEvent& event) override;

private:
    void draw(GraphicsContext& context, QZRect damage) override;
    void drawTriangle(GraphicsContext& context);

    // The index wraps round.
    bool setValue(int index, bool send) override;
    int setItems(PropertyValue value);

    std::optional<std::vector<std::string>> mMenu; // once there have been items
    QZColor mStringColor;
};
