/*
 * Picks a device's channels in ascending order, up to the number wanted.
 */
#include "platform/audio/audio_backend.h"

std::vector<int> channelsInUse(const AudioSideRequest& side, int deviceChannels)
{
    std::vector<int> channels;
    for (int channel = 0; channel < deviceChannels && std::ssize(channels) < side.channels; ++channel) {
        // With "01" and three device channels, a request for two gets 1 and 2.
        if (channel >= std::ssize(side.enabled) || side.enabled[channel] == '1')
            channels.push_back(channel);
    }
    return channels;
}
