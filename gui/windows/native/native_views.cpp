/*
 * Enters five view classes in the view registry, each with its maker under the name of the class.
 * The movie and composition views live in the media folder but are registered here too.
 */
#include "gui/windows/native/native_views.h"

#include "gui/views/view_registry.h"
#include "gui/windows/media/composition_view.h"
#include "gui/windows/media/movie_view.h"
#include "gui/windows/native/level_indicator.h"
#include "gui/windows/native/number_box.h"

void registerNativeViews()
{
    registerViewMaker("QZTextField", makerOf<QZTextField>());
    registerViewMaker("QZNumberBox", makerOf<QZNumberBox>());
    registerViewMaker("QZMovieView", makerOf<QZMovieView>());
    registerViewMaker("QZQuartzComposerView", makerOf<QZQuartzComposerView>());
    registerViewMaker("QZLevelIndicator", makerOf<QZLevelIndicator>());
}
