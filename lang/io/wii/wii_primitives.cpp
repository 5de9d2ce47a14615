// The primitives of WiiMote.
#include "lang/io/devices/devices.h"
#include "lang/io/wii/wii_manager.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

namespace {

constexpr int numLEDs = 4;
constexpr int numCalibrationSlots = 18;

// Callers index the slots of the result without a further check, so minSlots must cover the
// highest slot they use.
KroObject* asInstanceOf(Argument value, std::string_view className, int minSlots)
{
    return value.asKindOf(getsym(className)->classobj) ? value.asInstance(minSlots) : nullptr;
}

KroObject* asWiiMote(Argument value)
{
    return asInstanceOf(value, "WiiMote", 1);
}

// A number's low byte.
std::optional<bool> asFlag(Argument value)
{
    // 256 therefore counts as false and 257 as true. A value that is no integer gives nullopt,
    // which the callers turn into primWrongType.
    return value.asInt() ? std::optional(uint8_t(*value.asInt()) != 0) : std::nullopt;
}

// Disconnecting first is what lets the language hear of a lost link, as deletion alone is silent.
// Null is accepted. The pointer is dead afterwards, so both callers then store something new in
// the WiiMote's slot.
void closeRemote(QZ_WII* wii)
{
    if (wii && wii->remote)
        wii->disconnect();
    delete wii;
}

int prWii_Start(VMGlobals* g, int numArgsPushed)
{
    float milliseconds;
    if (int failure = PrimitiveCall(g, numArgsPushed).read(milliseconds))
        return failure;
    QZ_WIIManager& manager = QZ_WIIManager::instance();
    post("update time %f", milliseconds);
    manager.start(milliseconds);
    return primOk;
}

int prWii_Stop(VMGlobals*, int)
{
    QZ_WIIManager::instance().stop();
    return primOk;
}

int prWii_Discover(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    // An argument that is no integer becomes -1 and fails the range check below, which has to come
    // before the slot is read.
    const int index = call.arg(1).asInt().value_or(-1);
    const KroObject* all = call.arg(2).asArray();
    const KroObject* wiiMote =
        all && index >= 0 && index < all->size ? asWiiMote(all->slots()[index]) : nullptr;
    QZ_WII* wii = wiiMote ? findNative<QZ_WII>(wiiMote->slots()[0]) : nullptr;
    if (!wii)
        return primWrongType;
    QZ_WIIManager& manager = QZ_WIIManager::instance();
    if (wii->remote)
        wii->connect();
    // Only remotes in this list are polled. One that was opened but never added gets no events,
    // even if its link is up.
    postText(manager.add(*wii) ? "device added\n" : "device was already added\n");
    return primOk;
}

int prWii_Open(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* wiiMote = asWiiMote(call.receiver());
    if (!wiiMote)
        return primWrongType;
    // This is checked before anything is closed, so a refused call leaves the present remote as it
    // was.
    if (wiiMote->isImmutable())
        return primImmutable;
    // Opening a WiiMote twice closes its first remote. Otherwise the slot would be overwritten
    // while the old remote lived on with its link.
    closeRemote(findNative<QZ_WII>(wiiMote->slots()[0]));
    // It stays in the table of native objects until it is closed.
    return call.store(wiiMote, 0, (new QZ_WII(wiiMote))->slot());
}

int prWii_Close(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* wiiMote = asWiiMote(call.receiver());
    if (!wiiMote)
        return primWrongType;
    QZ_WII* wii = findNative<QZ_WII>(wiiMote->slots()[0]);
    // A remote that was opened but not yet added by prWii_Discover is not closed here; the call
    // answers primFailed.
    if (!wii || !QZ_WIIManager::instance().contains(*wii))
        return primFailed;
    closeRemote(wii);
    return call.store(wiiMote, 0, o_nil);
}

// Makes a primitive of an operation on the receiver's remote, which is brought up to date first.
template <int (*operation)(const PrimitiveCall&, QZ_WII&)>
int withRemote(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* wiiMote = asWiiMote(call.receiver());
    if (!wiiMote)
        return primWrongType;
    QZ_WII* wii = findNative<QZ_WII>(wiiMote->slots()[0]);
    // The operations rely on this check and use `remote` without testing it.
    if (!wii || !wii->remote)
        return primFailed;
    // The update takes up a finished search and reads waiting packets, so an operation sees the
    // present link and state even when the poll is stopped.
    wii->remote->update();
    return operation(call, *wii);
}

int prWiiAddress(const PrimitiveCall& call, QZ_WII& wii)
{
    // The address is kept when the link goes, so it can still be answered later. QZ_WII::connect()
    // also passes it to the search, so asking for it once ties later searches to this remote.
    if (wii.remote->isConnected())
        wii.address = wii.remote->address();
    return call.answer(getsym(wii.address));
}

int prWiiConnect(const PrimitiveCall&, QZ_WII& wii)
{
    wii.connect();
    return primOk;
}

int prWiiDisconnect(const PrimitiveCall&, QZ_WII& wii)
{
    wii.disconnect();
    return primOk;
}

// Copies calibration bytes into the slots of the object given and answers that object. Without a
// Nunchuk only the remote's six bytes are written, and the other slots keep what they held.
int prWiiCalibration(const PrimitiveCall& call, QZ_WII& wii)
{
    KroObject* info = asInstanceOf(call.arg(1), "WiiCalibrationInfo", numCalibrationSlots);
    if (!info)
        return primWrongType;
    if (info->isImmutable())
        return primImmutable;
    // The index runs on through the fills: slots 0 to 5 are the remote's, 6 to 11 the Nunchuk's
    // motion and 12 to 17 its stick.
    int index = 0;
    const auto fill = [&](WiiBytes bytes) {
        for (const uint8_t byte : bytes)
            call.store(info, index++, double(byte));
    };
    const WiiState state = wii.remote->state();
    fill(state.calibration);
    if (state.expansion == WiiExpansion::Nunchuk) {
        fill(state.nunchukCalibration);
        fill(state.stickCalibration);
    }
    return call.answer(info);
}

int prWiiSetLED(const PrimitiveCall& call, QZ_WII& wii)
{
    const KroObject* flags = call.arg(1).asArray();
    if (!flags || flags->size < numLEDs)
        return primWrongType;
    // The first flag lands in bit 0, so true, false, true, false gives 1 + 4 = 5.
    uint8_t leds = 0;
    for (int i = 0; i < numLEDs; ++i) {
        const std::optional<bool> on = asFlag(flags->slots()[i]);
        // A wrong flag ends the call before anything is sent, so the lights are never set from
        // half an array.
        if (!on)
            return primWrongType;
        leds |= *on << i;
    }
    wii.remote->setLEDs(leds);
    return primOk;
}

// Checks the argument and switches nothing. Buttons come with every input report, so WiiSwitches
// has no member for them.
int checkFlag(const PrimitiveCall& call, QZ_WII&)
{
    return asFlag(call.arg(1)) ? primOk : primWrongType;
}

template <bool WiiSwitches::*which>
int setSwitch(const PrimitiveCall& call, QZ_WII& wii)
{
    // The member to change is a template argument, so each switch gets its own handler with the
    // plain signature that the table needs.
    const std::optional<bool> on = asFlag(call.arg(1));
    if (!on)
        return primWrongType;
    wii.remote->setSwitch(which, *on);
    return primOk;
}

constexpr PrimitiveHandler prWiiEnable = withRemote<checkFlag>;
constexpr PrimitiveHandler prWiiSetButtons = withRemote<checkFlag>;
constexpr PrimitiveHandler prWiiSetVibration = withRemote<setSwitch<&WiiSwitches::vibration>>;
constexpr PrimitiveHandler prWiiSetIRSensor = withRemote<setSwitch<&WiiSwitches::irSensor>>;
constexpr PrimitiveHandler prWiiSetMotionSensor = withRemote<setSwitch<&WiiSwitches::motionSensor>>;
constexpr PrimitiveHandler prWiiSetExpansion = withRemote<setSwitch<&WiiSwitches::expansionPort>>;

} // namespace

void initWiiPrimitives()
{
    // The counts include the receiver: a primitive that reads arg(1) is listed with 2.
    definePrimitives({
        {"_Wii_Start", prWii_Start, 2},
        {"_Wii_Discover", prWii_Discover, 3},
        {"_Wii_Stop", prWii_Stop, 1},
        {"_Wii_Open", prWii_Open, 1},
        {"_Wii_Close", prWii_Close, 1},
        {"_Wii_Address", withRemote<prWiiAddress>, 1},
        {"_Wii_Connect", withRemote<prWiiConnect>, 1},
        {"_Wii_Disconnect", withRemote<prWiiDisconnect>, 1},
        {"_Wii_Calibration", withRemote<prWiiCalibration>, 2},
        {"_Wii_SetLED", withRemote<prWiiSetLED>, 2},
        {"_Wii_SetVibration", prWiiSetVibration, 2},
        {"_Wii_Enable", prWiiEnable, 2},
        {"_Wii_EnableButtons", prWiiSetButtons, 2},
        {"_Wii_EnableIRSensor", prWiiSetIRSensor, 2},
        {"_Wii_EnableMotionSensor", prWiiSetMotionSensor, 2},
        {"_Wii_EnableExpansion", prWiiSetExpansion, 2},
    });
    // Remotes still alive from an earlier run of the language are deleted, without messages to it.
    closeWiiRemotes();
}
