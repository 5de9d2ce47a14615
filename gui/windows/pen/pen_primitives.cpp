// Each pen operation is a function of the context and of plain values. Its primitive is made from its
// signature, which says how many arguments there are and of what kinds.
#include "gui/windows/pen/pen_primitives.h"

#include "gui/views/gui_primitive.h"
#include "gui/views/slot_conversions.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"
#include "platform/desktop/graphics/graphics_context.h"

#include <functional>
#include <tuple>

namespace {

using Context = GraphicsContext;
using Dashes = std::vector<float>;

using ::readSlot;

// Anything but an array is a wrong type, and an array that is too short a failure. Elements after
// the sixth are ignored. The matrix is assigned only when all six have been read, so a failure
// leaves it as it was.
int readSlot(Argument value, AffineMatrix& matrix)
{
    constexpr int numElements = 6;
    const KroObject* array = value.asKindOf(class_arrayed_collection);
    if (!array)
        return primWrongType;
    if (array->size < numElements)
        return primFailed;
    float m[numElements];
    for (int i = 0; i < numElements; ++i) {
        if (int failure = getIndexedFloat(array, i, &m[i]))
            return failure;
    }
    matrix = {m[0], m[1], m[2], m[3], m[4], m[5]};
    return primOk;
}

int readSlot(Argument value, Dashes& dashes)
{
    // The class must be FloatArray itself; a subclass fails too.
    if (classOfSlot(value) != class_floatarray) {
        post("Pen line dash needs a FloatArray as argument !\n");
        return primFailed;
    }
    const auto lengths = value.asObject()->elements<float>();
    // Copied, so that the style which takes the dashes later holds on to nothing of the language
    // object.
    dashes.assign(lengths.begin(), lengths.end());
    return primOk;
}

// Needs no body, since it is used only inside decltype, to turn the parameters of an operation
// into a tuple without the context. The types are taken as they stand, so a free operation must
// declare its parameters as plain values.
template <class... Values>
std::tuple<Values...> argumentsOf(void (*)(Context&, Values...));
// For members of the context. These may take references, which decay to values that the tuple can
// hold.
template <class... Values>
std::tuple<std::decay_t<Values>...> argumentsOf(void (Context::*)(Values...));

// Which failure is reported when there is no context and an argument is wrong too. A gradient
// checks only the classes of its Points and Colors before the context, and their contents after it.
enum class FirstCheck { arguments, context, classes };

// Tests only the class of a point or a colour. Other kinds pass, and are checked when they are
// read.
template <class Value>
bool hasClassFor(Argument value)
{
    if constexpr (std::same_as<Value, QZPoint>)
        return value.asKindOf(s_point->classobj);
    else if constexpr (std::same_as<Value, QZColor>)
        return value.asKindOf(s_color->classobj);
    else
        return true;
}

template <class... Values>
bool haveTheirClasses(PrimitiveCall& call, std::tuple<Values...>)
{
    [[maybe_unused]] int position = 0;
    // The arguments are numbered from 1. The fold goes from left to right and stops at the first
    // wrong class; without any arguments it is true.
    return (... && hasClassFor<Values>(call.arg(++position)));
}

// The body of nearly every pen primitive. The signature of the operation gives a tuple of default
// values, each of which is filled by the readSlot for its type, and the operation is then called
// with them. For strokeLine, two points are read from arguments 1 and 2.
template <auto operation, FirstCheck first>
int prDraw(PrimitiveCall& call)
{
    using Values = decltype(argumentsOf(operation));
    // Take a call with no context and a number in place of a point: checking classes first gives
    // primWrongType, checking the context first gives primFailed, and reading the arguments first
    // gives the failure of that reading.
    if (first == FirstCheck::classes && !haveTheirClasses(call, Values{}))
        return primWrongType;
    Context* context = Context::current();
    if (first != FirstCheck::arguments && !context)
        return primFailed;

    const auto readAndDraw = [&](auto... values) {
        int failure = primOk;
        // The fold below reads from left to right and stops at the first failure, which works
        // because primOk is 0. Later arguments then stay unread, and nothing has been drawn.
        [[maybe_unused]] int position = 0;
        (void)(... || (failure = readSlot(call.arg(++position), values)));
        // A failed reading wins over a missing context. The context can be null here only when the
        // arguments were to be checked first.
        if (failure || !context)
            return failure ? failure : primFailed;
        // Calls a member of the context and a free function that takes the context first in the
        // same way.
        std::invoke(operation, *context, std::move(values)...);
        return failure;
    };
    return std::apply(readAndDraw, Values{});
}

template <auto operation, FirstCheck first = FirstCheck::arguments>
PrimitiveEntry drawing(const char* name)
{
    // The count includes the receiver: strokeLine has two points and so is registered with 3.
    return {name, onMainThread<prDraw<operation, first>>,
            1 + std::tuple_size_v<decltype(argumentsOf(operation))>};
}

// Saving and restoring succeed without a context.
template <void (Context::*operation)()>
int prIfDrawing(PrimitiveCall&)
{
    if (Context* context = Context::current())
        (context->*operation)();
    return primOk;
}

template <class Enumeration>
Enumeration clippedTo(Enumeration last, int number)
{
    // Too large a number gives `last` and a negative one the enumerator 0: a line cap of 9 becomes
    // square. So `last` has to be the highest enumerator, and the values must run from 0 without
    // gaps.
    return Enumeration(std::clamp(number, 0, int(last)));
}

// Paths

void addQuadCurve(Context& context, QZPoint end, QZPoint control)
{
    // The language names the end point first and the context takes it last. The cubic curve below
    // is turned round in the same way.
    context.quadTo(control, end);
}

void addCubicCurve(Context& context, QZPoint end, QZPoint control1, QZPoint control2)
{
    context.cubicTo(control1, control2, end);
}

void addArcToPoint(Context& context, QZPoint corner, QZPoint towards, float radius)
{
    context.addTangentArc(corner, towards, radius);
}

void addArc(Context& context, QZPoint center, float radius, float start, float sweep)
{
    // Without this the arc would carry on the subpath before it. The wedge moves to its centre
    // instead.
    context.endSubpath();
    context.addArc(center, radius, start, sweep);
}

void addWedge(Context& context, QZPoint center, float radius, float start, float sweep)
{
    // The path starts and ends at the centre with the arc in between, which makes a slice and not
    // a piece cut off by a chord.
    context.moveTo(center);
    context.addArc(center, radius, start, sweep);
    context.lineTo(center);
}

void addAnnularWedge(Context& context, QZPoint center, float inner, float outer, float start, float sweep)
{
    // An arc without sweep only sets the starting point on the inner circle. With a start of 30
    // and a sweep of 60, the outer arc then runs from 30 to 90 and the inner one back from 90 to
    // 30.
    addArc(context, center, inner, start, 0);
    context.addArc(center, outer, start, sweep);
    context.addArc(center, inner, double(start) + sweep, -sweep);
}

// Painting

template <PathMode mode>
void paintPath(Context& context)
{
    // The mode is fixed in the template, so the primitive takes no argument for it, whereas
    // drawPath gets it as a number.
    context.drawPath(mode);
}

void drawPath(Context& context, int mode)
{
    context.drawPath(clippedTo(PathMode::evenOddFillAndStroke, mode));
}

void strokeRect(Context& context, QZRect rect)
{
    // Starts a new path, so one that was being built up is dropped and not stroked along with the
    // rectangle.
    context.beginPath();
    context.addRect(rect);
    context.drawPath(PathMode::stroke);
}

void fillRect(Context& context, QZRect rect)
{
    context.fillRect(rect);
}

// An oval and a line join the path, and are painted with it.
template <PathMode mode>
void paintOval(Context& context, QZRect rect)
{
    context.addOval(rect);
    context.drawPath(mode);
}

void strokeLine(Context& context, QZPoint from, QZPoint to)
{
    context.moveTo(from);
    context.lineTo(to);
    context.drawPath(PathMode::stroke);
}

void drawRadialGradient(Context& context, QZPoint start, QZPoint end, float startRadius, float endRadius,
                        QZColor startColor, QZColor endColor)
{
    // The arguments come as two points and then two radii; the context wants each point together
    // with its radius.
    context.fillRadialGradient(start, startRadius, end, endRadius, startColor, endColor);
}

// The transform

void translate(Context& context, float x, float y)
{
    context.translate(x, y);
}

void scale(Context& context, float x, float y)
{
    // Joined to the transform in force, so two scalings by 2 make one by 4.
    context.concatenate({.a = x, .d = y});
}

void skew(Context& context, float x, float y)
{
    // The factors cross over: that for x goes into c and that for y into b, the two fields that
    // scaling leaves at their defaults.
    context.concatenate({.b = y, .c = x});
}

void rotate(Context& context, float angle, float x, float y)
{
    // The origin is moved to the point, turned and moved back, so the point itself stays where it
    // is. Each step works in the coordinates that the one before has left, so the order matters.
    context.translate(x, y);
    context.rotate(angle);
    context.translate(-x, -y);
}

// The style

void setWidth(Context& context, float width)
{
    context.style().line.width = width;
}

void setLineJoin(Context& context, int join)
{
    context.style().line.join = clippedTo(LineJoin::bevel, join);
}

void setLineCap(Context& context, int cap)
{
    context.style().line.cap = clippedTo(LineCap::square, cap);
}

void setLineDash(Context& context, Dashes dashes)
{
    context.style().line.dashes = std::move(dashes);
}

void setAlpha(Context& context, float alpha)
{
    context.style().alpha = alpha;
}

void setBlendMode(Context& context, int mode)
{
    context.style().blendMode = BlendMode(mode);
}

void setShadow(Context& context, QZPoint offset, float blur, QZColor color)
{
    context.style().shadow = Shadow{offset, blur, color};
}

void setAntialiasing(Context& context, bool on)
{
    context.style().antialiasing = on;
}

void setFontSmoothing(Context& context, bool on)
{
    context.style().fontSmoothing = on;
}

} // namespace

void initPenPrimitives()
{
    constexpr auto contextFirst = FirstCheck::context;
    constexpr auto classesFirst = FirstCheck::classes;
    // Apart from saving and restoring, each entry gets its argument count from its operation, so a
    // new one needs only a name and a readSlot for each of its types. _Pen_SetMatrix joins its
    // matrix to the one in force. _Pen_SetSmoothing and _Font_SetAntiAliasing change the same
    // flag.
    definePrimitives({
        {"_Pen_Push", onMainThread<prIfDrawing<&Context::save>>, 1},
        {"_Pen_Pop", onMainThread<prIfDrawing<&Context::restore>>, 1},
        drawing<&Context::beginLayer>("_Pen_BeginTLayer"),
        drawing<&Context::endLayer>("_Pen_EndTLayer"),

        drawing<&Context::beginPath>("_Pen_BeginPath"),
        drawing<&Context::closePath>("_Pen_ClosePath"),
        drawing<&Context::moveTo>("_Pen_MoveTo"),
        drawing<&Context::lineTo>("_Pen_LineTo"),
        drawing<&Context::addRect>("_Pen_AddRect"),
        drawing<&Context::addOval>("_Pen_AddOval"),
        drawing<addQuadCurve>("_Pen_AddQuadCurve"),
        drawing<addCubicCurve>("_Pen_AddCubicCurve"),
        drawing<addArcToPoint>("_Pen_AddArcToPoint"),
        drawing<addArc>("_Pen_AddArc"),
        drawing<addWedge>("_Pen_AddWedge"),
        drawing<addAnnularWedge>("_Pen_AddAnnularWedge"),

        drawing<paintPath<PathMode::stroke>>("_Pen_StrokePath"),
        drawing<paintPath<PathMode::fill>>("_Pen_FillPath"),
        drawing<drawPath>("_Pen_DrawPath"),
        drawing<&Context::clipToPath>("_Pen_ClipPath"),
        drawing<strokeRect>("_Pen_StrokeRect"),
        drawing<fillRect>("_Pen_FillRect"),
        drawing<&Context::clearRect>("_Pen_ClearRect"),
        drawing<paintOval<PathMode::stroke>, contextFirst>("_Pen_StrokeOval"),
        drawing<paintOval<PathMode::fill>, contextFirst>("_Pen_FillOval"),
        drawing<strokeLine, contextFirst>("_Pen_StrokeLine"),
        drawing<&Context::fillAxialGradient, classesFirst>("_Pen_DrawAxialGradient"),
        drawing<drawRadialGradient, classesFirst>("_Pen_DrawRadialGradient"),

        drawing<translate>("_Pen_Translate"),
        drawing<scale>("_Pen_Scale"),
        drawing<skew>("_Pen_Skew"),
        drawing<rotate>("_Pen_Rotate"),
        drawing<&Context::concatenate>("_Pen_SetMatrix"),

        drawing<setWidth>("_Pen_SetWidth"),
        drawing<setLineJoin, contextFirst>("_Pen_LineJoin"),
        drawing<setLineCap, contextFirst>("_Pen_LineCap"),
        drawing<setLineDash, contextFirst>("_Pen_LineDash"),
        drawing<setAlpha, contextFirst>("_Pen_SetAlpha"),
        drawing<setBlendMode>("_Pen_SetBlendMode"),
        drawing<setShadow>("_Pen_SetShadow"),
        drawing<setAntialiasing>("_Pen_SetSmoothing"),
        drawing<setAntialiasing>("_Font_SetAntiAliasing"),
        drawing<setFontSmoothing>("_Font_SetSmoothing"),
    });
}
