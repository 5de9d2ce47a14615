// Envelope: gate, doneAction, then the envelope's array.
//
// It starts, from the level it has, whenever the gate opens. If it has a held level it stays there while
// the gate is open, and goes on to the segment behind that level as soon as the gate closes.

#include "plugins/common/generator.h"
#include "server/plugin_api/shared_formulas.h"

#include <optional>

namespace units {
namespace {

class Envelope {
    enum { gate, doneAction, head, segments = head + int(EnvelopeHead::size) };

public:
    static constexpr Shape shape{.inputs = atLeast(segments), .outputs = 1};

    explicit Envelope(const Ports& ports) : mLevel(ports.value(head + int(EnvelopeHead::initialLevel)))
    {
        const int given = (ports.inputCount() - segments) / EnvelopeSegment::size;
        mSegmentCount = std::clamp(toInt32(ports.value(head + int(EnvelopeHead::segmentCount))), 0, given);
        mHeldLevel = int(ports.index(head + int(EnvelopeHead::heldLevel), mSegmentCount + 1));
    }

    void prime(const Ports& ports) { *ports.output() = float(mLevel); }

    // At control rate the output is the level at the end of the block. An audio signal that it scales
    // glides there from the level before, and so follows the envelope without a block of delay.
    void next(const Ports& ports)
    {
        const Input gateInput = ports.input(gate);
        float* out = ports.output();
        // A steady gate is followed once a block; then the samples up to the next change of segment go
        // by the segment's step, or stay where a held or finished envelope is.
        const bool steady = !gateInput.varies && ports.isAudioRate();
        if (steady)
            followGate(ports, gateInput.first());
        for (int i = 0; i < ports.length();) {
            if (steady)
                i += glide(out + i, ports.length() - i);
            if (i == ports.length())
                break;
            if (!steady)
                followGate(ports, gateInput[i]);
            const double before = mLevel;
            advance(ports, 1);
            out[i++] = float(ports.isAudioRate() ? before : mLevel);
        }
    }

private:
    struct Segment {
        double begin, end;
        double length; // in samples
        EnvelopeCurve curve;
        double curvature;
    };

    // How the level of a line, an exponential or a curvature goes from one sample to the next: a
    // multiply-add, which follows the formula to float precision over any length that a segment has.
    struct Step {
        double factor, offset;
    };

    void followGate(const Ports& ports, float value)
    {
        const bool wasOpen = mGate.isHigh();
        if (mGate.rises(value))
            startAt(ports, 0);
        else if (wasOpen && !mGate.isHigh() && mHeldLevel >= 0)
            startAt(ports, mHeldLevel);
    }

    void startAt(const Ports& ports, int number)
    {
        mElapsed = 0;
        enter(ports, number);
        advance(ports, 0);
    }

    // Segment n leaves level n.
    void enter(const Ports& ports, int number)
    {
        mNumber = number;
        const bool holds = number == mHeldLevel && mGate.isHigh();
        mMoving = !holds && number < mSegmentCount;
        if (mMoving) {
            mSegment = readSegment(ports, segments + number * EnvelopeSegment::size);
            mStep = stepOf(mSegment);
        } else if (!holds)
            mDone.take(ports, doneAction);
    }

    Segment readSegment(const Ports& ports, int first) const
    {
        const double end = ports.value(first + EnvelopeSegment::endLevel);
        return {.begin = std::isfinite(mLevel) ? mLevel : end,
                .end = end,
                .length = ports.value(first + EnvelopeSegment::duration) * ports.rate().mSampleRate,
                .curve = EnvelopeCurve(toInt32(ports.value(first + EnvelopeSegment::curve))),
                .curvature = ports.value(first + EnvelopeSegment::curvature)};
    }

    // What is left of a sample when a segment ends goes to the next, so that rounding never adds up. A
    // segment begins where the formula puts it, and goes on by its step where it has one.
    void advance(const Ports& ports, double samples)
    {
        mElapsed += samples;
        bool entered = samples == 0;
        while (mMoving && !(mElapsed < mSegment.length)) {
            mElapsed -= confine(mSegment.length, 0.0, mElapsed);
            mLevel = mSegment.end;
            enter(ports, mNumber + 1);
            entered = true;
        }
        if (!mMoving)
            return;
        if (mStep && !entered)
            mLevel = mLevel * mStep->factor + mStep->offset;
        else
            mLevel = levelAt(mElapsed / mSegment.length);
    }

    // Writes up to `count` samples at audio rate that stay within the segment, or all of them when the
    // level stands still, and answers how many it wrote. They are what `advance` would give.
    int glide(float* out, int count)
    {
        if (!mMoving) {
            std::fill(out, out + count, float(mLevel));
            return count;
        }
        if (!mStep)
            return 0;
        const double room = mSegment.length - mElapsed;
        int steps = room > 1 ? int(std::min<double>(count, std::ceil(room) - 1)) : 0;
        while (steps > 0 && !(mElapsed + steps < mSegment.length))
            --steps;
        double level = mLevel;
        const auto [factor, offset] = *mStep;
        for (int i = 0; i < steps; ++i) {
            out[i] = float(level);
            level = level * factor + offset;
        }
        mLevel = level;
        mElapsed += steps;
        return steps;
    }

    // None where each sample takes the formula. The first sample of a segment, which may lie between two
    // samples of the step, takes the formula in any case.
    static std::optional<Step> stepOf(const Segment& segment)
    {
        const auto [begin, end, length, curve, curvature] = segment;
        const Step line{1, (end - begin) / length};
        const auto finiteOr = [&](Step step) {
            return std::isfinite(step.factor) && std::isfinite(step.offset) ? step : line;
        };
        switch (curve) {
        case EnvelopeCurve::exponential: {
            const double ratio = end / begin;
            return ratio >= 0 ? finiteOr({std::pow(ratio, 1 / length), 0}) : line;
        }
        case EnvelopeCurve::curvature: {
            if (std::abs(curvature) < kLeastEnvelopeCurvature)
                return line;
            // The level is base - scale * growth^n, n samples in.
            const double scale = (end - begin) / (1 - std::exp(curvature)), base = begin + scale;
            const double growth = std::exp(curvature / length);
            return finiteOr({growth, base * (1 - growth)});
        }
        case EnvelopeCurve::step:
        case EnvelopeCurve::sine:
        case EnvelopeCurve::welch:
        case EnvelopeCurve::squared:
        case EnvelopeCurve::cubed:
            return std::nullopt;
        default:
            return line;
        }
    }

    // A curve that cannot join its levels, such as an exponential one from 0, becomes a line.
    double levelAt(double position) const
    {
        const auto along = [&](EnvelopeCurve curve) {
            return envelopeLevel(curve, mSegment.curvature, mSegment.begin, mSegment.end, position);
        };
        const double level = along(mSegment.curve);
        return std::isfinite(level) ? level : along(EnvelopeCurve::linear);
    }

    double mLevel;
    int mSegmentCount;
    int mHeldLevel; // -1 for none
    RiseDetector mGate;
    DoneAction mDone;
    bool mMoving = false;
    int mNumber = 0;
    Segment mSegment{};
    std::optional<Step> mStep; // none where each sample takes the formula
    double mElapsed = 0;       // samples into the segment
};

} // namespace
} // namespace units

void load(server::InterfaceTable* table)
{
    units::defineUnit<units::Envelope>(table, "Envelope", server::kUnitKeepsOutputsApart);
}
