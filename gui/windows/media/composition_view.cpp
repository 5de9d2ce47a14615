#include "gui/windows/media/composition_view.h"

#include "gui/windows/media/port_values.h"
#include "platform/desktop/compositions/composition_widget.h"
#include "platform/desktop/graphics/qt_conversions.h"

QZQuartzComposerView::QZQuartzComposerView(QZContainerView* parent, KroObject* object, QZRect bounds)
    : WidgetView(parent, object, bounds, new CompositionWidget)
{
}

int QZQuartzComposerView::loadComposition(PropertyValue value)
{
    if (!value.asString())
        return primWrongType;
    return widgetAs<CompositionWidget>().loadCompositionFromFile(std::string(*value.asString())) ? primOk
                                                                                                 : primFailed;
}

int QZQuartzComposerView::start(PropertyValue)
{
    return widgetAs<CompositionWidget>().startRendering() ? primOk : primFailed;
}

int QZQuartzComposerView::stop(PropertyValue)
{
    widgetAs<CompositionWidget>().stopRendering();
    return primOk;
}

int QZQuartzComposerView::setFrameRate(PropertyValue value)
{
    float rate = 0;
    if (int failure = value.into(rate))
        return failure;
    widgetAs<CompositionWidget>().setMaxRenderingFrameRate(rate);
    return primOk;
}

int QZQuartzComposerView::setInputValue(PropertyValue value)
{
    const KroObject* pair = value.asArray();
    if (!pair || pair->size < 2 || !pair->slots()[0].isSymbol())
        return primWrongType;
    auto& composition = widgetAs<CompositionWidget>();
    const QString key = toQt(pair->slots()[0].asSymbol()->text());
    if (!composition.keys(PortDirection::input).contains(key))
        return primFailed;
    const QVariant converted = getNSObjectForQZObject(pair->slots()[1]);
    if (!converted.isValid())
        return primWrongType;
    return composition.setInputValue(key, converted) ? primOk : primFailed;
}

template <PortDirection direction>
int QZQuartzComposerView::getPortValue(PropertyValue target)
{
    if (!target.asSymbol())
        return primWrongType;
    const auto value = widgetAs<CompositionWidget>().portValue(direction, toQt(target.asSymbol()->text()));
    if (!value)
        return primFailed;
    kroslot converted = o_nil;
    if (int failure = getQZObjectForNSObject(target.globals(), &converted, *value))
        return failure;
    return target.answer(converted);
}

template <PortDirection direction>
int QZQuartzComposerView::getKeys(PropertyValue target)
{
    const QStringList keys = widgetAs<CompositionWidget>().keys(direction);
    KroObject* array = newKroArray(target.globals()->gc, keys.size(), 0, true);
    for (const QString& key : keys)
        array->slots()[array->size++] = toSlot(target.globals(), key.toStdString());
    return target.answer(array);
}

int QZQuartzComposerView::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZQuartzComposerView> setters[] = {
        {"loadCompositionFromFile", callMember<&QZQuartzComposerView::loadComposition>},
        {"stop", callMember<&QZQuartzComposerView::stop>},
        {"start", callMember<&QZQuartzComposerView::start>},
        {"setMaxRenderingFrameRate", callMember<&QZQuartzComposerView::setFrameRate>},
        {"setInputValue", callMember<&QZQuartzComposerView::setInputValue>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : WidgetView::setProperty(name, value);
}

int QZQuartzComposerView::getProperty(std::string_view name, PropertyValue target)
{
    static constexpr Property<QZQuartzComposerView> getters[] = {
        {"getOutputValue", callMember<&QZQuartzComposerView::getPortValue<PortDirection::output>>},
        {"getInputValue", callMember<&QZQuartzComposerView::getPortValue<PortDirection::input>>},
        {"getInputKeys", callMember<&QZQuartzComposerView::getKeys<PortDirection::input>>},
        {"getOutputKeys", callMember<&QZQuartzComposerView::getKeys<PortDirection::output>>},
    };
    const auto get = findProperty(getters, name);
    return get ? get(*this, target) : WidgetView::getProperty(name, target);
}
