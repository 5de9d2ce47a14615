// A kernel's text as a fragment shader. The dialect is GLSL 3.30 with a prelude; the first function that is
// marked `kernel` computes each pixel, and its parameters become the uniforms qzArgument0, qzArgument1, ...
//
//     kernel vec4 tint(sampler image, __color color) { return sample(image, samplerCoord(image)) * color; }
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The renderer ends the loops of one pixel after this many rounds in all. The shader's second output is 1 in
// its first lane where they have run that many, and the result cannot be trusted; 1 in its second lane where
// a sample needed pixels that its sampler was not given. The third is the area that the samples reached.
inline constexpr int kMostRounds = 65535;

struct KernelSource {
    explicit KernelSource(std::string_view text);

    static std::string uniformName(size_t parameter) { return "qzArgument" + std::to_string(parameter); }

    bool hasKernel = false;
    std::vector<std::string> parameterTypes;
    std::string fragmentShader; // whole even without a kernel, so that the text can be checked
};
