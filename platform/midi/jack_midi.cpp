// MIDI over JACK. Each output port has a queue that the process callback empties: every message whose frame
// falls in the cycle is written at that frame, a late one at the first free frame, and what the port's buffer
// cannot take waits for the next cycle. Input is stamped with the time of its own frame.
//
// The input ports and the output ports belong to two clients. A device that is connected both ways to one
// client makes a loop, and JACK carries one direction of a loop a period late.
#include "foundation/memory/lasting.h"
#include "platform/audio/signal_shield.h"
#include "platform/host_clock.h"
#include "platform/jack_client.h"
#include "platform/midi/jack_output_queue.h"
#include "platform/midi/midi_system.h"
#include "platform/stable_id.h"
#include "platform/unseen_handover.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// The sound server's client has the program's name.
constexpr const char* kInputClientName = "Quzari MIDI in";
constexpr const char* kOutputClientName = "Quzari MIDI out";

constexpr size_t kQueueBytes = 1 << 16;
// How often the offset between JACK's clock and the host's is measured again.
constexpr uint64_t kOffsetIntervalNanos = 1'000'000'000;

// Clients of a JACK server that has gone. libjack frees those itself, at a moment that we do not learn, so
// they can never be closed. Nor can the flag that their ends set, since the second client may be told of
// the end only after the first.
struct Abandoned {
    std::mutex mutex;
    std::vector<jack_client_t*> clients;
    std::vector<std::unique_ptr<std::atomic<bool>>> lossFlags;
};

// Where a cycle lies on JACK's clock, read once so that all the frames and times of one callback agree.
struct CycleTimes {
    jack_nframes_t first = 0, frames = 0;
    double begin = 0, end = 0; // microseconds

    // From the cycle's first frame, so negative for a time before it.
    int32_t framesTo(jack_time_t micros) const
    {
        const double ahead = std::round((double(micros) - begin) * frames / (end - begin));
        return int32_t(std::clamp(ahead, double(INT32_MIN), double(INT32_MAX)));
    }

    jack_time_t timeOf(jack_nframes_t frameInCycle) const
    {
        return jack_time_t(begin + (end - begin) * frameInCycle / frames);
    }
};

// The cycles of one client, as its process callback sees them. When a cycle starts late JACK begins its clock
// again at that late start, but keeps the end that it foresaw, which may then lie before the start, and goes
// on from there in the cycles after. So a cycle is taken to begin where the one before it ended; one that
// follows none of ours and has no length by JACK's clock lasts its nominal period.
class CycleClock {
public:
    CycleTimes next(jack_client_t* client, jack_nframes_t frames, jack_nframes_t sampleRate)
    {
        const double nominal = 1e6 * frames / sampleRate;
        CycleTimes cycle{.frames = std::max<jack_nframes_t>(frames, 1)};
        jack_time_t begin, end;
        float periodMicros;
        if (jack_get_cycle_times(client, &cycle.first, &begin, &end, &periodMicros) == 0) {
            cycle.begin = double(begin);
            cycle.end = double(end);
        } else {
            cycle.first = jack_last_frame_time(client);
            cycle.begin = double(jack_get_time());
            cycle.end = cycle.begin + nominal;
        }
        if (mLast.frames != 0 && cycle.first == mLast.first + mLast.frames)
            cycle.begin = mLast.end;
        if (cycle.end <= cycle.begin)
            cycle.begin = cycle.end - nominal;
        mLast = cycle;
        return cycle;
    }

private:
    CycleTimes mLast;
};

MidiEndpoint endpointNamed(const std::string& portName)
{
    const size_t colon = portName.find(':');
    return {.id = stableId(portName),
            .device = portName.substr(0, colon),
            .name = colon == portName.npos ? portName : portName.substr(colon + 1)};
}

using PortList = std::unique_ptr<const char*[], void (*)(void*)>;

std::vector<std::string> namesIn(PortList list)
{
    std::vector<std::string> names;
    while (list && list[names.size()])
        names.emplace_back(list[names.size()]);
    return names;
}

class JackMidiPorts final : public MidiPorts {
public:
    // The client of the output ports is made only when there are some.
    JackMidiPorts(int numInputs, int numOutputs, std::shared_ptr<MidiInbox> inbox) : mInbox(std::move(inbox))
    {
        mJack = connect(kInputClientName);
        mHostMinusJackNanos = measureHostMinusJackNanos();
        mSampleRate = std::max<jack_nframes_t>(1, jack_get_sample_rate(mJack.get()));
        notePeriod(jack_get_buffer_size(mJack.get()), this);
        jack_set_buffer_size_callback(mJack.get(), notePeriod, this);
        addPorts(mJack.get(), numInputs, JackPortIsInput, mInputs);
        mSenders.resize(mInputs.size());
        jack_set_port_connect_callback(mJack.get(), noteConnection, this);
        if (numOutputs > 0 && !mPortFailure) {
            mOutputJack = connect(kOutputClientName);
            addPorts(mOutputJack.get(), numOutputs, JackPortIsOutput, mOutputs);
            for (size_t i = 0; i < mOutputs.size(); ++i)
                mQueues.push_back(std::make_unique<JackOutputQueue>(kQueueBytes));
            activate<&JackMidiPorts::sendDue>(mOutputJack.get());
        }
        activate<&JackMidiPorts::receive>(mJack.get());
    }

    ~JackMidiPorts() override
    {
        if (!*mIsLost)
            return;
        Abandoned& abandoned = lasting<Abandoned>();
        const std::lock_guard lock(abandoned.mutex);
        abandoned.lossFlags.push_back(std::move(mIsLost));
        for (OwnedJackClient* client : {&mJack, &mOutputJack})
            abandoned.clients.push_back(client->release());
    }

    int numInputs() const override { return int(mInputs.size()); }
    int numOutputs() const override { return int(mOutputs.size()); }
    std::optional<MidiPortFailure> portFailure() const override { return mPortFailure; }

    std::vector<MidiEndpoint> sources() const override { return endpoints(JackPortIsOutput); }
    std::vector<MidiEndpoint> destinations() const override { return endpoints(JackPortIsInput); }

    bool connectSource(int input, int32_t source) override
    {
        const std::optional<std::string> name = portWithId(source, JackPortIsOutput);
        const bool isConnected =
            name && isDone(jack_connect(mJack.get(), name->c_str(), ownName(mInputs[input])));
        mConnectionsChanged = true;
        return isConnected;
    }

    bool disconnectSource(int input, int32_t source) override
    {
        const std::optional<std::string> name = portWithId(source, JackPortIsOutput);
        if (name)
            jack_disconnect(mJack.get(), name->c_str(), ownName(mInputs[input]));
        mConnectionsChanged = true;
        return name.has_value();
    }

    bool connectDestination(int output, int32_t destination) override
    {
        const std::optional<std::string> name = portWithId(destination, JackPortIsInput);
        return name && isDone(jack_connect(mOutputJack.get(), ownName(mOutputs[output]), name->c_str()));
    }

    int32_t senderOf(int input) override
    {
        if (!*mIsLost && mConnectionsChanged.exchange(false)) {
            for (size_t i = 0; i < mInputs.size(); ++i) {
                const std::vector<std::string> connected =
                    namesIn(PortList(jack_port_get_all_connections(mJack.get(), mInputs[i]), jack_free));
                mSenders[i] = stableId(connected.size() == 1 ? connected.front() : ownName(mInputs[i]));
            }
        }
        return mSenders.at(size_t(input));
    }

    uint64_t leadNanos() const override { return mPeriodNanos; }

    bool schedule(int output, uint64_t nanos, std::span<const uint8_t> message) override
    {
        if (*mIsLost)
            return true;
        // A time that has passed becomes now, so that it goes out at the next frame, ahead of what was handed
        // over for later.
        const int64_t micros = (int64_t(nanos) - mHostMinusJackNanos) / kNanosPerJackMicro;
        return mQueues[size_t(output)]->hand(
            std::max(jack_time_t(std::max<int64_t>(micros, 0)), jack_get_time()), message);
    }

    bool isIdle() const override
    {
        return *mIsLost || std::ranges::all_of(mQueues, [](const auto& queue) { return queue->isIdle(); });
    }

    bool isLost() const override { return *mIsLost; }

private:
    // Other programs find the ports by the client's name. A client of another run of the program keeps it,
    // and this one takes a number in the end.
    static OwnedJackClient connect(const char* name)
    {
        jack_status_t status{};
        OwnedJackClient client = connectToJackUnderItsName(name, &status);
        if (!client)
            throw MidiFailure{int(status)};
        return client;
    }

    // Named "in0", "out0" and on. The first that JACK refuses ends the list.
    void addPorts(jack_client_t* client, int count, JackPortFlags direction, std::vector<jack_port_t*>& ports)
    {
        const bool isOutput = direction == JackPortIsOutput;
        for (int i = 0; i < count; ++i) {
            const std::string name = (isOutput ? "out" : "in") + std::to_string(i);
            jack_port_t* port =
                jack_port_register(client, name.c_str(), JACK_DEFAULT_MIDI_TYPE, direction, 0);
            if (!port) {
                mPortFailure = MidiPortFailure{.isOutput = isOutput, .name = name, .code = int(JackFailure)};
                return;
            }
            ports.push_back(port);
        }
    }

    template <void (JackMidiPorts::*cycle)(jack_nframes_t)>
    void activate(jack_client_t* client)
    {
        jack_on_shutdown(client, noteLoss, mIsLost.get());
        jack_set_thread_init_callback(
            client, [](void*) { blockHandledSignals(); }, nullptr);
        setProcessCallback<process<cycle>>(client, this);
        if (jack_activate(client) != 0)
            throw MidiFailure{int(JackFailure)};
    }

    template <void (JackMidiPorts::*cycle)(jack_nframes_t)>
    static int process(jack_nframes_t frames, void* self)
    {
        // JACK orders the clients of a cycle, and so their use of the port buffers, by its own means.
        const UnseenHandover handover;
        (static_cast<JackMidiPorts*>(self)->*cycle)(frames);
        return 0;
    }

    bool isMine(const std::string& name) const
    {
        jack_port_t* port = jack_port_by_name(mJack.get(), name.c_str());
        return !port || jack_port_is_mine(mJack.get(), port)
               || (mOutputJack && jack_port_is_mine(mOutputJack.get(), port));
    }

    static const char* ownName(jack_port_t* port) { return jack_port_name(port); }
    static bool isDone(int result) { return result == 0 || result == EEXIST; }

    // The ports of the other clients that send, or receive, MIDI.
    std::vector<std::string> portsOf(JackPortFlags direction) const
    {
        if (*mIsLost)
            return {};
        std::vector<std::string> names = namesIn(
            PortList(jack_get_ports(mJack.get(), nullptr, JACK_DEFAULT_MIDI_TYPE, direction), jack_free));
        std::erase_if(names, [this](const std::string& name) { return isMine(name); });
        return names;
    }

    std::vector<MidiEndpoint> endpoints(JackPortFlags direction) const
    {
        std::vector<MidiEndpoint> endpoints;
        for (const std::string& name : portsOf(direction))
            endpoints.push_back(endpointNamed(name));
        return endpoints;
    }

    std::optional<std::string> portWithId(int32_t id, JackPortFlags direction) const
    {
        for (std::string& name : portsOf(direction)) {
            if (stableId(name) == id)
                return std::move(name);
        }
        return std::nullopt;
    }

    static int notePeriod(jack_nframes_t frames, void* self)
    {
        auto& ports = *static_cast<JackMidiPorts*>(self);
        ports.mPeriodNanos = uint64_t(frames) * 1'000'000'000 / ports.mSampleRate;
        return 0;
    }

    static void noteLoss(void* isLost) { *static_cast<std::atomic<bool>*>(isLost) = true; }

    static void noteConnection(jack_port_id_t, jack_port_id_t, int, void* self)
    {
        static_cast<JackMidiPorts*>(self)->mConnectionsChanged = true;
    }

    // The input client runs while there are any ports, and so keeps the offset between the two clocks, which
    // drift apart, up to date for both directions.
    void receive(jack_nframes_t frames)
    {
        if (const uint64_t now = hostNanos(); now >= mNextOffsetNanos) {
            mNextOffsetNanos = now + kOffsetIntervalNanos;
            mHostMinusJackNanos = measureHostMinusJackNanos();
        }
        if (!mInbox)
            return;
        const CycleTimes cycle = mInputCycles.next(mJack.get(), frames, mSampleRate);
        const int64_t offset = mHostMinusJackNanos;
        jack_midi_event_t event;
        for (size_t port = 0; port < mInputs.size(); ++port) {
            void* buffer = jack_port_get_buffer(mInputs[port], frames);
            for (uint32_t i = 0; jack_midi_event_get(&event, buffer, i) == 0; ++i) {
                const auto micros = int64_t(cycle.timeOf(event.time));
                mInbox->put(int(port), 0, uint64_t(micros * kNanosPerJackMicro + offset),
                            {event.buffer, event.size});
            }
        }
    }

    void sendDue(jack_nframes_t frames)
    {
        const CycleTimes cycle = mOutputCycles.next(mOutputJack.get(), frames, mSampleRate);
        const auto aheadOf = [&cycle](jack_time_t micros) { return cycle.framesTo(micros); };
        for (size_t port = 0; port < mOutputs.size(); ++port) {
            void* buffer = jack_port_get_buffer(mOutputs[port], frames);
            jack_midi_clear_buffer(buffer);
            mQueues[port]->writeDue(buffer, frames, aheadOf);
        }
    }

    const std::shared_ptr<MidiInbox> mInbox;
    std::vector<jack_port_t*> mInputs, mOutputs;
    std::optional<MidiPortFailure> mPortFailure;
    std::vector<std::unique_ptr<JackOutputQueue>> mQueues;
    jack_nframes_t mSampleRate = 1;
    std::atomic<uint64_t> mPeriodNanos = 0;
    std::atomic<int64_t> mHostMinusJackNanos = 0; // JACK's clock may be read once a client is open
    uint64_t mNextOffsetNanos = 0;                // the input client's callback's
    CycleClock mInputCycles, mOutputCycles;       // each of its client's callback
    std::vector<int32_t> mSenders;                // the inbox reader's
    std::atomic<bool> mConnectionsChanged = true;
    std::unique_ptr<std::atomic<bool>> mIsLost = std::make_unique<std::atomic<bool>>(false);
    // Last, so that the callbacks end before anything else goes. The first holds the input ports.
    OwnedJackClient mOutputJack{nullptr, nullptr};
    OwnedJackClient mJack{nullptr, nullptr};
};

} // namespace

std::shared_ptr<MidiPorts> openJackMidiPorts(int numInputs, int numOutputs, std::shared_ptr<MidiInbox> inbox)
{
    return std::make_shared<JackMidiPorts>(numInputs, numOutputs, std::move(inbox));
}
