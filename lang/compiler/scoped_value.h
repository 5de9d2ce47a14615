// The compiler's state is process-wide. Whatever changes it for a while does so through this guard,
// so that neither an early return nor an exception leaves anything behind.
#pragma once

#include <utility>

template <typename T>
class ScopedValue {
public:
    template <typename U>
    ScopedValue(T& variable, U&& value)
        : variable(variable), saved(std::exchange(variable, std::forward<U>(value)))
    {
    }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ~ScopedValue() { variable = std::move(saved); }

private:
    T& variable;
    T saved;
};
