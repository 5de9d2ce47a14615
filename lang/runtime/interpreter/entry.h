// The one way in which windows, ports and devices call the language:
//
//     enterLanguage(OSAccess::Denied, [=](LanguageEntry& entry) {
//         entry.send(entry.process(), "noteOn", channel, note, velocity);
//     });
//
// The task runs with the language lock held and only when a library is compiled. Symbols and objects
// must be looked up inside it, because a recompilation may come between two entries. Objects that it
// makes for a message are made without collecting.
#pragma once

#include "lang/runtime/interpreter/to_slot.h"

#include <functional>
#include <optional>
#include <stop_token>

// Only an entry on the main thread may let the language touch windows and the desktop.
enum class OSAccess : bool { Denied, Allowed };

class LanguageEntry {
public:
    explicit LanguageEntry(VMGlobals* g) : mGlobals(g) {}

    VMGlobals* globals() const { return mGlobals; }
    KroProcess* process() const { return mGlobals->process; }

    // Runs one message to its end. The receiver and the arguments are whatever `toSlot` takes. The answer
    // stays reachable until the next message, and is nil when the run was cut short.
    template <class Receiver, class... Arguments>
    kroslot send(const Receiver& receiver, KroSymbol* selector, const Arguments&... arguments)
    {
        const kroslot slots[] = {toSlot(mGlobals, receiver), toSlot(mGlobals, arguments)...};
        return sendSlots(selector, slots);
    }
    template <class Receiver, class... Arguments>
    kroslot send(const Receiver& receiver, std::string_view selector, const Arguments&... arguments)
    {
        return send(receiver, getsym(selector), arguments...);
    }
    // The first slot is the receiver.
    kroslot sendSlots(KroSymbol* selector, std::span<const kroslot> slots);

    // The messages after this run at that elapsed time, in place of the present, as `thisThread.seconds`:
    // for input that knows when it arrived.
    void stampTime(double seconds) { mSeconds = seconds; }

    // Whether a halt (halt.h) ended the last message.
    bool wasHalted() const { return mWasHalted; }

private:
    VMGlobals* mGlobals;
    std::optional<double> mSeconds;
    bool mWasHalted = false;
};

using LanguageTask = std::function<void(LanguageEntry&)>;

// From any thread. An entry cannot nest in another, so a task that arises while this thread holds the
// lock, as inside a primitive, goes to the main-thread queue: it must own what it captures. A native
// exception ends the task and is posted.
void enterLanguage(OSAccess access, LanguageTask task);

// For a caller that needs the answer: the task runs now or never. False when there is no library, when
// this thread is already inside the language, or when `stop` is requested while it waits for the lock.
// A thread that a primitive may join must pass its stop token.
bool enterLanguageNow(OSAccess access, const LanguageTask& task, std::stop_token stop = {});

// The same, but false at once when another thread holds the lock.
bool enterLanguageIfIdle(OSAccess access, const LanguageTask& task);
