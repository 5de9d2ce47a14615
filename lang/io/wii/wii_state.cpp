#include "lang/io/wii/wii_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int restingLevel = 128;
constexpr int cameraWidth = 1024;
constexpr int cameraHeight = 768;

// The classic controller scatters its right stick and left trigger over the spare bits of other bytes.
WiiClassic classicFrom(std::span<const uint8_t, 6> data)
{
    const auto rightX = uint8_t((data[0] >> 6) << 3 | (data[1] >> 6) << 1 | data[2] >> 7);
    const auto leftTrigger = uint8_t((data[2] >> 5 & 3) << 3 | data[3] >> 5);
    return {.buttons = uint16_t(~(data[4] << 8 | data[5])),
            .leftStick = {uint8_t(data[0] & 63), uint8_t(data[1] & 63)},
            .rightStickAndTriggers = {rightX, uint8_t(data[2] & 31), leftTrigger, uint8_t(data[3] & 31)}};
}

} // namespace

int WiiMotion::orientation() const
{
    const int x = axes[0] - restingLevel, y = axes[1] - restingLevel, z = axes[2] - restingLevel;
    const int pulls[] = {z, x, -z, -x, y, -y};
    return int(std::ranges::max_element(pulls) - pulls);
}

// Two points of ten bits, whose high bits share the middle byte. One that is not seen lies off the picture.
void WiiState::readPointer(std::span<const uint8_t, 5> data)
{
    const auto coordinate = [&](int index, int shift) { return (data[2] >> shift & 3) << 8 | data[index]; };
    const int x1 = coordinate(0, 4), y1 = coordinate(1, 6), x2 = coordinate(3, 0), y2 = coordinate(4, 2);
    pointer.isTracking = y1 < cameraHeight && y2 < cameraHeight;
    if (!pointer.isTracking)
        return;
    pointer.x = (x1 + x2) / 2.0 / cameraWidth;
    pointer.y = (y1 + y2) / 2.0 / cameraHeight;
    pointer.angle = std::atan2(x1 <= x2 ? y2 - y1 : y1 - y2, std::abs(x2 - x1));
}

void WiiState::readExpansion(std::span<const uint8_t, 6> data)
{
    if (expansion == WiiExpansion::Nunchuk)
        nunchuk = {.buttons = data[5], .stick = {data[0], data[1]}, .motion = {{data[2], data[3], data[4]}}};
    else if (expansion == WiiExpansion::Classic)
        classic = classicFrom(data);
}
