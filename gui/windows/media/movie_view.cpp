#include "gui/windows/media/movie_view.h"

#include "lang/runtime/interpreter/primitive_call.h"
#include "platform/desktop/file_url.h"
#include "platform/desktop/movies/movie_widget.h"

QZMovieView::QZMovieView(QZContainerView* parent, KroObject* object, QZRect bounds)
    : WidgetView(parent, object, bounds, new MovieWidget)
{
}

MoviePlayer& QZMovieView::player()
{
    return widgetAs<MovieWidget>().player();
}

void QZMovieView::willBeDestroyed()
{
    player().stop();
    WidgetView::willBeDestroyed();
}

template <void (MoviePlayer::*command)()>
int QZMovieView::perform(QZMovieView& view, PropertyValue)
{
    (view.player().*command)();
    return primOk;
}

template <class Value, void (MoviePlayer::*command)(Value)>
int QZMovieView::pass(QZMovieView& view, PropertyValue value)
{
    Value argument{};
    if (int failure = value.into(argument))
        return failure;
    (view.player().*command)(argument);
    return primOk;
}

int QZMovieView::setMovie(PropertyValue value)
{
    if (!value.asString())
        return primWrongType;
    const std::string path(*value.asString());
    if (const std::string problem = unreadableFile(path); !problem.empty())
        return failPrimitive(qzGlobals(), problem);
    std::optional<Movie> movie = Movie::open(path);
    if (!movie)
        return failPrimitive(qzGlobals(), "'" + path + "' is not a movie, or it is damaged.");
    player().setMovie(std::move(*movie));
    return primOk;
}

int QZMovieView::setLoopMode(PropertyValue value)
{
    constexpr LoopMode modes[] = {LoopMode::backAndForth, LoopMode::loop, LoopMode::once};
    int number = 0;
    if (int failure = value.into(number))
        return failure;
    if (size_t(number) < std::size(modes))
        player().setLoopMode(modes[number]);
    return primOk;
}

int QZMovieView::setCurrentTime(PropertyValue value)
{
    float seconds = 0;
    if (int failure = value.into(seconds))
        return failure;
    player().setTime(nearestMovieTime(secondsOf(std::trunc(movieTimeScale * seconds))));
    return primOk;
}

int QZMovieView::showController(PropertyValue value)
{
    const KroObject* flags = value.asArray();
    if (!flags)
        return primWrongType;
    const auto isSet = [&](int index) { return index < flags->size && flags->slots()[index].isTrue(); };
    widgetAs<MovieWidget>().showController(isSet(0), isSet(1));
    return primOk;
}

int QZMovieView::resizeWithMagnification(PropertyValue value)
{
    float magnification = 0;
    if (int failure = value.into(magnification))
        return failure;
    const QSizeF size = widgetAs<MovieWidget>().sizeForMagnification(magnification);
    mBounds.width = float(size.width());
    mBounds.height = float(size.height());
    setFrame({getDrawBounds().x, getDrawBounds().y, mBounds.width, mBounds.height});
    return primOk;
}

int QZMovieView::setProperty(std::string_view name, PropertyValue value)
{
    static constexpr Property<QZMovieView> setters[] = {
        {"stop", perform<&MoviePlayer::stop>},
        {"start", perform<&MoviePlayer::start>},
        {"stepForward", perform<&MoviePlayer::stepForward>},
        {"stepBack", perform<&MoviePlayer::stepBack>},
        {"gotoEnd", perform<&MoviePlayer::gotoEnd>},
        {"gotoBeginning", perform<&MoviePlayer::gotoBeginning>},
        {"copy", perform<&MoviePlayer::copy>},
        {"clear", perform<&MoviePlayer::clear>},
        {"cut", perform<&MoviePlayer::cut>},
        {"paste", perform<&MoviePlayer::paste>},
        {"setMuted", pass<bool, &MoviePlayer::setMuted>},
        {"setEditable", pass<bool, &MoviePlayer::setEditable>},
        {"setPlaysSelectionOnly", pass<bool, &MoviePlayer::setPlaysSelectionOnly>},
        {"setRate", pass<float, &MoviePlayer::setRate>},
        {"setVolume", pass<float, &MoviePlayer::setVolume>},
        {"setMovie", callMember<&QZMovieView::setMovie>},
        {"setLoopMode", callMember<&QZMovieView::setLoopMode>},
        {"setCurrentTime", callMember<&QZMovieView::setCurrentTime>},
        {"showControllerAndAdjustSize", callMember<&QZMovieView::showController>},
        {"resizeWithMagnification", callMember<&QZMovieView::resizeWithMagnification>},
    };
    const auto set = findProperty(setters, name);
    return set ? set(*this, value) : WidgetView::setProperty(name, value);
}

int QZMovieView::getProperty(std::string_view name, PropertyValue target)
{
    if (name == "getCurrentTime")
        return target.answer(float(widgetAs<MovieWidget>().time()) / movieTimeScale);
    return WidgetView::getProperty(name, target);
}
