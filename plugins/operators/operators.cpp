// The language's operators on signals. The special index of a unit is the number of its operator.

#include "plugins/common/generator.h"
#include "server/plugin_api/shared_formulas.h"

#include <array>
#include <utility>

namespace units {
namespace {

// The operator is a template argument, so it is chosen once, when the unit is constructed, and not
// again for each sample.
template <UnaryOp op>
struct Unary {
    static constexpr Shape shape{.inputs = 1, .outputs = 1, .slowestRate = kScalarRate};
    SmoothInput<0> a;

    explicit Unary(const Ports& ports) : a(ports) {}

    void next(const Ports& ports)
    {
        float* out = ports.output();
        RGen& rgen = *ports.synth().mRGen;
        // The generic parameter lets the loop be compiled separately for each type of view that
        // `read` passes in. It hides the member of the same name on purpose: only the view can be
        // indexed by sample.
        a.read(ports, [&](auto a) {
            // Random operators share the synth's generator, and each draw depends on the one
            // before it. The flag is false for them, so their samples are not declared
            // independent.
            forEachSample<!isRandom(op)>(ports.length(), [&](int i) { out[i] = floatUnary(op, a[i], rgen); });
        });
    }
};

template <BinaryOp op>
struct Binary {
    static constexpr Shape shape{.inputs = 2, .outputs = 1, .slowestRate = kScalarRate};
    SmoothInput<0> a;
    SmoothInput<1> b;

    explicit Binary(const Ports& ports) : a(ports), b(ports) {}

    void next(const Ports& ports)
    {
        // The reads are nested so that `compute` sees both views at once and is compiled for each
        // pairing of their types.
        a.read(ports, [&](auto a) { b.read(ports, [&](auto b) { compute(ports, a, b); }); });
    }

    static void compute(const Ports& ports, auto a, auto b)
    {
        float* out = ports.output();
        RGen& rgen = *ports.synth().mRGen;
        forEachSample<!isRandom(op)>(ports.length(),
                                     [&](int i) { out[i] = floatBinary(op, a[i], b[i], rgen); });
    }
};

// in, mul, add
struct MulAdd {
    static constexpr Shape shape{.inputs = 3, .outputs = 1, .slowestRate = kScalarRate};
    SmoothInput<0> in;
    SmoothInput<1> mul;
    SmoothInput<2> add;

    explicit MulAdd(const Ports& ports) : in(ports), mul(ports), add(ports) {}

    void next(const Ports& ports)
    {
        // Three nested reads, one for each input, end in a single call of `compute` with all the
        // views in hand.
        in.read(ports, [&](auto in) {
            mul.read(ports,
                     [&](auto mul) { add.read(ports, [&](auto add) { compute(ports, in, mul, add); }); });
        });
    }

    static void compute(const Ports& ports, auto in, auto mul, auto add)
    {
        float* out = ports.output();
        forEachSample(ports.length(), [&](int i) { out[i] = in[i] * mul[i] + add[i]; });
    }
};

// One unit name for a whole family of generators, of which the constructor picks one.
template <typename Op, template <Op> typename Generator, int count>
class OperatorFamily {
public:
    // The size is registered before any operator is known, so that of operator 0 stands for the
    // family. This holds as long as the members of `Generator` do not depend on its operator. A
    // member that only some operators need would break it.
    static void define(InterfaceTable* table, const char* name)
    {
        table->defineUnit(name, sizeof(UnitOf<Generator<Op{}>>), construct, nullptr, 0);
    }

private:
    template <Op op>
    static constexpr UnitCtorFunc constructorOf()
    {
        // The branch is resolved at compile time, so a generator is not instantiated for an
        // operator without a float formula. Such an operator still fills its place in the table,
        // which keeps the later numbers aligned.
        if constexpr (hasFloatFormula(op))
            return UnitOf<Generator<op>>::construct;
        else
            return makeSilent;
    }

    template <int... numbers>
    static constexpr auto constructorTable(std::integer_sequence<int, numbers...>)
    {
        // The position in the array is the operator's number: entry 3 holds the constructor for
        // `Op(3)`.
        return std::array{constructorOf<Op(numbers)>()...};
    }

    static void construct(Unit* unit)
    {
        // The table is built at compile time, and each family has its own.
        static constexpr auto constructors = constructorTable(std::make_integer_sequence<int, count>());
        // The index is checked before the lookup: -1 and `count` itself both lead to `makeSilent`.
        const int number = unit->mSpecialIndex;
        (number >= 0 && number < count ? constructors[number] : makeSilent)(unit);
    }
};

} // namespace
} // namespace units

void load(server::InterfaceTable* table)
{
    using namespace units;
    OperatorFamily<UnaryOp, Unary, numUnaryOps>::define(table, "UnaryOp");
    OperatorFamily<BinaryOp, Binary, numBinaryOps>::define(table, "BinaryOp");
    defineUnit<MulAdd>(table, "MulAdd");
}
