#include "gui/windows/native/level_indicator.h"

#include "gui/views/images/image_object.h"
#include "lang/runtime/post/post.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QWidget>

namespace {

class QZNSLevelIndicator : public QWidget {
public:
    LevelMeter meter;

private:
    void paintEvent(QPaintEvent*) override
    {
        constexpr double disabledOpacity = 0.5;
        QPainter painter(this);
        painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
        meter.paint(painter, size());
    }
};

int setValue(LevelMeter& meter, PropertyValue value)
{
    double fraction = 0;
    if (int failure = value.into(fraction))
        return failure;
    meter.value = fraction * meter.maxValue();
    return primOk;
}

int setStyle(LevelMeter& meter, PropertyValue value)
{
    int number = 0;
    if (int failure = value.into(number))
        return failure;
    meter.style = LevelMeter::Style(std::clamp(number, 0, int(LevelMeter::Style::rating)));
    return primOk;
}

int setNumSteps(LevelMeter& meter, PropertyValue value)
{
    const int result = value.into(meter.numSteps);
    meter.numSteps = std::max(meter.numSteps, 1);
    return result;
}

int setPeakLevel(LevelMeter& meter, PropertyValue value)
{
    const int result = value.into(meter.peakLevel);
    meter.peakLevel = clipToUnit(meter.peakLevel);
    return result;
}

// The picture as it is now: drawing into the QZImage later does not change the meter.
int setImage(LevelMeter& meter, PropertyValue value)
{
    if (!asImageObject(value))
        return primWrongType;
    const std::shared_ptr<QZImage> image = nativeImageOf(value);
    QImage picture = image ? image->nsimage() : QImage();
    if (picture.isNull()) {
        post("Invalid Image");
        return primWrongType;
    }
    meter.image = std::move(picture);
    return primOk;
}

} // namespace

QZLevelIndicator::QZLevelIndicator(QZContainerView* parent, KroObject* object, QZRect bounds)
    : WidgetView(parent, object, bounds, new QZNSLevelIndicator)
{
    constexpr int iconSize = 64;
    meter().image = QGuiApplication::windowIcon().pixmap(iconSize).toImage();
}

LevelMeter& QZLevelIndicator::meter() const
{
    return widgetAs<QZNSLevelIndicator>().meter;
}

int QZLevelIndicator::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<LevelMeter> setters[] = {
        {"value", setValue},
        {"warning", storeField<&LevelMeter::warning>},
        {"critical", storeField<&LevelMeter::critical>},
        {"style", setStyle},
        {"numSteps", setNumSteps},
        {"numTicks", storeField<&LevelMeter::numTicks>},
        {"numMajorTicks", storeField<&LevelMeter::numMajorTicks>},
        {"image", setImage},
        {"drawsPeak", storeField<&LevelMeter::drawPeak>},
        {"peakLevel", setPeakLevel},
    };
    const auto set = findProperty(setters, name);
    if (!set)
        return WidgetView::setProperty(name, value);
    widgetAs<QWidget>().update();
    return set(meter(), value);
}

int QZLevelIndicator::getProperty(std::string_view name, PropertyValue target)
{
    return name == "value" ? target.answer(meter().value) : WidgetView::getProperty(name, target);
}
