// A filter written by the user, compiled and run by OpenGL; kernel_source.h describes the dialect. Any thread
// may make, apply and destroy one.
#pragma once

#include "platform/desktop/filters/filter.h"

#include <stdexcept>

// Says why a text does not compile, or why a kernel cannot be applied.
struct KernelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Kernel {
public:
    // The first kernel of the text. Null if the text is sound but holds none. Throws KernelError.
    static std::unique_ptr<Kernel> compile(std::string_view text);

    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;
    ~Kernel();

    // Computes every pixel of `domain`, with one argument for each parameter. Throws KernelError.
    CIImage apply(std::span<const FilterValue> arguments, PixelArea domain) const;

private:
    Kernel(unsigned program, std::vector<std::string> parameterTypes)
        : mProgram(program), mParameterTypes(std::move(parameterTypes))
    {
    }

    unsigned mProgram;
    std::vector<std::string> mParameterTypes;
};
