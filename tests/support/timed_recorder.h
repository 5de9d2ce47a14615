// Records one JACK port from a client of its own, with the time at which JACK says each cycle began, so
// that the sample of a sound tells when it was heard. A driver that runs late on a busy machine loses
// samples against the clock, so sounds that keep to the clock lie fewer samples apart than they were
// meant to: only their times show whether they kept to it.
#pragma once

#include "platform/jack_client.h"
#include "platform/unseen_handover.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <vector>

namespace test {

class TimedRecorder {
public:
    // Records from the moment it is made, silence until the source is connected.
    TimedRecorder(const std::string& source, double seconds) : mSource(source)
    {
        if (!mClient)
            return;
        mSampleRate = jack_get_sample_rate(mClient.get());
        mSamples.resize(size_t(seconds * mSampleRate));
        mCycles.resize(mSamples.size());
        setProcessCallback<process>(mClient.get(), this);
        mPort = jack_port_register(mClient.get(), "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        mIsActive = mPort && jack_activate(mClient.get()) == 0;
        connect();
    }
    ~TimedRecorder()
    {
        if (mClient)
            jack_deactivate(mClient.get());
    }
    TimedRecorder(const TimedRecorder&) = delete;
    TimedRecorder& operator=(const TimedRecorder&) = delete;

    bool isConnected() const { return mIsConnected; }
    // Tries again, for a source that may not exist yet.
    bool connect()
    {
        if (mIsActive && !mIsConnected)
            mIsConnected = jack_connect(mClient.get(), mSource.c_str(), jack_port_name(mPort)) == 0;
        return mIsConnected;
    }
    bool isFull() const { return mRecorded.load(std::memory_order_acquire) == mSamples.size(); }
    std::span<const float> samples() const { return mSamples; }
    double sampleRate() const { return mSampleRate; }

    // How long after its cycle begins the source is heard, as the server says, in seconds.
    double playbackLatency() const
    {
        jack_latency_range_t frames{};
        if (jack_port_t* port = jack_port_by_name(mClient.get(), mSource.c_str()))
            jack_port_get_latency_range(port, JackPlaybackLatency, &frames);
        return frames.max / mSampleRate;
    }

    // JACK's clock goes at the rate of the hardware and not the monotonic clock's, which the system slews, so
    // the two part by a few microseconds a second.
    static double now() { return double(jack_get_time()) * 1e-6; }

    // In seconds on JACK's clock, for a sample of a full recording.
    double timeOf(double sample) const
    {
        const auto cycle = std::ranges::upper_bound(std::span(mCycles).first(mCycleCount), size_t(sample), {},
                                                    &Cycle::firstSample);
        const Cycle& start = cycle[-1];
        return double(start.beginMicros) * 1e-6 + (sample - double(start.firstSample)) / mSampleRate;
    }

private:
    struct Cycle {
        size_t firstSample;
        jack_time_t beginMicros;
    };

    static int process(jack_nframes_t frames, void* argument)
    {
        static_cast<TimedRecorder*>(argument)->take(frames);
        return 0;
    }

    void take(jack_nframes_t frames)
    {
        const size_t recorded = mRecorded.load(std::memory_order_relaxed);
        const size_t count = std::min<size_t>(frames, mSamples.size() - recorded);
        jack_nframes_t frameTime;
        jack_time_t begin, end;
        float period;
        if (count == 0 || jack_get_cycle_times(mClient.get(), &frameTime, &begin, &end, &period) != 0)
            return;
        {
            // JACK hands the port's buffer over from the client that wrote it by its own means, which
            // may be another thread of this program.
            const UnseenHandover handover;
            const auto* input = static_cast<const float*>(jack_port_get_buffer(mPort, frames));
            std::copy_n(input, count, mSamples.begin() + ptrdiff_t(recorded));
        }
        mCycles[mCycleCount++] = {recorded, begin};
        mRecorded.store(recorded + count, std::memory_order_release);
    }

    std::string mSource;
    double mSampleRate = 0;
    std::vector<float> mSamples;
    std::vector<Cycle> mCycles;
    size_t mCycleCount = 0; // written by the process callback, read once the recording is full
    std::atomic<size_t> mRecorded = 0;
    jack_port_t* mPort = nullptr;
    bool mIsActive = false, mIsConnected = false;
    const OwnedJackClient mClient = connectToJack("timed recorder");
};

} // namespace test
