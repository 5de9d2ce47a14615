// Writes synth-definition data. It checks nothing, so it writes faulty definitions as readily as sound ones.
//
//     DefBuilder def("beep");
//     const Signal tone = def.unit("TestTone", kAudioRate, {440});
//     def.unit("TestOut", kAudioRate, {0, tone}, 0);
//     server.define(def);
#pragma once

#include "server/plugin_api/unit.h"

#include <string>
#include <vector>

namespace test {

using server::CalcRate;
using enum server::CalcRate;

// An output of a unit.
struct Signal {
    int unit;
    int output = 0;

    Signal operator[](int index) const { return {unit, index}; }
};

struct Input {
    Input(Signal source) : signal(source) {}
    Input(double value) : constant(static_cast<float>(value)), isConstant(true) {}

    Signal signal{};
    float constant = 0;
    bool isConstant = false;
};

class DefBuilder {
public:
    explicit DefBuilder(std::string defName) : name(std::move(defName)) {}

    // Adds consecutive controls, the first of which has the name unless that is empty. Answers its index.
    int control(const std::string& controlName, const std::vector<float>& values);

    // Adds a unit whose outputs have its own rate. Answers the first of them.
    Signal unit(const std::string& unitName, CalcRate rate, const std::vector<Input>& inputs, int outputs = 1,
                int specialIndex = 0);

    void variant(const std::string& variantName, const std::vector<float>& values);

    // The data of a file that holds this definition alone.
    std::string bytes() const { return file({*this}); }
    static std::string file(const std::vector<DefBuilder>& defs, int version = 1);

private:
    // Items of one kind, already encoded.
    struct List {
        int count = 0;
        std::string data;

        int add(const std::string& item);
        std::string encoded() const;
    };

    std::string name;
    List constants, controls, parameters, units, variants;
};

} // namespace test
