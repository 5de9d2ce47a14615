#include "lang/primitives/system/date_primitives.h"

#include "foundation/streams/c_locale.h"
#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

#include <cstring>
#include <ctime>
#include <sys/time.h>

namespace {

// The first slots of a Date, and what each adds to the C library's count.
struct CalendarField {
    int tm::*member;
    int offset = 0;
};

constexpr CalendarField calendarFields[] = {
    {&tm::tm_year, 1900}, {&tm::tm_mon, 1}, {&tm::tm_mday}, {&tm::tm_hour},
    {&tm::tm_min},        {&tm::tm_sec},    {&tm::tm_wday},
};

constexpr int numCalendarFields = std::size(calendarFields);
constexpr int epochSecondsSlot = numCalendarFields;
constexpr int bootSecondsSlot = epochSecondsSlot + 1;
constexpr int numDateSlots = bootSecondsSlot + 1;

constexpr size_t maxDateLength = 1023;

int setToNow(PrimitiveCall call, tm* (*breakDown)(const time_t*, tm*))
{
    KroObject* date = call.receiver().asInstance(numDateSlots);
    if (!date)
        return primWrongType;
    timeval now;
    gettimeofday(&now, nullptr);
    tm calendar{};
    breakDown(&now.tv_sec, &calendar);

    for (int i = 0; i < numCalendarFields; ++i)
        call.store(date, i, calendar.*calendarFields[i].member + calendarFields[i].offset);
    call.store(date, epochSecondsSlot, double(now.tv_sec) + double(now.tv_usec) * 1e-6);
    return call.store(date, bootSecondsSlot, bootSeconds());
}

int dayOfYear(const tm& calendar)
{
    tm midnight{.tm_mday = calendar.tm_mday, .tm_mon = calendar.tm_mon, .tm_year = calendar.tm_year};
    timegm(&midnight);
    return midnight.tm_yday;
}

// Answers what `describe(calendar)` does for the receiver.
template <class Describe>
int withCalendar(PrimitiveCall call, Describe describe)
{
    const KroObject* date = call.receiver().asInstance(numDateSlots);
    if (!date)
        return primWrongType;
    if (date->slots()[0].isNil())
        return call.answerNil();

    tm calendar{};
    for (int i = 0; i < numCalendarFields; ++i) {
        int value;
        if (int failure = slotVal(date->slots()[i], &value))
            return failure;
        calendar.*calendarFields[i].member = wrapToInt32(int64_t(value) - calendarFields[i].offset);
    }
    calendar.tm_yday = dayOfYear(calendar);
    return describe(calendar);
}

} // namespace

int prLocalTime(VMGlobals* g, int numArgsPushed)
{
    tzset(); // localtime_r alone would not notice a new TZ
    return setToNow(PrimitiveCall(g, numArgsPushed), localtime_r);
}

int prGMTime(VMGlobals* g, int numArgsPushed)
{
    return setToNow(PrimitiveCall(g, numArgsPushed), gmtime_r);
}

int prAscTime(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withCalendar(call, [&](const tm& calendar) {
        const char* line = std::asctime(&calendar);
        return line ? call.answer(std::string_view(line, std::strcspn(line, "\n"))) : primFailed;
    });
}

int prStrFTime(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    return withCalendar(call, [&](const tm& calendar) -> int {
        const auto format = call.arg(1).asText();
        if (!format)
            return primWrongType;
        const CLocaleScope locale;
        char text[maxDateLength + 1];
        if (std::strftime(text, sizeof text, std::string(format->substr(0, maxDateLength)).c_str(),
                          &calendar))
            return call.answer(text);
        error("could not convert the date to string with the give format");
        return primFailed;
    });
}
