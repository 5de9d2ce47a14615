// Makes a unit out of a plain class, a generator, which has:
//
//   static constexpr Shape shape;       the inputs, outputs and rates that it accepts
//   explicit Generator(const Ports&);   optional, like its destructor
//   void next(const Ports&);            computes one block
//   void prime(const Ports&);           writes the first output value and changes nothing
//
// Without `prime` the first value comes from a copy that computes one sample and is thrown away, so a
// generator with outputs needs it only when `next` has effects beyond the generator itself.
#pragma once

#include "plugins/common/ports.h"

#include <optional>

namespace units {

struct Count {
    int least, most;

    constexpr Count(int exactly) : least(exactly), most(exactly) {}
    constexpr Count(int least, int most) : least(least), most(most) {}
    constexpr bool allows(int count) const { return count >= least && count <= most; }
};

constexpr Count atLeast(int least)
{
    return {least, UINT16_MAX};
}

// A definition comes from outside and may ask for any shape. A unit of another shape is silent.
struct Shape {
    Count inputs, outputs;
    CalcRate slowestRate = kControlRate;
    CalcRate fastestRate = kAudioRate;

    bool fits(const Unit& unit) const
    {
        return inputs.allows(unit.mNumInputs) && outputs.allows(unit.mNumOutputs)
               && unit.mCalcRate >= slowestRate && unit.mCalcRate <= fastestRate;
    }
};

inline void makeSilent(Unit* unit)
{
    unit->mCalcFunc = unit->mWorld->mInterfaceTable->clearUnitOutputs;
    unit->mCalcFunc(unit, 1);
}

template <typename Generator>
struct UnitOf : Unit {
    // The engine zero-fills a unit, so this is empty until the constructor has run.
    std::optional<Generator> generator;

    static UnitOf& from(Unit* unit) { return *static_cast<UnitOf*>(unit); }

    static void construct(Unit* unit)
    {
        static_assert(alignof(UnitOf) <= kUnitAlignment);
        if (!Generator::shape.fits(*unit))
            return makeSilent(unit);
        const Ports ports(*unit, 1);
        if constexpr (std::is_constructible_v<Generator, const Ports&>)
            prime(from(unit).generator.emplace(ports), ports);
        else
            prime(from(unit).generator.emplace(), ports);
        unit->mCalcFunc = !ports.isAudioRate() ? runOnce : hasWideForm(ports.server()) ? runWide : run;
    }

    static void destroy(Unit* unit) { from(unit).generator.reset(); }

private:
    static void prime(Generator& generator, const Ports& ports)
    {
        if constexpr (requires { generator.prime(ports); })
            generator.prime(ports);
        else if constexpr (Generator::shape.outputs.most > 0)
            Generator(generator).next(ports);
    }

    // The three forms are the same source, inlined whole: for one value, a block, and wider instructions.
    [[gnu::flatten]] static void runOnce(Unit* unit, int) { from(unit).generator->next({*unit, 1}); }
    [[gnu::flatten]] static void run(Unit* unit, int length) { from(unit).generator->next({*unit, length}); }

#ifdef __x86_64__
    [[gnu::flatten, gnu::target("avx2,fma")]] static void runWide(Unit* unit, int length)
    {
        from(unit).generator->next({*unit, length});
    }

    static bool hasWideForm(const InterfaceTable& server)
    {
        return server.vectorUnitAvailable && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }
#else
    static constexpr UnitCalcFunc runWide = run;
    static bool hasWideForm(const InterfaceTable&)
    {
        return false;
    }
#endif
};

template <typename Generator>
void defineUnit(InterfaceTable* table, const char* name, uint32_t flags = 0)
{
    using Host = UnitOf<Generator>;
    const UnitDtorFunc destructor = std::is_trivially_destructible_v<Generator> ? nullptr : Host::destroy;
    table->defineUnit(name, sizeof(Host), Host::construct, destructor, flags);
}

} // namespace units
