#include "lang/runtime/interpreter/machine/counted_loops.h"

#include "foundation/numbers/float_operators.h"
#include "lang/runtime/post/post.h"

#include <limits>

namespace loops {
namespace {

LoopAction refuse(const char* text)
{
    error("%s", text);
    return LoopAction::Fail;
}

// Truncates a Float in place. False for a value that is no number.
bool makeInteger(kroslot& value)
{
    if (value.isFloat())
        value = kroslot::integer(floatAsInt(value.asFloat()));
    return value.isInt();
}

// Without a second value the series counts toward its last; without a last it runs as far as it can.
template <class Number>
void settleSeries(const SeriesVars& vars, double& step, double& last)
{
    constexpr double highest = std::numeric_limits<Number>::max();
    constexpr double lowest = std::numeric_limits<Number>::lowest();
    const double first = vars.first.asNumber();
    const bool hasSecond = !vars.step.isNil();
    if (vars.last.isNil())
        last = !hasSecond || vars.step.asNumber() >= first ? highest : lowest;
    else
        last = vars.last.asNumber();
    if (hasSecond)
        step = vars.step.asNumber() - first;
    else
        step = first < last ? 1 : -1;
}

} // namespace

LoopAction setUpFor(ForVars& vars)
{
    if (!makeInteger(vars.last))
        return refuse("Integer-for : endval not a SimpleNumber.\n");
    vars.step = vars.first.asInt() > vars.last.asInt() ? o_negone : o_one;
    vars.value = kroslot::integer(vars.first.asInt());
    return LoopAction::Proceed;
}

LoopAction setUpForBy(ForByVars& vars)
{
    if (!makeInteger(vars.last) || !makeInteger(vars.step))
        return refuse("Integer-forBy : endval or stepval not an Integer.\n");
    vars.value = kroslot::integer(vars.first.asInt());
    return LoopAction::Proceed;
}

// The argument in `step` arrives as the second value of the series.
LoopAction setUpSeries(SeriesVars& vars)
{
    const auto isNumberOrNil = [](kroslot value) { return value.isNumber() || value.isNil(); };
    if (!vars.first.isNumber() || !isNumberOrNil(vars.step) || !isNumberOrNil(vars.last))
        return refuse("Number-forSeries : first, second or last not an Integer or Float.\n");

    double step, last;
    if (vars.first.isInt() && !vars.step.isFloat() && !vars.last.isFloat()) {
        settleSeries<int32_t>(vars, step, last);
        vars.value = vars.first;
        vars.last = kroslot::integer(toInt32(last));
        vars.step = toInt32(step) == step ? kroslot::integer(toInt32(step)) : kroslot::computedFloat(step);
    } else {
        settleSeries<double>(vars, step, last);
        vars.value = kroslot::computedFloat(vars.first.asNumber());
        vars.last = kroslot::computedFloat(last);
        vars.step = kroslot::computedFloat(step);
    }
    return LoopAction::Proceed;
}

LoopAction refusePairs()
{
    return refuse("Dictionary-keysValuesArrayDo : array not an Array.\n");
}

} // namespace loops
