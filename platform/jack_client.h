// A connection to the JACK server, for sound and for MIDI.
#pragma once

#include <cstdint>
#include <jack/jack.h>
#include <memory>
#include <pthread.h>

using OwnedJackClient = std::unique_ptr<jack_client_t, int (*)(jack_client_t*)>;

// Null, and silent, when no server runs; `status` then says why.
inline OwnedJackClient connectToJack(const char* clientName, jack_status_t* status = nullptr)
{
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    return {jack_client_open(clientName, JackNoStartServer, status), jack_client_close};
}

// JACK's clock counts microseconds.
constexpr int64_t kNanosPerJackMicro = 1000;

// JACK has a clock of its own, which may differ from the host's by an offset: the host's time minus JACK's,
// in nanoseconds. JACK's clock may be read once a client is open.
int64_t measureHostMinusJackNanos();

// For a client whose ports other programs find by its name. A client that is closing, of this program or of
// a run of it that just ended, holds the name until the server has removed it, which takes a moment, so this
// waits up to 3 s for the name itself. A name that is another program's for good gets a number after that.
OwnedJackClient connectToJackUnderItsName(const char* clientName, jack_status_t* status = nullptr);

// Sets `process` as the client's process callback. When the client is deactivated or closed, libjack ends
// its thread by cancelling it asynchronously: at any instruction, even in the middle of the callback, whose
// unwinding then ends the program at the first frame that may not throw. So the callback runs with
// cancellation held off, and a cancellation that came meanwhile takes effect as it returns.
template <int (*process)(jack_nframes_t, void*)>
int setProcessCallback(jack_client_t* client, void* argument)
{
    const auto shielded = [](jack_nframes_t frames, void* argument) {
        int state;
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
        const int result = process(frames, argument);
        pthread_setcancelstate(state, nullptr);
        return result;
    };
    return jack_set_process_callback(client, shielded, argument);
}
