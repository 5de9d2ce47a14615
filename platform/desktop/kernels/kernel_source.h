// A kernel's text as a fragment shader. The dialect is GLSL 3.30 with a prelude; the first function that is
// marked `kernel` computes each pixel, and its parameters become the uniforms qzArgument0, qzArgument1, ...
//
//     kernel vec4 tint(sampler image, __color color) { return sample(image, samplerCoord(image)) * color; }
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct KernelSource {
    explicit KernelSource(std::string_view text);

    static std::string uniformName(size_t parameter) { return "qzArgument" + std::to_string(parameter); }

    bool hasKernel = false;
    std::vector<std::string> parameterTypes;
    std::string fragmentShader; // whole even without a kernel, so that the text can be checked
};
