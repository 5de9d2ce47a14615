// The convolution of the blurs: a row of weights, applied across and then upwards. The weights are the same
// on either side of the middle, so each is applied once to the sum of its two pixels; the pixels of a group
// are summed at once, their sums staying in registers; and where the processor has them, eight lanes and
// fused multiply-adds take two pixels an instruction.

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

// `half` holds the middle weight and then the one for the two pixels at each further distance, `stride`
// apart; a row's sums begin at the source's pixel under its first.
using RowConvolution = void (*)(const Rgba* centre, ptrdiff_t stride, std::span<const float> half,
                                std::span<Rgba> row);

// Pixels summed at once, so that the additions of one do not wait for another's.
constexpr int kGroup = 8;

template <int count>
[[gnu::always_inline]] inline void convolveGroup(const Rgba* centre, ptrdiff_t stride,
                                                 std::span<const float> half, Rgba* out)
{
    Lanes sums[count];
#pragma GCC unroll 8
    for (int j = 0; j < count; ++j)
        sums[j] = lanesOf(centre[j]) * half[0];
    for (size_t distance = 1; distance < half.size(); ++distance) {
        const Rgba* before = centre - ptrdiff_t(distance) * stride;
        const Rgba* after = centre + ptrdiff_t(distance) * stride;
        const float weight = half[distance];
#pragma GCC unroll 8
        for (int j = 0; j < count; ++j)
            sums[j] += (lanesOf(before[j]) + lanesOf(after[j])) * weight;
    }
#pragma GCC unroll 8
    for (int j = 0; j < count; ++j)
        out[j] = {sums[j][0], sums[j][1], sums[j][2], sums[j][3]};
}

void convolveRowNarrow(const Rgba* centre, ptrdiff_t stride, std::span<const float> half, std::span<Rgba> row)
{
    size_t i = 0;
    for (; i + kGroup <= row.size(); i += kGroup)
        convolveGroup<kGroup>(centre + i, stride, half, &row[i]);
    for (; i < row.size(); ++i)
        convolveGroup<1>(centre + i, stride, half, &row[i]);
}

// Two pixels in each of four registers.
[[gnu::target("avx2,fma")]] void convolveRowWide(const Rgba* centre, ptrdiff_t stride,
                                                 std::span<const float> half, std::span<Rgba> row)
{
    constexpr int registers = kGroup / 2;
    const auto floats = [](const Rgba* pixel) { return reinterpret_cast<const float*>(pixel); };
    size_t i = 0;
    for (; i + kGroup <= row.size(); i += kGroup) {
        const Rgba* middle = centre + i;
        __m256 sums[registers];
        const __m256 first = _mm256_set1_ps(half[0]);
#pragma GCC unroll 4
        for (int j = 0; j < registers; ++j)
            sums[j] = _mm256_mul_ps(_mm256_loadu_ps(floats(middle + 2 * j)), first);
        for (size_t distance = 1; distance < half.size(); ++distance) {
            const Rgba* before = middle - ptrdiff_t(distance) * stride;
            const Rgba* after = middle + ptrdiff_t(distance) * stride;
            const __m256 weight = _mm256_set1_ps(half[distance]);
#pragma GCC unroll 4
            for (int j = 0; j < registers; ++j) {
                const __m256 pair = _mm256_add_ps(_mm256_loadu_ps(floats(before + 2 * j)),
                                                  _mm256_loadu_ps(floats(after + 2 * j)));
                sums[j] = _mm256_fmadd_ps(pair, weight, sums[j]);
            }
        }
#pragma GCC unroll 4
        for (int j = 0; j < registers; ++j)
            _mm256_storeu_ps(reinterpret_cast<float*>(&row[i + 2 * j]), sums[j]);
    }
    for (; i < row.size(); ++i)
        convolveGroup<1>(centre + i, stride, half, &row[i]);
}

RowConvolution rowConvolution()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? convolveRowWide
                                                                           : convolveRowNarrow;
}

// (dx, dy) is the step from one weight to the next; `source` holds what the weights reach of `area` along it.
// The rows are shared out among the cores, and each part goes up its rows in narrow strips: what the weights
// reach of a strip stays in the processor's cache.
Tile convolvedAlong(const Tile& source, PixelArea area, std::span<const float> half, int dx, int dy)
{
    constexpr int leastPixelsForAThread = 1 << 14, stripWidth = 64;
    static const RowConvolution convolveRow = rowConvolution();
    const ptrdiff_t stride = dx + ptrdiff_t(dy) * source.area().width();
    Tile tile(area);
    const int leastRows =
        std::max(1, leastPixelsForAThread / std::max(1, area.width() * int(2 * half.size())));
    inParts(area.height(), leastRows, [&](int begin, int end) {
        for (int left = area.left; left < area.right; left += stripWidth) {
            const int width = std::min(stripWidth, area.right - left);
            for (int y = area.bottom + begin; y < area.bottom + end; ++y)
                convolveRow(&source.at(left, y), stride, half, std::span(&tile.at(left, y), width));
        }
    });
    return tile;
}

std::vector<float> halfOf(const std::vector<float>& weights)
{
    return {weights.begin() + ptrdiff_t(weights.size() / 2), weights.end()};
}

CIImage convolveAlong(const CIImage& input, const std::vector<float>& weights, int dx, int dy)
{
    const int reach = int(weights.size() / 2);
    const auto renderer = [=, half = halfOf(weights)](PixelArea area) {
        return convolvedAlong(input.render(area.grownBy(reach * dx, reach * dy)), area, half, dx, dy);
    };
    return CIImage(input.area().grownBy(reach * dx, reach * dy), renderer, {input});
}

} // namespace

CIImage convolve(const CIImage& input, const std::vector<float>& weights)
{
    return convolveAlong(convolveAlong(input, weights, 1, 0), weights, 0, 1);
}

Tile convolved(const Tile& source, PixelArea area, const std::vector<float>& weights)
{
    const int reach = int(weights.size() / 2);
    const std::vector<float> half = halfOf(weights);
    return convolvedAlong(convolvedAlong(source, area.grownBy(0, reach), half, 1, 0), area, half, 0, 1);
}
