// A host with no window. It draws into an image, and writes down what the views ask of it.
#pragma once

#include "gui/views/host/graph_view.h"
#include "platform/desktop/graphics/bitmap.h"

#include <vector>

class ImageHost : public QZGraphView {
public:
    // Draws everything anew, over transparency.
    const Bitmap& render();

    QZSize size{400, 300};
    std::vector<QZRect> damage;
    std::vector<DragDescription> drags;
    Cursor cursor = Cursor::arrow;

    // The last menu that was shown, and what the user chooses from the next.
    struct Menu {
        std::vector<std::string> items;
        int current = 0;
        QZPoint corner;
    };
    std::optional<Menu> menu;
    std::optional<int> menuChoice;

    QZRect hostBounds() const override { return {0, 0, size.width, size.height}; }
    void addDamage(QZRect rect) override { damage.push_back(rect); }
    void showCursor(Cursor shown) override { cursor = shown; }
    void makeFirstResponder(QWidget*) override {}
    QWidget* widget() override { return nullptr; }
    std::unique_ptr<ScrollArea> makeScrollArea() override;

private:
    void runDrag(QZPoint, const DragDescription& drag) override { drags.push_back(drag); }
    std::optional<int> runMenu(std::span<const std::string> items, int current, QZPoint corner) override;
    void autoscroll(QZPoint) override {}

    std::optional<Bitmap> mPicture;
};
