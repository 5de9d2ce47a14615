// How a clock's beats relate to elapsed seconds: a straight line through a base point. The default is
// the identity.
#pragma once

class TempoMap {
public:
    TempoMap() = default;
    TempoMap(double tempo, double baseBeats, double baseSeconds)
        : mTempo(tempo), mBeatDur(1 / tempo), mBaseBeats(baseBeats), mBaseSeconds(baseSeconds)
    {
    }

    double tempo() const { return mTempo; }
    double beatDur() const { return mBeatDur; }
    double baseBeats() const { return mBaseBeats; }
    double baseSeconds() const { return mBaseSeconds; }

    double beatsToSecs(double beats) const { return (beats - mBaseBeats) * mBeatDur + mBaseSeconds; }
    double secsToBeats(double seconds) const { return (seconds - mBaseSeconds) * mTempo + mBaseBeats; }

private:
    double mTempo = 1;   // beats per second
    double mBeatDur = 1; // seconds per beat
    double mBaseBeats = 0;
    double mBaseSeconds = 0;
};
