// How a serial line is set up.
#pragma once

struct termios2;

// Any other number leaves the device's parity as it is.
enum SerialParity : int { noParity, evenParity, oddParity };

struct SerialOptions {
    bool exclusive = false;
    int baudRate = 9600;
    int dataBits = 8; // 5, 6 or 7; anything else means 8
    bool twoStopBits = false;
    int parity = noParity;
    bool hardwareFlowControl = false;
    bool softwareFlowControl = false;
};

// Changes a terminal's settings to those options, and to passing every byte on as it is. False, with
// nothing changed, for a rate that is not supported.
bool applySerialOptions(const SerialOptions& options, termios2& settings);
