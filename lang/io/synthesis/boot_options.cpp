/*
 * Turns the slots of a language object into the options a server boots with. Numbers are copied by
 * a table from slot to field, while texts go into buffers of the BootOptions itself. The world
 * options point into those buffers, so the object must outlive the server that uses them.
 */
#include "lang/io/synthesis/boot_options.h"

#include "lang/runtime/core_primitives/slot_text_access.h"

using server::WorldOptions;

namespace {

enum OptionSlot { loadDefsSlot = 14, inputStreamsSlot, outputStreamsSlot, deviceSlot, numOptionSlots };

constexpr bool mayBeNil = true;

constexpr struct {
    int slot;
    uint32_t WorldOptions::*field;
    bool isOptional = false;
} numericOptions[] = {
    {0, &WorldOptions::mAudioBusCount},
    {1, &WorldOptions::mControlBusCount},
    {2, &WorldOptions::mInputChannelCount},
    {3, &WorldOptions::mOutputChannelCount},
    {4, &WorldOptions::mBufferCount},
    {5, &WorldOptions::mMaxNodes},
    {6, &WorldOptions::mMaxSynthDefs},
    {8, &WorldOptions::mBlockSize},
    {9, &WorldOptions::mPreferredHardwareBufferFrames, mayBeNil},
    {10, &WorldOptions::mRealTimeMemoryKB},
    {11, &WorldOptions::mRandomGeneratorCount},
    {12, &WorldOptions::mMaxWireBuffers},
    {13, &WorldOptions::mPreferredSampleRate, mayBeNil},
};

// Null for a value that is no text.
const char* copyText(kroslot value, std::span<char> buffer)
{
    return slotStrVal(value, buffer.data(), int(buffer.size())) == primOk ? buffer.data() : nullptr;
}

} // namespace

bool BootOptions::readFrom(Argument serverOptions)
{
    const KroObject* object = serverOptions.asInstance(numOptionSlots);
    if (!object)
        return false;
    const kroslot* slots = object->slots();
    for (const auto& option : numericOptions) {
        const Argument value = slots[option.slot];
        // Nil in an optional slot keeps the default. Any other value that is no integer ends the
        // reading, with the earlier fields already overwritten, so the object is not to be used
        // after false.
        if (const auto number = value.asInt())
            mWorld.*option.field = uint32_t(*number);
        else if (!(option.isOptional && value.isNil()))
            return false;
    }
    mWorld.mLoadSynthDefs = slots[loadDefsSlot].isTrue();
    mWorld.mInputStreamsEnabled = copyText(slots[inputStreamsSlot], mInputStreamsEnabled);
    mWorld.mOutputStreamsEnabled = copyText(slots[outputStreamsSlot], mOutputStreamsEnabled);
    // One slot names both devices, so input and output share a single buffer.
    mWorld.mInputDeviceName = mWorld.mOutputDeviceName = copyText(slots[deviceSlot], mDeviceName);
    mWorld.mSharedControls = mControls.values.get();
    mWorld.mSharedControlCount = uint32_t(mControls.count);
    return true;
}
