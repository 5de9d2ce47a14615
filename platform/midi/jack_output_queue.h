// What waits to go out of one JACK MIDI output port. The sending thread hands each message over through a
// ring, with the time on JACK's clock that it is for; the process callback takes what the ring holds into a
// store of its own and writes what is due in each cycle in order of time, and the messages of one time in
// the order handed over. So a message handed over late goes out at the next frame, even past one handed
// over before it for later. What the port's buffer cannot take waits for the next cycle.
#pragma once

#include "platform/unseen_handover.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <memory>
#include <span>
#include <vector>

class JackOutputQueue {
public:
    // Room for `bytes` of messages and their stamps in the ring, and as much again in the store.
    explicit JackOutputQueue(size_t bytes)
        : mRing(jack_ringbuffer_create(bytes), jack_ringbuffer_free), mHeldBytes(bytes)
    {
        mHeld.reserve(bytes);
        mDue.reserve(bytes / (sizeof(Stamp) + 1));
    }

    // The sending thread's. False, with nothing done, while the ring has no room for the message.
    bool hand(jack_time_t micros, std::span<const uint8_t> message)
    {
        const UnseenHandover handover;
        if (jack_ringbuffer_write_space(mRing.get()) < sizeof(Stamp) + message.size())
            return false;
        const Stamp stamp{.micros = micros, .size = uint32_t(message.size())};
        // One write, so that the callback never sees a stamp without its bytes.
        mRecord.resize(sizeof(Stamp) + message.size());
        std::memcpy(mRecord.data(), &stamp, sizeof(Stamp));
        std::ranges::copy(message, mRecord.begin() + sizeof(Stamp));
        jack_ringbuffer_write(mRing.get(), reinterpret_cast<const char*>(mRecord.data()), mRecord.size());
        ++mNumHanded;
        return true;
    }

    // The sending thread's: whether all that it handed over has gone.
    bool isIdle() const { return mNumGone.load(std::memory_order_acquire) == mNumHanded; }

    // The process callback's, with a buffer that it has cleared: `aheadOf` gives the frames from the cycle's
    // start to a time on JACK's clock. A message too long for any buffer is dropped.
    template <class AheadOf>
    void writeDue(void* buffer, jack_nframes_t frames, AheadOf aheadOf)
    {
        take();
        mDue.clear();
        for (size_t at = 0; at < mHeld.size(); at += sizeof(Stamp) + stampAt(at).size) {
            const Stamp stamp = stampAt(at);
            if (const int32_t ahead = aheadOf(stamp.micros); ahead < int32_t(frames))
                mDue.push_back({.micros = stamp.micros, .at = uint32_t(at), .ahead = ahead});
        }
        std::ranges::sort(mDue, [](const Due& a, const Due& b) {
            return a.micros != b.micros ? a.micros < b.micros : a.at < b.at;
        });
        const size_t numGone = write(buffer);
        if (numGone == 0)
            return;
        drop(numGone);
        mNumGone.fetch_add(numGone, std::memory_order_release);
    }

private:
    struct Stamp {
        jack_time_t micros;
        uint32_t size;
    };
    struct Due {
        jack_time_t micros;
        uint32_t at; // in the store
        int32_t ahead;
    };

    Stamp stampAt(size_t at) const
    {
        Stamp stamp;
        std::memcpy(&stamp, mHeld.data() + at, sizeof(Stamp));
        return stamp;
    }

    // All that the store has room for; it stays in the order handed over.
    void take()
    {
        Stamp stamp;
        while (jack_ringbuffer_peek(mRing.get(), reinterpret_cast<char*>(&stamp), sizeof(Stamp))
                   == sizeof(Stamp)
               && mHeld.size() + sizeof(Stamp) + stamp.size <= mHeldBytes) {
            const size_t at = mHeld.size();
            mHeld.resize(at + sizeof(Stamp) + stamp.size);
            jack_ringbuffer_read(mRing.get(), reinterpret_cast<char*>(mHeld.data() + at),
                                 sizeof(Stamp) + stamp.size);
        }
    }

    // Writes the due messages in order until the buffer is full, and answers how many went.
    size_t write(void* buffer)
    {
        jack_nframes_t lastFrame = 0;
        for (size_t i = 0; i < mDue.size(); ++i) {
            const Due& due = mDue[i];
            const uint32_t size = stampAt(due.at).size;
            const jack_nframes_t frame = std::max(jack_nframes_t(std::max(due.ahead, 0)), lastFrame);
            jack_midi_data_t* place = jack_midi_event_reserve(buffer, frame, size);
            if (!place && jack_midi_get_event_count(buffer) != 0)
                return i;
            if (place)
                std::memcpy(place, mHeld.data() + due.at + sizeof(Stamp), size);
            lastFrame = frame;
        }
        return mDue.size();
    }

    // Takes the first `count` due messages out of the store, keeping the order of the rest.
    void drop(size_t count)
    {
        const auto gone = mDue.begin() + std::ptrdiff_t(count);
        std::sort(mDue.begin(), gone, [](const Due& a, const Due& b) { return a.at < b.at; });
        size_t kept = 0;
        auto next = mDue.begin();
        for (size_t at = 0; at < mHeld.size();) {
            const size_t length = sizeof(Stamp) + stampAt(at).size;
            if (next != gone && next->at == at) {
                ++next;
            } else {
                std::memmove(mHeld.data() + kept, mHeld.data() + at, length);
                kept += length;
            }
            at += length;
        }
        mHeld.resize(kept);
    }

    const std::unique_ptr<jack_ringbuffer_t, void (*)(jack_ringbuffer_t*)> mRing;
    std::vector<uint8_t> mRecord; // the sending thread's
    uint64_t mNumHanded = 0;      // the sending thread's
    // The callback's: stamps, each followed by its message, within room that it has from the start.
    const size_t mHeldBytes;
    std::vector<uint8_t> mHeld;
    std::vector<Due> mDue; // the callback's
    std::atomic<uint64_t> mNumGone = 0;
};
