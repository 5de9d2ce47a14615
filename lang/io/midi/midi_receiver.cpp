#include "lang/io/midi/midi_receiver.h"

#include "lang/runtime/interpreter/entry.h"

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

// False when no packet was waiting.
bool deliverPacket(MidiReceiver::Connection& connection, const std::stop_token& stop)
{
    const std::optional<MidiBytes> packet = connection.inbox->take();
    if (!packet)
        return false;
    const std::vector<MidiMessage> messages = connection.parser.parse(*packet);
    const auto sendAll = [&](LanguageEntry& entry) {
        for (const MidiMessage& message : messages) {
            if (connection.isOpen)
                sendToMIDIIn(entry, connection.source, message);
        }
    };
    if (!messages.empty())
        enterLanguageNow(OSAccess::Denied, sendAll, stop);
    return true;
}

} // namespace

MidiReceiver::MidiReceiver() : mThread([this](std::stop_token stop) { run(stop); }) {}

MidiReceiver::~MidiReceiver()
{
    mThread.request_stop();
    mArrived->Signal();
}

std::shared_ptr<MidiReceiver::Connection> MidiReceiver::add(int32_t source)
{
    const std::lock_guard lock(mMutex);
    return mConnections.emplace_back(new Connection{source, std::make_shared<MidiInbox>(mArrived)});
}

void MidiReceiver::remove(const std::shared_ptr<Connection>& connection)
{
    connection->isOpen = false;
    const std::lock_guard lock(mMutex);
    std::erase(mConnections, connection);
}

std::vector<std::shared_ptr<MidiReceiver::Connection>> MidiReceiver::connections()
{
    const std::lock_guard lock(mMutex);
    return mConnections;
}

// The connections take turns, so that a flood from one cannot shut the others out.
void MidiReceiver::run(const std::stop_token& stop)
{
    while (!stop.stop_requested()) {
        bool delivered = false;
        for (const auto& connection : connections())
            delivered |= deliverPacket(*connection, stop);
        if (!delivered)
            mArrived->WaitOnce();
    }
}
