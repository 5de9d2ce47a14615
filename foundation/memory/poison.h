// Tells AddressSanitizer which bytes of a pool are handed out, so that pools hide no faults from it.
// In other builds all of this compiles to nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QZ_ADDRESS_SANITIZER 1
#define QZ_MAY_TOUCH_POISON [[gnu::no_sanitize_address, gnu::noipa]]
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_ADDRESS_SANITIZER 1
#define QZ_MAY_TOUCH_POISON [[gnu::no_sanitize_address, gnu::noinline]]
#endif
#endif

#ifdef QZ_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>

inline void poisonMemory(void* start, size_t size)
{
    __asan_poison_memory_region(start, size);
}

inline void unpoisonMemory(void* start, size_t size)
{
    __asan_unpoison_memory_region(start, size);
}
#else
#define QZ_MAY_TOUCH_POISON

inline void poisonMemory(void*, size_t) {}
inline void unpoisonMemory(void*, size_t) {}
#endif

// A word of a pool's own bookkeeping. It lies in poisoned memory, where only these accessors may reach it.
template <class T>
class PoisonedWord {
public:
    QZ_MAY_TOUCH_POISON operator T() const { return value; }
    QZ_MAY_TOUCH_POISON void operator=(T newValue) { value = newValue; }
    void operator=(const PoisonedWord& other) { *this = static_cast<T>(other); }
    T operator->() const { return *this; }

private:
    T value;
};
