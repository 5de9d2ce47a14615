// MIDI, HID, speech, serial ports, Wii remotes and service discovery. Each is an edge in `platform/`, a
// core that knows only bytes, and a group of primitives. Nothing is opened before the language asks.
#pragma once

// Names the groups in `gRuntimeHooks`.
void installDeviceHooks();

// For the end of the program, without the language lock. Closes every device and waits for its threads.
void closeDevices();

// The groups, under the language lock. Each also closes what the library before had open.
void initMIDIPrimitives();
void initHIDPrimitives();
void initSpeechPrimitives();
void initSerialPrimitives();
void initWiiPrimitives();
void initRendezvousPrimitives();

// Under the language lock. No message to the language follows any of them.
void midiCleanUp();
void releaseHIDDevices();
void disposeSpeechChannels();
void closeSerialPorts();
void closeWiiRemotes();
void stopWiiPolling();
