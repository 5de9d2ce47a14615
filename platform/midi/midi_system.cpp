/*
 * Tries ALSA first and keeps its own hold on the inbox for JACK's turn.
 */
#include "platform/midi/midi_system.h"

std::shared_ptr<MidiPorts> openMidiPorts(int numInputs, int numOutputs, std::shared_ptr<MidiInbox> inbox)
{
    if (auto sequencer = openAlsaMidiPorts(numInputs, numOutputs, inbox))
        return sequencer;
    return openJackMidiPorts(numInputs, numOutputs, std::move(inbox));
}
