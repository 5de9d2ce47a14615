// Closing a device waits for its threads. A primitive must not: it holds the language lock, and it may be
// running on one of those very threads. So it silences the device and hands it over here.
#pragma once

#include <memory>

// Any thread. The object is released on a thread that holds no lock, after those that came before it.
void disposeLater(std::shared_ptr<void> device);

// Without the language lock. Waits until all is released.
void finishDisposals();
