/*
 * Answers the language with an array of audio device names, chosen by two flags. If the first is
 * unset, the outputs are listed and the second is not looked at; if it is set, the second widens
 * the list from inputs to all devices.
 */
#include "lang/io/synthesis/audio_devices.h"

#include "lang/runtime/interpreter/primitive_call.h"
#include "platform/audio/audio_device.h"

namespace {

enum class DeviceKind { output, input, any };

bool isSet(Argument flag)
{
    return flag.isTrue() || flag.asInt().value_or(0) != 0;
}

bool isOfKind(const AudioDeviceInfo& device, DeviceKind kind)
{
    return kind == DeviceKind::any
           || (kind == DeviceKind::input ? device.inputChannels : device.outputChannels) > 0;
}

KroObject* listDevices(VMGlobals* g, DeviceKind kind)
{
    const std::vector<AudioDeviceInfo> devices = listAudioDevices();
    // Has room for every device but starts empty, so the filtered names below always fit.
    KroObject* names = newKroArray(g->gc, std::ssize(devices), 0, true);
    for (const AudioDeviceInfo& device : devices) {
        if (isOfKind(device, kind))
            names->slots()[names->size++] = toSlot(g, device.name);
    }
    return names;
}

int prListAudioDevices(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    if (!isSet(call.arg(1)))
        return call.answer(listDevices(g, DeviceKind::output));
    return call.answer(listDevices(g, isSet(call.arg(2)) ? DeviceKind::any : DeviceKind::input));
}

} // namespace

void initCoreAudioPrimitives()
{
    definePrimitives({{"_ListAudioDevices", prListAudioDevices, 3}});
}
