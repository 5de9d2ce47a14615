// The shape of an envelope, which the language looks up and the server plays.
//
// An envelope is a flat array of numbers: a head, then one group of values for each segment.
#pragma once

#include <cmath>
#include <numbers>

struct EnvelopeHead {
    enum { initialLevel, segmentCount, heldLevel, unused, size };
};

struct EnvelopeSegment {
    enum { endLevel, duration, curve, curvature, size };
};

// Below this a curvature is a line.
inline constexpr double kLeastEnvelopeCurvature = 0.0001;

// Any other number counts as linear.
enum class EnvelopeCurve { step, linear, exponential, sine, welch, curvature, squared, cubed };

// The level at `position` (0 to 1) of a segment that goes from `begin` to `end`.
inline double envelopeLevel(EnvelopeCurve curve, double curvature, double begin, double end, double position)
{
    constexpr double pi = std::numbers::pi, halfPi = pi * 0.5;
    constexpr double cubeRoot = 0.3333333;
    const auto between = [position](double from, double to) { return (to - from) * position + from; };

    switch (curve) {
    case EnvelopeCurve::step:
        return end;
    case EnvelopeCurve::exponential:
        return std::pow(end / begin, position) * begin;
    case EnvelopeCurve::sine:
        return (std::cos(position * pi) * -0.5 + 0.5) * (end - begin) + begin;
    case EnvelopeCurve::welch:
        if (end > begin)
            return std::sin(position * halfPi) * (end - begin) + begin;
        return end - (end - begin) * std::sin(halfPi - position * halfPi);
    case EnvelopeCurve::curvature:
        if (std::abs(curvature) < kLeastEnvelopeCurvature)
            return between(begin, end);
        return (1 - std::exp(position * curvature)) / (1 - std::exp(curvature)) * (end - begin) + begin;
    case EnvelopeCurve::squared: {
        const double root = between(std::sqrt(begin), std::sqrt(end));
        return root * root;
    }
    case EnvelopeCurve::cubed: {
        const double root = between(std::pow(begin, cubeRoot), std::pow(end, cubeRoot));
        return root * root * root;
    }
    default:
        return between(begin, end);
    }
}
