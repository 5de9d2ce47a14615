// The world that most tests of the engine start from.
#pragma once

#include "server/core/world.h"
#include "tests/server/support/stepped_server.h"

#include <gmock/gmock.h>

namespace test {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// "pad": the controls freq (440), amp (0.5) and pos (1 and 2), and no units.
inline DefBuilder padDef(const std::string& name = "pad")
{
    DefBuilder def(name);
    def.control("freq", {440});
    def.control("amp", {0.5});
    def.control("pos", {1, 2});
    return def;
}

// A definition whose one control, "in", is the input of one control-rate unit; it also has a TestLife.
inline DefBuilder probeDef(const std::string& name, const std::string& unit)
{
    DefBuilder def(name);
    def.control("in", {0});
    def.unit("TestLife", kScalarRate, {}, 0);
    def.unit(unit, kControlRate, {def.unit("TestControl", kControlRate, {})}, 0);
    return def;
}

// A definition that plays one audio-rate unit into bus 0.
inline DefBuilder soundDef(const std::string& name, const std::string& unit,
                           const std::vector<Input>& inputs = {})
{
    DefBuilder def(name);
    def.unit("TestOut", kAudioRate, {0, def.unit(unit, kAudioRate, inputs)}, 0);
    return def;
}

// Knows "pad", "done" (a TestDone probe) and "level" (0.25 into bus 0), and gets notifications.
class Engine : public SteppedServer {
public:
    explicit Engine(const server::WorldOptions& options = testWorldOptions()) : SteppedServer(options)
    {
        define(padDef());
        define(probeDef("done", "TestDone"));
        define(soundDef("level", "TestSum", {0.25}));
        command("/notify 1");
    }

    // Performs the messages as one bundle.
    Lines run(const Lines& messages)
    {
        Lines elements;
        for (const std::string& words : messages)
            elements.push_back(parseMessage(words));
        return perform(bundle(immediately, elements));
    }

    // The tree as "0(1(10 11) 12-)", where a dash marks a paused node.
    std::string tree() const;
    size_t freeMemory() const { return server::World_TotalFree(world()); }
};

} // namespace test
