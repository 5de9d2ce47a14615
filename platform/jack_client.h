// A connection to the JACK server, for sound and for MIDI.
#pragma once

#include <jack/jack.h>
#include <memory>

using OwnedJackClient = std::unique_ptr<jack_client_t, int (*)(jack_client_t*)>;

// Null, and silent, when no server runs; `status` then says why.
inline OwnedJackClient connectToJack(const char* clientName, jack_status_t* status = nullptr)
{
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    return {jack_client_open(clientName, JackNoStartServer, status), jack_client_close};
}

// For a client whose ports other programs find by its name. A client that is closing, of this program or of
// a run of it that just ended, holds the name until the server has removed it, which takes a moment, so this
// waits up to 3 s for the name itself. A name that is another program's for good gets a number after that.
OwnedJackClient connectToJackUnderItsName(const char* clientName, jack_status_t* status = nullptr);
