// MIDI over the ALSA sequencer. Output goes through a queue of our own with real-time stamps, which the
// sequencer keeps in order of time and, for one time, in the order given. A thread of our own reads input.
// The sequencer's handle is not safe between threads, so every call on it holds one lock.
#include "platform/host_clock.h"
#include "platform/midi/midi_system.h"
#include "platform/stable_id.h"

#include <alsa/asoundlib.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kClientName = "Quzari";

constexpr int64_t kNanosPerSecond = 1'000'000'000;
// The sequencer sorts what it holds, so messages may be handed over well before their time.
constexpr uint64_t kLeadNanos = 200'000'000;
// The sequencer's pool of events for our output, which holds a long system-exclusive message.
constexpr size_t kOutputPool = 2000;
constexpr size_t kOutputBufferBytes = 1 << 16;
// An event is read whole, so the input buffer holds the longest system-exclusive message that another
// program may send at once.
constexpr size_t kInputBufferBytes = 1 << 16;
// Only short messages pass through the coders. System-exclusive ones go round them in both
// directions, so this need not cover their length.
constexpr size_t kLongestDecodedMessage = 16;

// A port may lead to a cable, which carries three bytes in a millisecond and loses what overruns its
// buffer of 4 KB. So a burst beyond that is spread out in time rather than sent at once.
constexpr int64_t kCableNanosPerByte = 1'000'000 / 3;
// 4096 x 333333 ns, or about 1.37 s: the time that a full buffer takes to drain.
constexpr int64_t kCableBufferNanos = 4096 * kCableNanosPerByte;

// Capabilities say what other clients may do with a port. A source is thus a port that can be
// read, and so is an output port of our own. The SUBS bit additionally lets it be connected.
constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

// An endpoint together with the client and port numbers that ALSA calls need, which its id alone
// does not give.
struct Endpoint {
    MidiEndpoint endpoint;
    snd_seq_addr_t address;
};

// Holds one of ALSA's info blocks for the length of a scope. It cannot be copied, since two owners
// would free the same block.
template <class Info, int (*Make)(Info**), void (*Free)(Info*)>
struct Owned {
    Owned() { Make(&info); }
    ~Owned() { Free(info); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Info* info = nullptr;
};

using ClientInfo = Owned<snd_seq_client_info_t, snd_seq_client_info_malloc, snd_seq_client_info_free>;
using PortInfo = Owned<snd_seq_port_info_t, snd_seq_port_info_malloc, snd_seq_port_info_free>;
using QueueStatus = Owned<snd_seq_queue_status_t, snd_seq_queue_status_malloc, snd_seq_queue_status_free>;

using OwnedSequencer = std::unique_ptr<snd_seq_t, int (*)(snd_seq_t*)>;
using OwnedCoder = std::unique_ptr<snd_midi_event_t, void (*)(snd_midi_event_t*)>;

// Throws instead of returning null. The coders are made while the members are initialised, so the
// sequencer, a member declared earlier, is closed as the constructor unwinds.
OwnedCoder newCoder()
{
    snd_midi_event_t* coder = nullptr;
    if (snd_midi_event_new(kLongestDecodedMessage, &coder) < 0)
        throw MidiFailure{-ENOMEM};
    return {coder, snd_midi_event_free};
}

struct OwnedDescriptor {
    ~OwnedDescriptor() { close(fd); }
    const int fd;
};

void ignoreError(const char*, int, const char*, int, const char*, ...) {}

// Ids are made from this form of name. Whatever computes one must use it, or the id of an incoming
// packet would not match the one that sources() lists.
std::string endpointName(const char* device, const char* port)
{
    return std::string(device) + ":" + port;
}

// Joins callers that list and connect ports, a thread that sends through schedule(), and the
// reader that passes input to the inbox. They share the sequencer under mMutex, while each coder
// belongs to one side and needs no lock. The constructor takes no lock because the reader starts
// only at its end.
class AlsaMidiPorts final : public MidiPorts {
public:
    AlsaMidiPorts(OwnedSequencer sequencer, int numInputs, int numOutputs, std::shared_ptr<MidiInbox> inbox)
        : mOwnedSequencer(std::move(sequencer)), mInbox(std::move(inbox))
    {
        snd_seq_set_client_name(mSequencer, kClientName);
        snd_seq_set_client_pool_output(mSequencer, kOutputPool);
        snd_seq_set_output_buffer_size(mSequencer, kOutputBufferBytes);
        snd_seq_set_input_buffer_size(mSequencer, kInputBufferBytes);
        mClient = snd_seq_client_id(mSequencer);
        addPorts(numInputs, false, mInputs);
        // A refused port is recorded for portFailure() and not thrown, and the ports made before
        // it stay usable. After a refused input no outputs are tried.
        if (!mPortFailure)
            addPorts(numOutputs, true, mOutputs);
        mQueue = snd_seq_alloc_named_queue(mSequencer, kClientName);
        if (mQueue < 0)
            throw MidiFailure{mQueue};
        snd_seq_start_queue(mSequencer, mQueue, nullptr);
        // Starting a queue only puts an event into the output buffer, and this sends it. Messages
        // are later sent directly, past that buffer, so without this the queue's clock would stand
        // still.
        snd_seq_drain_output(mSequencer);
        // Every message is read whole, with its status.
        snd_midi_event_no_status(mDecoder.get(), 1);
        // Started last, since the reader uses the ports, the decoder and the sequencer at once.
        mReader = std::jthread([this](std::stop_token stop) { read(stop); });
    }

    ~AlsaMidiPorts() override
    {
        // The reader waits in poll() without a timeout, so the stop flag alone would not wake it.
        // The flag is set before the write, so that the loop finds it when poll() returns. Nothing
        // reads the eventfd, so it stays readable and the wake-up cannot be missed.
        mReader.request_stop();
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(mWake.fd, &one, sizeof one);
        mReader.join();
    }

    int numInputs() const override { return int(mInputs.size()); }
    int numOutputs() const override { return int(mOutputs.size()); }
    std::optional<MidiPortFailure> portFailure() const override { return mPortFailure; }

    std::vector<MidiEndpoint> sources() const override { return plain(endpoints(kReadable)); }
    std::vector<MidiEndpoint> destinations() const override { return plain(endpoints(kWritable)); }

    bool connectSource(int input, int32_t source) override
    {
        // The lookup takes mMutex itself, so it must be finished before the lock below. The mutex
        // is not recursive, and the other order would deadlock.
        const std::optional<snd_seq_addr_t> address = addressOf(source, kReadable);
        const std::lock_guard lock(mMutex);
        return address
               && isDone(
                   snd_seq_connect_from(mSequencer, mInputs[size_t(input)], address->client, address->port));
    }

    bool disconnectSource(int input, int32_t source) override
    {
        const std::optional<snd_seq_addr_t> address = addressOf(source, kReadable);
        const std::lock_guard lock(mMutex);
        if (address)
            snd_seq_disconnect_from(mSequencer, mInputs[size_t(input)], address->client, address->port);
        // Tells whether the source exists, not whether it was connected.
        return address.has_value();
    }

    bool connectDestination(int output, int32_t destination) override
    {
        const std::optional<snd_seq_addr_t> address = addressOf(destination, kWritable);
        const std::lock_guard lock(mMutex);
        return address
               && isDone(
                   snd_seq_connect_to(mSequencer, mOutputs[size_t(output)], address->client, address->port));
    }

    // Every packet names its source here.
    int32_t senderOf(int input) override
    {
        // Names the input port itself, whatever is connected to it; deliver() gives the real
        // source with each packet.
        return stableId(endpointName(kClientName, ("in" + std::to_string(input)).c_str()));
    }

    uint64_t leadNanos() const override { return kLeadNanos; }

    // Needs a message of at least one byte. False means that the sequencer's pool is full and the
    // message was not taken, so it may be offered again. True also covers a message that makes no
    // event and is dropped.
    bool schedule(int output, uint64_t nanos, std::span<const uint8_t> message) override
    {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        if (message.front() == 0xF0) {
            // The event only points to the caller's bytes, which must stay in place until the
            // direct output below has copied them.
            snd_seq_ev_set_sysex(&event, message.size(), const_cast<uint8_t*>(message.data()));
        } else {
            // Clears any running status or unfinished message left by the call before, which could
            // otherwise change how these bytes are read.
            snd_midi_event_reset_encode(mEncoder.get());
            snd_midi_event_encode(mEncoder.get(), message.data(), long(message.size()), &event);
            // The bytes do not make up a whole message. Offering them again would not help, so
            // they count as done.
            if (event.type == SND_SEQ_EVENT_NONE)
                return true;
        }
        snd_seq_ev_set_source(&event, mOutputs[size_t(output)]);
        // Addresses the event to whatever is connected to the port, so a port without connections
        // sends to nobody.
        snd_seq_ev_set_subs(&event);
        const std::lock_guard lock(mMutex);
        // Moves the time from the host's clock to the queue's, which started later. With the queue
        // at 5 s and the host at 105 s, a message for 105.1 s goes at 5.1 s. Both clocks are read
        // for each message, so their drift does not add up. Below zero it is held at 0, as the
        // fields of the stamp are unsigned.
        const int64_t queueNanos =
            std::max<int64_t>(0, queueTime() + paced(nanos, message.size()) - int64_t(hostNanos()));
        const snd_seq_real_time_t time{.tv_sec = unsigned(queueNanos / kNanosPerSecond),
                                       .tv_nsec = unsigned(queueNanos % kNanosPerSecond)};
        snd_seq_ev_schedule_real(&event, mQueue, 0, &time);
        if (snd_seq_event_output_direct(mSequencer, &event) == -EAGAIN) {
            // paced() has already counted these bytes. Undoing that keeps a message that is
            // offered again from being counted twice.
            mCableFreeAt = mCableFreeBefore;
            return false;
        }
        return true;
    }

    bool isIdle() const override
    {
        const std::lock_guard lock(mMutex);
        const QueueStatus status;
        // A status that cannot be read counts as idle, so that waiting for the queue to empty can
        // end.
        return snd_seq_get_queue_status(mSequencer, mQueue, status.info) < 0
               || snd_seq_queue_status_get_events(status.info) == 0;
    }

    bool isLost() const override { return false; }

private:
    // Named "in0", "out0" and on. The first that the sequencer refuses ends the list.
    void addPorts(int count, bool isOutput, std::vector<int>& ports)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = (isOutput ? "out" : "in") + std::to_string(i);
            // The capabilities look swapped because they are seen from the other clients: they
            // read from our outputs and write to our inputs.
            const int port =
                snd_seq_create_simple_port(mSequencer, name.c_str(), isOutput ? kReadable : kWritable,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
            if (port < 0) {
                mPortFailure = MidiPortFailure{.isOutput = isOutput, .name = name, .code = port};
                return;
            }
            ports.push_back(port);
        }
    }

    // The sequencer answers -EBUSY for a connection that exists already, so connecting twice
    // counts as success.
    static bool isDone(int result) { return result == 0 || result == -EBUSY; }

    static std::vector<MidiEndpoint> plain(std::vector<Endpoint> endpoints)
    {
        std::vector<MidiEndpoint> plain;
        for (Endpoint& endpoint : endpoints)
            plain.push_back(std::move(endpoint.endpoint));
        return plain;
    }

    // The ports of the other clients with those capabilities, leaving out the sequencer's own.
    std::vector<Endpoint> endpoints(unsigned capabilities) const
    {
        const std::lock_guard lock(mMutex);
        std::vector<Endpoint> endpoints;
        const ClientInfo client;
        const PortInfo port;
        // The info block doubles as the query's cursor. -1 puts it before the first client, and
        // each query moves it on to the next; the ports below work the same way.
        snd_seq_client_info_set_client(client.info, -1);
        while (snd_seq_query_next_client(mSequencer, client.info) >= 0) {
            const int id = snd_seq_client_info_get_client(client.info);
            if (id == mClient || id == SND_SEQ_CLIENT_SYSTEM)
                continue;
            snd_seq_port_info_set_client(port.info, id);
            snd_seq_port_info_set_port(port.info, -1);
            while (snd_seq_query_next_port(mSequencer, port.info) >= 0) {
                const unsigned has = snd_seq_port_info_get_capability(port.info);
                // Both the plain and the SUBS bit must be there, so a port that cannot be
                // connected is left out, as is one that asks not to be listed.
                if ((has & capabilities) != capabilities || (has & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
                    continue;
                const char* device = snd_seq_client_info_get_name(client.info);
                const char* name = snd_seq_port_info_get_name(port.info);
                // The id comes from names and not from the client number, which the sequencer may
                // give out differently next time. The address is copied because the next query
                // overwrites the block.
                endpoints.push_back({{stableId(endpointName(device, name)), device, name},
                                     *snd_seq_port_info_get_addr(port.info)});
            }
        }
        return endpoints;
    }

    // Lists the ports afresh on each call, so the address is current even if a device came back
    // under another number. Of ports that share an id, the first wins.
    std::optional<snd_seq_addr_t> addressOf(int32_t id, unsigned capabilities) const
    {
        for (const Endpoint& endpoint : endpoints(capabilities)) {
            if (endpoint.endpoint.id == id)
                return endpoint.address;
        }
        return std::nullopt;
    }

    // The queue's real time, under the lock.
    int64_t queueTime() const
    {
        const QueueStatus status;
        if (snd_seq_get_queue_status(mSequencer, mQueue, status.info) < 0)
            return 0;
        const snd_seq_real_time_t* time = snd_seq_queue_status_get_real_time(status.info);
        return int64_t(time->tv_sec) * kNanosPerSecond + time->tv_nsec;
    }

    // The host time at which a message of that size may go, under the lock.
    int64_t paced(uint64_t nanos, size_t size)
    {
        // A message starts when it is due, but not in the past, nor while more than 4096 bytes are
        // still ahead of it on the cable. Take three messages of 4096 bytes, all due now, on an
        // idle cable: the first two start at once, and the third about 1.37 s later. One reckoning
        // covers all outputs together.
        const int64_t start =
            std::max({int64_t(nanos), mCableFreeAt - kCableBufferNanos, int64_t(hostNanos())});
        mCableFreeBefore = mCableFreeAt;
        // On an idle cable the bytes begin at the start time; on a busy one they follow what is
        // already waiting.
        mCableFreeAt = std::max(mCableFreeAt, start) + int64_t(size) * kCableNanosPerByte;
        return start;
    }

    void read(const std::stop_token& stop)
    {
        // The first entry is the eventfd that the destructor writes to; the sequencer's own
        // descriptors follow it.
        std::vector<pollfd> waits(1, pollfd{.fd = mWake.fd, .events = POLLIN, .revents = 0});
        {
            const std::lock_guard lock(mMutex);
            waits.resize(1 + size_t(snd_seq_poll_descriptors_count(mSequencer, POLLIN)));
            snd_seq_poll_descriptors(mSequencer, waits.data() + 1, unsigned(waits.size() - 1), POLLIN);
        }
        while (!stop.stop_requested()) {
            // An interrupted wait returns -1 and simply goes round again.
            if (poll(waits.data(), waits.size(), -1) > 0)
                takeInput();
        }
    }

    void takeInput()
    {
        const std::lock_guard lock(mMutex);
        snd_seq_event_t* event = nullptr;
        // The handle is non-blocking, so an empty input gives a negative result and ends the loop.
        // The event lies in the sequencer's own buffer and lasts only until the next read, so it
        // is delivered at once.
        while (snd_seq_event_input(mSequencer, &event) >= 0 && event)
            deliver(*event);
    }

    void deliver(const snd_seq_event_t& event)
    {
        // mInputs holds ALSA port numbers, and the position in it is the input number that the
        // inbox expects.
        const auto input = std::ranges::find(mInputs, int(event.dest.port));
        if (!mInbox || input == mInputs.end())
            return;
        std::span<const uint8_t> bytes;
        uint8_t decoded[kLongestDecodedMessage];
        // The bytes are taken straight from the event. A long message can arrive as several such
        // events, and each is put into the inbox by itself.
        if (event.type == SND_SEQ_EVENT_SYSEX) {
            bytes = {static_cast<const uint8_t*>(event.data.ext.ptr), event.data.ext.len};
        } else {
            const long size = snd_midi_event_decode(mDecoder.get(), decoded, sizeof decoded, &event);
            // Events that are not MIDI, such as the notice that a port was connected, have no
            // bytes and end here.
            if (size <= 0)
                return;
            bytes = {decoded, size_t(size)};
        }
        // The stamp is the host time at which the event was read, not one carried by the event.
        mInbox->put(int(input - mInputs.begin()), sourceId(event.source), hostNanos(), bytes);
    }

    // Runs under the lock that takeInput() holds, and must not take it again. Each address is
    // looked up once and then remembered, which saves two queries per event.
    int32_t sourceId(snd_seq_addr_t address)
    {
        const auto key = std::pair(address.client, address.port);
        if (const auto known = mSourceIds.find(key); known != mSourceIds.end())
            return known->second;
        const ClientInfo client;
        const PortInfo port;
        if (snd_seq_get_any_client_info(mSequencer, address.client, client.info) < 0
            || snd_seq_get_any_port_info(mSequencer, address.client, address.port, port.info) < 0)
            return 0;
        return mSourceIds[key] = stableId(endpointName(snd_seq_client_info_get_name(client.info),
                                                       snd_seq_port_info_get_name(port.info)));
    }

    // Declared before the members that use the handle, so it is closed after them.
    const OwnedSequencer mOwnedSequencer;
    snd_seq_t* const mSequencer = mOwnedSequencer.get();
    const std::shared_ptr<MidiInbox> mInbox;
    // Mutable because const methods such as isIdle() and sources() use the sequencer too.
    mutable std::mutex mMutex;
    int mClient = 0;
    int mQueue = -1;
    std::vector<int> mInputs, mOutputs;
    std::optional<MidiPortFailure> mPortFailure;
    const OwnedCoder mEncoder = newCoder(); // the sending thread's
    const OwnedCoder mDecoder = newCoder(); // the reader's
    // The host time at which the cable will have carried all that was accepted, and its value
    // before the last message, for undoing that one. Both are used under the lock.
    int64_t mCableFreeAt = 0, mCableFreeBefore = 0;
    std::map<std::pair<int, int>, int32_t> mSourceIds; // the reader's
    const OwnedDescriptor mWake{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::jthread mReader;
};

} // namespace

// Null when the sequencer cannot be reached or opened. Once it is open, a failure to get a queue
// or a coder throws MidiFailure instead.
std::shared_ptr<MidiPorts> openAlsaMidiPorts(int numInputs, int numOutputs, std::shared_ptr<MidiInbox> inbox)
{
    // Asking first keeps ALSA's complaints off the terminal.
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        return nullptr;
    // The handler is global to the library, so this also silences its messages for other users of
    // ALSA in the program.
    snd_lib_error_set_handler(ignoreError);
    snd_seq_t* sequencer = nullptr;
    // Non-blocking mode is what makes a full pool answer -EAGAIN and an empty input end the
    // reader's loop. Otherwise either call could wait while holding the lock and stall the other
    // thread.
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        return nullptr;
    return std::make_shared<AlsaMidiPorts>(OwnedSequencer(sequencer, snd_seq_close), numInputs, numOutputs,
                                           std::move(inbox));
}
