// A view that plays and edits a movie. The language drives its player by properties.
#pragma once

#include "gui/windows/native/widget_view.h"

class MoviePlayer;

class QZMovieView : public WidgetView {
public:
    QZMovieView(QZContainerView* parent, KroObject* object, QZRect bounds);

    int setProperty(std::string_view name, PropertyValue value) override;
    int getProperty(std::string_view name, PropertyValue target) override;

private:
    void willBeDestroyed() override;
    MoviePlayer& player();

    // Properties that are a command of the player, without an argument and with one.
    template <void (MoviePlayer::*command)()>
    static int perform(QZMovieView& view, PropertyValue);
    template <class Value, void (MoviePlayer::*command)(Value)>
    static int pass(QZMovieView& view, PropertyValue value);

    int setMovie(PropertyValue value);
    int setLoopMode(PropertyValue value);
    int setCurrentTime(PropertyValue value);
    int showController(PropertyValue value);
    int resizeWithMagnification(PropertyValue value);
};
