#include "gui/windows/media/media_views.h"

#include "gui/views/view_registry.h"
#include "gui/windows/media/composition_view.h"
#include "gui/windows/media/movie_view.h"

void registerMediaViews()
{
    registerViewMaker("QZMovieView", makerOf<QZMovieView>());
    registerViewMaker("QZQuartzComposerView", makerOf<QZQuartzComposerView>());
}
