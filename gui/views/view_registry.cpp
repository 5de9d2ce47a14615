#include "gui/views/view_registry.h"

#include "gui/views/drawn/user_view.h"
#include "gui/views/host/graph_view.h"
#include "gui/views/tree/layout_view.h"
#include "gui/views/tree/scroll_view.h"

#include <map>

namespace {

std::map<std::string, QZViewMaker, std::less<>> gQZViewMakers;

template <class View>
QZViewMaker rootMakerOf()
{
    QZViewMaker maker = makerOf<View>();
    maker.isRoot = true;
    return maker;
}

bool isInWindow(QZContainerView& container)
{
    QZGraphView* host = container.topOfChildren()->hostView();
    return host && host->widget();
}

} // namespace

void registerViewMaker(std::string_view name, QZViewMaker maker)
{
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
}

const QZViewMaker* findViewMaker(std::string_view name)
{
    const auto found = gQZViewMakers.find(name);
    return found == gQZViewMakers.end() ? nullptr : &found->second;
}

QZView* MakeQZView(const QZViewMaker& maker, QZContainerView* parent, KroObject* object, QZRect bounds)
{
    if (maker.needsWindow && !isInWindow(*parent))
        return nullptr;
    QZView* view = maker.make(parent, object, bounds);
    if (parent)
        parent->add(view);
    return view;
}
