#include "lang/io/osc/encoding.h"

#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/argument.h"
#include "platform/host_clock.h"

#include <algorithm>

namespace {

constexpr uint64_t immediately = 1;
// Each level takes a packet's worth of the native stack.
constexpr int maxNesting = 32;

// Null for any value but an Array with elements.
const KroObject* filledArray(kroslot slot)
{
    const KroObject* array = Argument(slot).asKindOf(class_array);
    return array && array->size > 0 ? array : nullptr;
}

// Nothing for a value that OSC cannot carry. The Char of code 0 is one, as it would end the tags.
std::optional<char> tagOf(kroslot slot)
{
    if (slot.isFloat())
        return gUseDoubles ? 'd' : 'f';
    if (slot.isChar())
        return char(slot.asChar()) ? std::optional(char(slot.asChar())) : std::nullopt;
    if (Argument(slot).asText())
        return 's';
    if (isKindOfSlot(slot, class_int8array) || filledArray(slot))
        return 'b';
    if (!slot.isObject() || isKindOfSlot(slot, class_array))
        return 'i';
    return std::nullopt;
}

// Times before the epoch wrap around.
uint64_t secondsToTimeTag(double seconds)
{
    const double units = seconds * oscUnitsPerSecond;
    if (!(units >= -0x1p63 && units < 0x1p64))
        return immediately;
    return units < 0 ? uint64_t(int64_t(units)) : uint64_t(units);
}

uint64_t timeTagOf(kroslot time, BundleClock clock)
{
    if (!time.isNumber())
        return immediately;
    const double seconds = time.asNumber();
    return clock == BundleClock::elapsed ? ElapsedTimeToOSC(seconds) : secondsToTimeTag(seconds);
}

// Every method answers whether the packet is still whole.
class Encoder {
public:
    explicit Encoder(OscWriter& packet, int depth = 0) : mPacket(packet), mDepth(depth) {}

    bool addMessage(std::span<const kroslot> slots)
    {
        mPacket.StartMsg();
        if (!addAddress(slots.front()))
            return false;
        const auto arguments = slots.subspan(1);
        mPacket.ReserveTags(1 + std::ranges::count_if(arguments, [](kroslot s) { return bool(tagOf(s)); }));
        for (kroslot argument : arguments) {
            if (!addMsgSlotWithTags(argument))
                return false;
        }
        mPacket.EndMsg();
        return isWhole();
    }

    bool addBundle(std::span<const kroslot> slots, BundleClock clock)
    {
        mPacket.OpenBundle(int64_t(timeTagOf(slots.front(), clock)));
        for (kroslot element : slots.subspan(1)) {
            const KroObject* message = filledArray(element);
            if (message && !addMessage(message->elements()))
                return false;
        }
        mPacket.FinishBundle();
        return isWhole();
    }

private:
    bool isWhole() const { return !mPacket.overflowed(); }

    bool addAddress(kroslot address)
    {
        if (!address.isSymbol() || address.asSymbol()->name[0] == '/')
            return addMsgSlot(address);
        mPacket.adds_slpre(address.asSymbol()->name);
        return isWhole();
    }

    bool addMsgSlotWithTags(kroslot slot)
    {
        const std::optional<char> tag = tagOf(slot);
        if (!tag)
            return true;
        mPacket.PutTag(*tag);
        const bool standsForInteger = tag == 'i' && !slot.isInt() && !slot.isChar();
        return addMsgSlot(standsForInteger ? kroslot::integer(slot.isTrue()) : slot);
    }

    // The data alone; nothing for a value that has none.
    bool addMsgSlot(kroslot slot)
    {
        if (slot.isInt())
            mPacket.addi(slot.asInt());
        else if (slot.isFloat() && gUseDoubles)
            mPacket.addd(slot.asFloat());
        else if (slot.isFloat())
            mPacket.addf(float(slot.asFloat()));
        else if (const auto text = Argument(slot).asText())
            addText(*text);
        else if (const KroObject* bytes = Argument(slot).asKindOf(class_int8array))
            mPacket.addb(bytes->data<char>(), size_t(bytes->size));
        else if (const KroObject* array = filledArray(slot))
            return mDepth < maxNesting && addNestedPacket(array->elements());
        return isWhole();
    }

    void addText(std::string_view text) { mPacket.adds(text.data(), text.size()); }

    [[gnu::noinline]] bool addNestedPacket(std::span<const kroslot> slots)
    {
        qzpacket nested;
        Encoder inner(nested, mDepth + 1);
        const bool isBundle = slots.size() > 1 && isKindOfSlot(slots[1], class_array);
        if (!(isBundle ? inner.addBundle(slots, BundleClock::elapsed) : inner.addMessage(slots)))
            return false;
        mPacket.addb(nested.data(), nested.size());
        return isWhole();
    }

    OscWriter& mPacket;
    const int mDepth;
};

} // namespace

int makeSynthMsgWithTags(OscWriter& packet, std::span<const kroslot> slots)
{
    return !slots.empty() && Encoder(packet).addMessage(slots) ? primOk : primFailed;
}

int makeSynthBundle(OscWriter& packet, std::span<const kroslot> slots, BundleClock clock)
{
    return !slots.empty() && Encoder(packet).addBundle(slots, clock) ? primOk : primFailed;
}
