/*
 * Maps the name of a language class to the function that constructs its native view.
 * registerQZViewClasses fills the map, findViewMaker hands out a pointer into it, and MakeQZView
 * runs the maker and links the result into the tree. The map has no lock of its own; prNew reaches
 * it through onMainThread.
 */
#include "gui/views/view_registry.h"

#include "gui/views/controls/choices/button.h"
#include "gui/views/controls/choices/list_view.h"
#include "gui/views/controls/choices/pop_up_menu.h"
#include "gui/views/controls/sliders/slider.h"
#include "gui/views/controls/static_text.h"
#include "gui/views/controls/tablet_views.h"
#include "gui/views/data/envelope_view.h"
#include "gui/views/data/multi_slider_view.h"
#include "gui/views/data/waveforms/scope.h"
#include "gui/views/data/waveforms/sound_file_view.h"
#include "gui/views/drawn/user_view.h"
#include "gui/views/host/graph_view.h"
#include "gui/views/tree/layout_view.h"
#include "gui/views/tree/scroll_view.h"

#include <map>

namespace {

// std::less<> lets find take a string_view without building a string. Map nodes stay in place, so
// a pointer from findViewMaker survives later registrations, though registering its own name again
// changes what it points to.
std::map<std::string, QZViewMaker, std::less<>> gQZViewMakers;

template <class View>
QZViewMaker rootMakerOf()
{
    // makerOf leaves isRoot false, which makes prNew demand a parent.
    QZViewMaker maker = makerOf<View>();
    maker.isRoot = true;
    return maker;
}

bool isInWindow(QZContainerView& container)
{
    // A tree without a host, and a host whose widget is null, both count as not being in a window.
    QZGraphView* host = container.topOfChildren()->hostView();
    return host && host->widget();
}

} // namespace

void registerViewMaker(std::string_view name, QZViewMaker maker)
{
    // Replaces an earlier maker of that name, where a plain insert would keep the old one.
    gQZViewMakers.insert_or_assign(std::string(name), maker);
}

void registerQZViewClasses()
{
    registerViewMaker("QZTopView", rootMakerOf<QZTopView>());
    registerViewMaker("QZScrollTopView", rootMakerOf<QZScrollTopView>());
    registerViewMaker("QZScrollView", makerOf<QZScrollView>());
    registerViewMaker("QZCompositeView", makerOf<QZCompositeView>());
    registerViewMaker("QZHLayoutView", makerOf<QZHLayoutView>());
    registerViewMaker("QZVLayoutView", makerOf<QZVLayoutView>());
    registerViewMaker("QZUserView", makerOf<QZUserView>());
    registerViewMaker("QZSlider", makerOf<QZSlider>());
    registerViewMaker("QZRangeSlider", makerOf<QZRangeSlider>());
    registerViewMaker("QZ2DSlider", makerOf<QZ2DSlider>());
    registerViewMaker("QZ2DTabletSlider", makerOf<QZ2DTabletSlider>());
    registerViewMaker("QZTabletView", makerOf<QZTabletView>());
    registerViewMaker("QZButton", makerOf<QZButton>());
    registerViewMaker("QZPopUpMenu", makerOf<QZPopUpMenu>());
    registerViewMaker("QZListView", makerOf<QZListView>());
    registerViewMaker("QZStaticText", makerOf<QZStaticText>());
    registerViewMaker("QZNumberBoxOld", makerOf<QZNumberBoxOld>());
    registerViewMaker("QZDragSource", makerOf<QZDragSource>());
    registerViewMaker("QZDragSink", makerOf<QZDragSink>());
    registerViewMaker("QZDragBoth", makerOf<QZDragBoth>());
    registerViewMaker("QZEnvelopeView", makerOf<QZEnvelopeView>());
    registerViewMaker("QZMultiSliderView", makerOf<QZMultiSliderView>());
    registerViewMaker("QZScope", makerOf<QZScope>());
    registerViewMaker("QZSoundFileView", makerOf<QZSoundFileView>());
}

const QZViewMaker* findViewMaker(std::string_view name)
{
    const auto found = gQZViewMakers.find(name);
    return found == gQZViewMakers.end() ? nullptr : &found->second;
}

QZView* MakeQZView(const QZViewMaker& maker, QZContainerView* parent, KroObject* object, QZRect bounds)
{
    // Tested before the view is constructed, so a refusal leaves nothing to undo. The parent is
    // dereferenced here, so it may be null only for a maker that needs no window.
    if (maker.needsWindow && !isInWindow(*parent))
        return nullptr;
    QZView* view = maker.make(parent, object, bounds);
    // A root is added to nothing. destroyAllViews finds parentless top views through liveNatives.
    if (parent)
        parent->add(view);
    return view;
}
