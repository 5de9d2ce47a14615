/*
 * Flattens a remote's state into a list of slots whose length and order stay the same whatever is
 * switched on or plugged in. A Report gathers the values from left to right, so the order of the
 * calls in stateReport is the order of the arguments. Parts that are switched off are filled from
 * default objects or zeros, not left out.
 */
#include "lang/io/wii/state_report.h"

#include "lang/runtime/interpreter/to_slot.h"

namespace {

// A, B, 1, 2, minus, home, plus, up, down, left, right.
constexpr int remoteBits[] = {3, 2, 1, 0, 4, 7, 12, 11, 10, 8, 9};
// X, Y, A, B, L, R, ZL, ZR, up, down, left, right, minus, home, plus.
constexpr int classicBits[] = {3, 5, 4, 6, 13, 9, 7, 2, 0, 14, 1, 15, 12, 11, 10};
// Z, C.
constexpr int nunchukBits[] = {0, 1};

constexpr size_t numExpansionValues = 8;
constexpr double byteRange = 256;

struct Report {
    VMGlobals* g;
    std::vector<kroslot> values;

    template <class... Values>
    void add(const Values&... added)
    {
        (values.push_back(toSlot(g, added)), ...);
    }

    void addButtons(int word, std::span<const int> bits)
    {
        // The shift binds tighter than the mask: word 8 with bit 3 gives 1, and with bit 2 gives
        // 0.
        add(newArrayFrom(g, bits, [word](int bit) { return word >> bit & 1; }));
    }

    void addScaled(WiiBytes bytes, double range)
    {
        // With a range of 256, byte 128 becomes 0.5 and 255 stays just below 1; with 63, a reading
        // of 63 becomes exactly 1.
        for (const uint8_t byte : bytes)
            add(byte / range);
    }

    void addMotion(const WiiMotion& motion, bool isEnabled)
    {
        addScaled(isEnabled ? motion.axes : WiiMotion{}.axes, byteRange);
        add(isEnabled ? motion.orientation() : 0);
    }

    void addExpansion(const WiiState& state, const WiiSwitches& switches)
    {
        // The end is fixed before anything is added, so a short expansion is padded: with None,
        // the type is followed by seven zeros.
        const size_t end = values.size() + numExpansionValues;
        const WiiExpansion type = switches.expansionPort ? state.expansion : WiiExpansion::None;
        add(type);
        if (type == WiiExpansion::Classic) {
            addButtons(state.classic.buttons, classicBits);
            addScaled(state.classic.leftStick, 63);
            addScaled(state.classic.rightStickAndTriggers, 31);
        } else if (type == WiiExpansion::Nunchuk) {
            // The Nunchuk clears a bit while its button is pressed, so the word is inverted to
            // make 1 mean pressed.
            addButtons(~state.nunchuk.buttons, nunchukBits);
            addScaled(state.nunchuk.stick, byteRange);
            addMotion(state.nunchuk.motion, switches.motionSensor);
        }
        values.resize(end, kroslot::integer(0));
    }
};

} // namespace

std::vector<kroslot> stateReport(VMGlobals* g, const WiiState& state, const WiiSwitches& switches)
{
    Report report{g};
    report.addButtons(state.buttons, remoteBits);
    const WiiPointer pointer = switches.irSensor ? state.pointer : WiiPointer{};
    report.add(pointer.x, pointer.y, pointer.angle, int(pointer.isTracking));
    report.addMotion(state.motion, switches.motionSensor);
    report.addExpansion(state, switches);
    report.add(state.battery);
    return std::move(report.values);
}
