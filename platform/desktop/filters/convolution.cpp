// The convolution of the blurs: a row of weights, applied across and then upwards. Each pass reads along a
// row of pixels that lie side by side and writes its results down a column, so that the second pass, which
// goes upwards in the image, reads side by side too, and puts the pixels back where they were. The weights
// are the same on either side of the middle, so each is applied once to the sum of its two pixels; the pixels
// of a group are summed at once, their sums staying in registers; and where the processor has them, eight
// lanes and fused multiply-adds take two pixels an instruction.

#include "platform/desktop/filters/operations.h"

#include "platform/desktop/filters/parts.h"

#include <immintrin.h>

#include <cstring>
#include <span>

namespace {

// Four floats that the processor takes at once.
using Lanes = float __attribute__((vector_size(sizeof(Rgba))));
static_assert(sizeof(Lanes) == sizeof(Rgba));

Lanes lanesOf(const Rgba& pixel)
{
    Lanes lanes;
    std::memcpy(&lanes, &pixel, sizeof lanes);
    return lanes;
}

// `count` sums, from the pixels side by side around `centre` on: `half` holds the middle weight and then the
// one for the two pixels at each further distance. The sums go `outStride` apart from `out` on.
using RowConvolution = void (*)(const Rgba* centre, std::span<const float> half, Rgba* out,
                                ptrdiff_t outStride, int count);

// Pixels summed at once, so that the additions of one do not wait for another's.
constexpr int kGroup = 8;

template <int count>
[[gnu::always_inline]] inline void convolveGroup(const Rgba* centre, std::span<const float> half, Rgba* out,
                                                 ptrdiff_t outStride)
{
    Lanes sums[count];
#pragma GCC unroll 8
    for (int j = 0; j < count; ++j)
        sums[j] = lanesOf(centre[j]) * half[0];
    for (size_t distance = 1; distance < half.size(); ++distance) {
        const Rgba* before = centre - distance;
        const Rgba* after = centre + distance;
        const float weight = half[distance];
#pragma GCC unroll 8
        for (int j = 0; j < count; ++j)
            sums[j] += (lanesOf(before[j]) + lanesOf(after[j])) * weight;
    }
#pragma GCC unroll 8
    for (int j = 0; j < count; ++j)
        out[j * outStride] = {sums[j][0], sums[j][1], sums[j][2], sums[j][3]};
}

void convolveRowNarrow(const Rgba* centre, std::span<const float> half, Rgba* out, ptrdiff_t outStride,
                       int count)
{
    int i = 0;
    for (; i + kGroup <= count; i += kGroup)
        convolveGroup<kGroup>(centre + i, half, out + i * outStride, outStride);
    for (; i < count; ++i)
        convolveGroup<1>(centre + i, half, out + i * outStride, outStride);
}

// Two pixels in each of four registers.
[[gnu::target("avx2,fma")]] void convolveRowWide(const Rgba* centre, std::span<const float> half, Rgba* out,
                                                 ptrdiff_t outStride, int count)
{
    constexpr int registers = kGroup / 2;
    const auto floats = [](const Rgba* pixel) { return reinterpret_cast<const float*>(pixel); };
    int i = 0;
    for (; i + kGroup <= count; i += kGroup) {
        const Rgba* middle = centre + i;
        __m256 sums[registers];
        const __m256 first = _mm256_set1_ps(half[0]);
#pragma GCC unroll 4
        for (int j = 0; j < registers; ++j)
            sums[j] = _mm256_mul_ps(_mm256_loadu_ps(floats(middle + 2 * j)), first);
        for (size_t distance = 1; distance < half.size(); ++distance) {
            const Rgba* before = middle - distance;
            const Rgba* after = middle + distance;
            const __m256 weight = _mm256_set1_ps(half[distance]);
#pragma GCC unroll 4
            for (int j = 0; j < registers; ++j) {
                const __m256 pair = _mm256_add_ps(_mm256_loadu_ps(floats(before + 2 * j)),
                                                  _mm256_loadu_ps(floats(after + 2 * j)));
                sums[j] = _mm256_fmadd_ps(pair, weight, sums[j]);
            }
        }
        Rgba* place = out + i * outStride;
#pragma GCC unroll 4
        for (int j = 0; j < registers; ++j) {
            _mm_storeu_ps(reinterpret_cast<float*>(place + 2 * j * outStride),
                          _mm256_castps256_ps128(sums[j]));
            _mm_storeu_ps(reinterpret_cast<float*>(place + (2 * j + 1) * outStride),
                          _mm256_extractf128_ps(sums[j], 1));
        }
    }
    for (; i < count; ++i)
        convolveGroup<1>(centre + i, half, out + i * outStride, outStride);
}

RowConvolution rowConvolution()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? convolveRowWide
                                                                           : convolveRowNarrow;
}

// Convolves `rows` rows of `source` from (`left`, `bottom`) on, `width` pixels each, and writes each row's
// results up a column of `target`, the first row's in its first column. The rows are shared out among the
// cores.
void convolveAcrossAndTurn(const Tile& source, int left, int bottom, int rows, int width,
                           std::span<const float> half, Tile& target)
{
    constexpr int leastPixelsForAThread = 1 << 14;
    static const RowConvolution convolveRow = rowConvolution();
    const PixelArea turned = target.area();
    const int leastRows = std::max(1, leastPixelsForAThread / std::max(1, width * int(2 * half.size())));
    inParts(rows, leastRows, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
            convolveRow(&source.at(left, bottom + row), half, &target.at(turned.left + row, turned.bottom),
                        turned.width(), width);
        }
    });
}

// The first pass turns the rows that the weights reach into columns, the second turns them back.
Tile turnedAcross(const Tile& source, PixelArea area, std::span<const float> half)
{
    const int reach = int(half.size()) - 1;
    Tile turned({0, 0, area.height() + 2 * reach, area.width()});
    convolveAcrossAndTurn(source, area.left, area.bottom - reach, area.height() + 2 * reach, area.width(),
                          half, turned);
    return turned;
}

Tile turnedBack(const Tile& turned, PixelArea area, std::span<const float> half)
{
    Tile result(area);
    convolveAcrossAndTurn(turned, int(half.size()) - 1, 0, area.width(), area.height(), half, result);
    return result;
}

std::span<const float> halfOf(const std::vector<float>& weights)
{
    return std::span(weights).subspan(weights.size() / 2);
}

} // namespace

Tile convolved(const Tile& source, PixelArea area, const std::vector<float>& weights)
{
    return turnedBack(turnedAcross(source, area, halfOf(weights)), area, halfOf(weights));
}

// The input's pixels are let go before the second pass.
CIImage convolve(const CIImage& input, const std::vector<float>& weights)
{
    const int reach = int(weights.size() / 2);
    const auto renderer = [=](PixelArea area) {
        const Tile turned = turnedAcross(input.render(area.grownBy(reach, reach)), area, halfOf(weights));
        return turnedBack(turned, area, halfOf(weights));
    };
    return CIImage(input.area().grownBy(reach, reach), renderer, {input});
}
