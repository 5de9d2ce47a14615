/*
 * Assembles synth definitions as bytes in memory, so tests need no definition files of their own.
 * Calls to `control`, `unit` and `variant` append encoded items to counted lists, and `file` joins
 * the lists behind a header. `unit` returns a signal that later units take as an input, so a unit
 * is added before those that listen to it.
 */
#include "tests/server/support/def_builder.h"

#include "tests/server/support/osc.h"

namespace test {
namespace {

std::string int16Bytes(int value)
{
    // Keeps the low half of the big-endian form: 258 is 00 00 01 02 and becomes 01 02.
    return int32Bytes(value).substr(2);
}

std::string nameBytes(const std::string& name)
{
    // The length has a single byte, which bounds how long a name may be.
    return static_cast<char>(name.size()) + name;
}

std::string floatBytes(float value)
{
    return Argument(value).data;
}

} // namespace

int DefBuilder::List::add(const std::string& item)
{
    data += item;
    // Answers the index of the new item, that is the count before it.
    return count++;
}

std::string DefBuilder::List::encoded() const
{
    return int16Bytes(count) + data;
}

int DefBuilder::control(const std::string& controlName, const std::vector<float>& values)
{
    const int first = controls.count;
    // One name covers a run of values by the index of the first: three values after two existing
    // ones get name index 2 and fill 2 to 4. An empty name adds values that no parameter refers
    // to.
    if (!controlName.empty())
        parameters.add(nameBytes(controlName) + int16Bytes(first));
    for (const float value : values)
        controls.add(floatBytes(value));
    return first;
}

Signal DefBuilder::unit(const std::string& unitName, CalcRate rate, const std::vector<Input>& inputs,
                        int outputs, int specialIndex)
{
    const auto rateByte = static_cast<char>(rate);
    std::string item = nameBytes(unitName) + rateByte + int16Bytes(int(inputs.size())) + int16Bytes(outputs)
                       + int16Bytes(specialIndex);
    for (const Input& input : inputs) {
        // Unit -1 marks a constant, and the second number is then its place in the constants.
        // Equal constants are not shared; each use adds another.
        const Signal source =
            input.isConstant ? Signal{-1, constants.add(floatBytes(input.constant))} : input.signal;
        item += int16Bytes(source.unit) + int16Bytes(source.output);
    }
    // The item ends with one rate byte per output, all equal to the unit's own rate.
    return {units.add(item + std::string(outputs, rateByte))};
}

void DefBuilder::variant(const std::string& variantName, const std::vector<float>& values)
{
    std::string item = nameBytes(variantName);
    for (const float value : values)
        item += floatBytes(value);
    variants.add(item);
}

std::string DefBuilder::file(const std::vector<DefBuilder>& defs, int version)
{
    std::string data = "QZgf" + int32Bytes(version) + int16Bytes(int(defs.size()));
    for (const DefBuilder& def : defs) {
        data += nameBytes(def.name);
        // The lists carry no labels, so their order is part of the format. Variants come last, and
        // in version 1 alone.
        for (const List* list : {&def.constants, &def.controls, &def.parameters, &def.units})
            data += list->encoded();
        if (version == 1)
            data += def.variants.encoded();
    }
    return data;
}

} // namespace test
