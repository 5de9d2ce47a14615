/*
 * Runs the transforms through KISS FFT, with plans made at first use and kept for later calls. The
 * complex transforms share one template for both directions, and the inverse then applies the
 * scale that the library leaves out. The real transform packs its result back into the space of
 * its input.
 */
#include "lang/primitives/signal/fft.h"

#include <kiss_fftr.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Orders 0 to 30, the sizes that fit a positive int; `at` throws for others.
constexpr int numOrders = 31;

struct FreePlan {
    void operator()(void* plan) const { std::free(plan); }
};

// The plans of one kind of transform, by order.
template <typename State, State* (*makePlan)(int, int, void*, size_t*), bool inverse>
State* planFor(int order)
{
    // Each instantiation has its own array, so forward, inverse and real plans never mix.
    static std::array<std::unique_ptr<State, FreePlan>, numOrders> plans;
    auto& plan = plans.at(order);
    if (!plan)
        plan.reset(makePlan(1 << order, inverse, nullptr, nullptr));
    if (!plan)
        throw std::runtime_error("Out of memory!\n");
    return plan.get();
}

template <bool inverse>
void transformPairs(float* pairs, int order)
{
    if (order == 0)
        return;
    // The input is copied so that the output can overwrite `pairs`.
    std::vector<kiss_fft_cpx> input(size_t(1) << order);
    std::memcpy(input.data(), pairs, input.size() * sizeof(kiss_fft_cpx));
    kiss_fft(planFor<kiss_fft_state, kiss_fft_alloc, inverse>(order), input.data(),
             reinterpret_cast<kiss_fft_cpx*>(pairs));
}

} // namespace

void ffts(float* pairs, int order)
{
    transformPairs<false>(pairs, order);
}

void iffts(float* pairs, int order)
{
    transformPairs<true>(pairs, order);
    const size_t length = size_t(1) << order;
    const float scale = 1.0f / float(length);
    for (size_t i = 0; i < 2 * length; ++i)
        pairs[i] *= scale;
}

void rffts(float* samples, int order)
{
    if (order == 0)
        return;
    const size_t half = size_t(1) << (order - 1);
    std::vector<kiss_fft_cpx> bins(half + 1);
    kiss_fftr(planFor<kiss_fftr_state, kiss_fftr_alloc, false>(order), samples, bins.data());
    // The first and last bins of a real signal have no imaginary part, so the last one's real part
    // takes the free place in the first. Eight samples give five bins, packed into eight floats.
    bins[0].i = bins[half].r;
    std::memcpy(samples, bins.data(), half * sizeof(kiss_fft_cpx));
}
