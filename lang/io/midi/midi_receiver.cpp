#include "lang/io/midi/midi_receiver.h"

#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/entry.h"
#include "platform/host_clock.h"

namespace {

kroslot newInt8Array(VMGlobals* g, std::span<const uint8_t> bytes)
{
    KroObject* array = newKroInt8Array(g->gc, std::ssize(bytes), 0, true);
    std::ranges::copy(bytes, array->data<uint8_t>());
    array->size = int(bytes.size());
    return kroslot::object(array);
}

void sendToMIDIIn(LanguageEntry& entry, int32_t source, const MidiMessage& message)
{
    const KroClass* receiver = getsym("MIDIIn")->classobj;
    if (!receiver)
        return;
    std::vector<kroslot> slots{kroslot::object(receiver), kroslot::integer(source)};
    for (const int number : message.numbers)
        slots.push_back(kroslot::integer(number));
    if (!message.bytes.empty())
        slots.push_back(newInt8Array(entry.globals(), message.bytes));
    entry.sendSlots(getsym(message.selector), slots);
}

double elapsedTimeOf(uint64_t nanos)
{
    return (double(nanos) - double(gHostStartNanos)) * secondsPerNano;
}

} // namespace

MidiReceiver::MidiReceiver(std::shared_ptr<MidiPorts> ports, std::shared_ptr<MidiInbox> inbox,
                           std::shared_ptr<QZ_SyncCondition> arrived)
    : mPorts(std::move(ports)),
      mInbox(std::move(inbox)),
      mArrived(std::move(arrived)),
      mThread([this](std::stop_token stop) { run(stop); })
{
}

MidiReceiver::~MidiReceiver()
{
    mThread.request_stop();
    mArrived->Signal();
}

void MidiReceiver::run(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        if (std::optional<MidiPacket> packet = mInbox->take())
            deliver(std::move(*packet), stop);
        else
            mArrived->WaitOnce();
    }
}

void MidiReceiver::deliver(MidiPacket packet, const std::stop_token& stop)
{
    const int32_t source = packet.source != 0 ? packet.source : mPorts->senderOf(packet.port);
    const std::vector<MidiMessage> messages = mParsers[{packet.port, source}].parse(packet.bytes);
    if (messages.empty())
        return;
    const auto sendAll = [&](LanguageEntry& entry) {
        entry.stampTime(elapsedTimeOf(packet.nanos));
        for (const MidiMessage& message : messages) {
            if (mIsOpen)
                sendToMIDIIn(entry, source, message);
        }
    };
    enterLanguageNow(OSAccess::Denied, sendAll, stop);
}
