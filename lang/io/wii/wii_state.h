// What a Wii remote has reported, and how the data in its reports is read.
#pragma once

#include <array>
#include <cstdint>
#include <span>

using WiiBytes = std::span<const uint8_t>;

enum class WiiExpansion { None, Nunchuk, Classic, Unknown };

struct WiiMotion {
    std::array<uint8_t, 3> axes{};

    // Which way gravity pulls hardest: 0 to 5 for +z, +x, -z, -x, +y and -y.
    int orientation() const;
};

// Where the two lights of a sensor bar are seen. Without both, the last position stays.
struct WiiPointer {
    double x = 0, y = 0; // their middle, from 0 to 1
    double angle = 0;    // of the line between them, in radians
    bool isTracking = false;
};

struct WiiNunchuk {
    uint8_t buttons = 0xFF; // a clear bit is a pressed button
    std::array<uint8_t, 2> stick{};
    WiiMotion motion;
};

struct WiiClassic {
    uint16_t buttons = 0;
    std::array<uint8_t, 2> leftStick{};             // to 63
    std::array<uint8_t, 4> rightStickAndTriggers{}; // to 31
};

// The readings of x, y and z without acceleration, then under gravity.
using WiiMotionCalibration = std::array<uint8_t, 6>;

struct WiiState {
    uint16_t buttons = 0;
    WiiMotion motion;
    WiiPointer pointer;
    WiiExpansion expansion = WiiExpansion::None;
    WiiNunchuk nunchuk;
    WiiClassic classic;
    double battery = 0;

    WiiMotionCalibration calibration{};
    WiiMotionCalibration nunchukCalibration{};
    std::array<uint8_t, 6> stickCalibration{}; // the highest, lowest and centre of x, then of y

    void readPointer(std::span<const uint8_t, 5> data);
    void readExpansion(std::span<const uint8_t, 6> data);
};
