// No archive may crash the language when the functions that it holds are called: the reader refuses
// code that the compiler could not have written. So that no input can run a command or touch a file, an
// archive is run only when each of its Symbols and classes is among a few harmless ones; and a watchdog
// halts a function that runs away.
#include "lang/primitives/archive/archiver.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/memory/gc.h"
#include "lang/runtime/memory/rooted.h"
#include "tests/lang/runtime/fuzzed_library.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Besides the selectors and classes that the instructions name by number.
constexpr std::string_view harmlessSelectors[] = {"sum",  "first",   "last", "reverse",
                                                  "sort", "asArray", "left"};
constexpr std::string_view harmlessClasses[] = {"Array", "List", "Integer", "Float", "String", "Object"};

// The names of arguments and variables.
bool isHarmless(const KroSymbol* symbol)
{
    return symbol->length == 1 || std::ranges::count(harmlessSelectors, symbol->text()) > 0;
}

// The archive's own objects, through which code can reach its Symbols, and the Functions among them.
class Contents {
public:
    explicit Contents(kroslot value) { visit(value); }

    bool isHarmless() const { return mIsHarmless; }
    const std::vector<kroslot>& functions() const { return mFunctions; }

private:
    void visit(kroslot start)
    {
        std::vector<kroslot> pending{start};
        while (!pending.empty()) {
            const kroslot value = pending.back();
            pending.pop_back();
            if (value.isSymbol())
                mIsHarmless = mIsHarmless && ::isHarmless(value.asSymbol());
            const KroObject* object = value.objectOrNull();
            if (!object || !mSeen.insert(object).second)
                continue;
            if (isKindOf(object, class_class)) {
                const auto* cls = static_cast<const KroClass*>(object);
                mIsHarmless = mIsHarmless && std::ranges::count(harmlessClasses, nameOf(cls)) > 0;
                continue;
            }
            if (isKindOf(object, class_process) || isKindOf(object, class_interpreter)
                || isKindOf(object, class_frame))
                continue;
            if (isKindOf(object, class_func))
                mFunctions.push_back(value);
            if (object->hasSlots())
                pending.insert(pending.end(), object->slots(), object->slots() + object->size);
            else if (object->obj_format == obj_symbol)
                for (const KroSymbol* symbol : object->elements<KroSymbol*>())
                    mIsHarmless = mIsHarmless && ::isHarmless(symbol);
        }
    }

    std::unordered_set<const KroObject*> mSeen;
    std::vector<kroslot> mFunctions;
    bool mIsHarmless = true;
};

// Halts the code running now unless it ends within the time.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds patience)
        : mThread([this, patience] {
              std::unique_lock lock(mMutex);
              if (!mEnded.wait_for(lock, patience, [this] { return mIsOver; }))
                  haltRunningCode();
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mMutex);
            mIsOver = true;
        }
        mEnded.notify_one();
    }

private:
    std::mutex mMutex;
    std::condition_variable mEnded;
    bool mIsOver = false;
    std::jthread mThread; // last, so that it starts when the rest is ready
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureLibrary();
    const std::lock_guard lock(gLangMutex);
    std::vector<char> input(data, data + size);
    Rooted value;
    try {
        value.set(readArchive(gMainVMGlobals, input));
    } catch (const std::runtime_error&) {
        return 0;
    }
    const Contents contents(value.get());
    if (!contents.isHarmless())
        return 0;
    for (const kroslot function : contents.functions()) {
        for (const kroslot argument : {kroslot::integer(3), o_nil}) {
            const Watchdog watchdog(20ms);
            LanguageEntry(gMainVMGlobals).send(function, "value", argument, kroslot::computedFloat(2.5));
        }
    }
    gMainVMGlobals->gc->FullCollection();
    return 0;
}
