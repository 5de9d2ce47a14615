// A stepped server with the real units, and one synth definition under construction.
#pragma once

#include "foundation/numbers/operators.h"
#include "server/plugin_api/world.h"
#include "tests/server/support/stepped_server.h"
#include "tests/support/sound.h"

#include <cmath>
#include <gmock/gmock.h>
#include <numbers>

namespace test {

constexpr double sampleRate = 48000, turn = 2 * std::numbers::pi;
constexpr int blockSize = 64;

struct Units : testing::Test {
    float sharedControls[2] = {0, 0.75f};
    SteppedServer server{options()};
    DefBuilder def{"test"};

    Signal ar(const std::string& name, const std::vector<Input>& inputs, int outputs = 1)
    {
        return def.unit(name, kAudioRate, inputs, outputs);
    }

    Signal kr(const std::string& name, const std::vector<Input>& inputs, int outputs = 1)
    {
        return def.unit(name, kControlRate, inputs, outputs);
    }

    Signal binary(BinaryOp op, Input a, Input b)
    {
        return def.unit("BinaryOp", kAudioRate, {a, b}, 1, int(op));
    }

    Signal control(const std::string& name, float value, CalcRate rate = kControlRate)
    {
        return def.unit("Param", rate, {}, 1, def.control(name, {value}));
    }

    // Defines the synth and starts the next definition.
    void define()
    {
        server.command("/g_freeAll 0");
        server.define(std::exchange(def, DefBuilder("test")));
    }

    // Makes it the only synth, number 1, from the next block on.
    void start()
    {
        define();
        send("/s_new test 1 0 0");
    }

    void play(std::vector<Input> signals)
    {
        signals.insert(signals.begin(), 0);
        ar("BusOut", signals, 0);
        start();
    }

    void send(std::string_view words) { server.send(parseMessage(words)); }
    std::vector<float> listen(size_t frames) { return server.render(frames)[0]; }
    bool isPlaying() const { return server.world()->mSynthCount > 0; }

    // The greatest difference between the samples and `expected(i)`; NaN if there is one.
    static double errorOf(std::vector<float> samples, auto expected)
    {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(samples[i] - expected(double(i)));
        return peak(samples);
    }

private:
    server::WorldOptions options()
    {
        server::WorldOptions options = testWorldOptions();
        options.mPluginPath = nullptr;
        options.mSharedControls = sharedControls;
        options.mSharedControlCount = std::size(sharedControls);
        return options;
    }
};

} // namespace test
