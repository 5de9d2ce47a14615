// The plug-in of the server's own tests. It makes a tone, shows what the engine does to its units by printing
// it, and calls the entries of the interface table that the real units have no use for. Fuzzers give it any
// definition, so a missing input reads as 0.
#include "server/plugin_api/plugin.h"

#include <algorithm>
#include <cmath>
#include <sndfile.h>
#include <stdexcept>
#include <utility>

using namespace server;

namespace {

InterfaceTable* host;

constexpr size_t kMoreThanAnyPool = size_t{1} << 40;

float Input(const Unit* unit, int index, int sample = 0)
{
    if (index >= unit->mNumInputs)
        return 0;
    return unit->mInputBuffers[index][unit->mInputWires[index]->mCalcRate == kAudioRate ? sample : 0];
}

int32_t IntInput(const Unit* unit, int index)
{
    return toInt32(Input(unit, index));
}

void Output(Unit* unit, int index, int sample, float value)
{
    if (index < unit->mNumOutputs)
        unit->mOutputBuffers[index][sample] = value;
}

// TestControl: an output for each control from the special index on.
struct TestControl : Unit {
    void Calc(int samples)
    {
        for (int out = 0; out < mNumOutputs; ++out) {
            const int control = mSpecialIndex + out;
            const bool exists = control >= 0 && control < mParent->mNumControls;
            std::fill_n(mOutputBuffers[out], samples, exists ? *mParent->mControlSources[control] : 0);
        }
    }
    void Start() { Calc(1); }
};

// TestTone(frequency): a sine of full scale.
struct TestTone : Unit {
    double phase;

    void Calc(int samples)
    {
        const double step = Input(this, 0) * mRateInfo->mRadiansPerSample;
        for (int i = 0; i < samples; ++i, phase += step)
            Output(this, 0, i, static_cast<float>(std::sin(phase)));
    }
};

// TestClick: 1 at the sample where the synth starts, and then silence.
struct TestClick : Unit {
    void Calc(int samples)
    {
        host->clearUnitOutputs(this, samples);
        Output(this, 0, std::min(mParent->mSampleOffset, samples - 1), 1);
        mCalcFunc = host->clearUnitOutputs;
    }
};

// TestSum(inputs...): their sum. As TestSumApart, its output shares no memory with them.
struct TestSum : Unit {
    void Calc(int samples)
    {
        for (int i = 0; i < samples; ++i) {
            float sum = 0;
            for (int in = 0; in < mNumInputs; ++in)
                sum += Input(this, in, i);
            Output(this, 0, i, sum);
        }
    }
};

// TestIn(bus) and TestOut(bus, signal): read and add to an audio bus.
struct TestIn : Unit {
    void Calc(int samples)
    {
        const auto bus = static_cast<uint32_t>(IntInput(this, 0));
        const bool sounds =
            bus < mWorld->mAudioBusCount && mWorld->mAudioBusWriteBlock[bus] == mWorld->mBlockCounter;
        for (int i = 0; i < samples; ++i)
            Output(this, 0, i, sounds ? World_AudioBus(mWorld, bus)[i] : 0);
    }
};

struct TestOut : Unit {
    void Calc(int samples)
    {
        const auto bus = static_cast<uint32_t>(IntInput(this, 0));
        if (bus >= mWorld->mAudioBusCount)
            return;
        float* block = World_AudioBus(mWorld, bus);
        if (mWorld->mAudioBusWriteBlock[bus] != mWorld->mBlockCounter)
            std::fill_n(block, mWorld->mBlockSize, 0.f);
        mWorld->mAudioBusWriteBlock[bus] = mWorld->mBlockCounter;
        for (int i = 0; i < samples; ++i)
            block[i] += Input(this, 1, i);
    }
};

// TestDone(action): takes the done action once, as soon as that is not 0, which may be in the constructor.
struct TestDone : Unit {
    void Start() { Calc(1); }
    void Calc(int)
    {
        if (const int action = IntInput(this, 0); action && !std::exchange(mDoneFlag, 1))
            host->doneAction(action, this);
    }
};

// TestLife: prints when it is constructed and destroyed. Its command "count" prints a running total.
struct TestLife : Unit {
    int32_t total;

    void Start() { host->print("construct %d\n", mParent->mID); }
    void Stop() { host->print("destroy %d\n", mParent->mID); }
    void Calc(int) {}

    static void Count(Unit* unit, qz_msg_iter* args)
    {
        int32_t& total = static_cast<TestLife*>(unit)->total;
        total = wrapToInt32(int64_t{total} + args->geti());
        host->print("total %d\n", total);
    }
};

// TestGreedy(now): exhausts the pool whenever its input is not 0, in the constructor too.
struct TestGreedy : Unit {
    void Start() { Calc(1); }
    void Calc(int)
    {
        if (Input(this, 0) != 0)
            host->rtAlloc(mWorld, kMoreThanAnyPool);
    }
};

// TestNotify(count): in its first block, replies "/values" 7 with the numbers below the count, and then
// sends the trigger 3 with 0.5.
struct TestNotify : Unit {
    static constexpr int kMaxCount = 4096;

    void Calc(int)
    {
        const int count = std::clamp(IntInput(this, 0), 0, kMaxCount);
        auto* values =
            static_cast<float*>(host->rtRealloc(mWorld, host->rtAlloc(mWorld, 1), count * sizeof(float)));
        for (int i = 0; i < count; ++i)
            values[i] = static_cast<float>(i);
        host->sendNodeReply(mParent, 7, "/values", count, values);
        host->rtFree(mWorld, values);
        host->sendTrigger(mParent, 3, 0.5f);
        mCalcFunc = host->clearUnitOutputs;
    }
};

template <class T>
void Define(const char* name, uint32_t flags = 0)
{
    const auto construct = [](Unit* unit) {
        unit->mCalcFunc = [](Unit* self, int samples) { static_cast<T*>(self)->Calc(samples); };
        if constexpr (requires(T self) { self.Start(); })
            static_cast<T*>(unit)->Start();
    };
    UnitDtorFunc destroy = nullptr;
    if constexpr (requires(T self) { self.Stop(); })
        destroy = [](Unit* unit) { static_cast<T*>(unit)->Stop(); };
    host->defineUnit(name, sizeof(T), construct, destroy, flags);
}

// "/cmd stages lastStage [completion]": an asynchronous command that prints its stages, up to the one named.
template <intptr_t stage>
bool PrintStage(World*, void* lastStage)
{
    host->print("stage %d\n", static_cast<int>(stage));
    return reinterpret_cast<intptr_t>(lastStage) != stage;
}

void Stages(World* world, void* name, qz_msg_iter* args, ReplyAddress* reply)
{
    const intptr_t lastStage = args->geti();
    const auto completion = args->getBlob();
    host->doAsynchronousCommand(
        world, reply, static_cast<const char*>(name), reinterpret_cast<void*>(lastStage), PrintStage<2>,
        PrintStage<3>, PrintStage<4>, [](World*, void*) { host->print("cleanup\n"); },
        static_cast<int>(completion.size()), const_cast<char*>(completion.data()));
}

// "/cmd relay": a message to the driver thread, which sends one with system memory back.
void RelayBack(FifoMsg* request)
{
    SF_INFO info{};
    host->sndfileFormatInfoFromStrings(&info, "wav", "float");
    auto* format = static_cast<int*>(host->nrtRealloc(host->nrtAlloc(1), sizeof(int)));
    *format = info.format;
    FifoMsg answer{[](FifoMsg* msg) { host->print("format %x\n", *static_cast<int*>(msg->mData)); },
                   [](FifoMsg* msg) { host->nrtFree(msg->mData); }, format, request->mWorld};
    if (!host->sendMsgToEngine(request->mWorld, answer))
        answer.Free();
}

void Relay(World* world, void*, qz_msg_iter*, ReplyAddress*)
{
    FifoMsg request{RelayBack, [](FifoMsg*) { host->print("request freed\n"); }, nullptr, world};
    host->sendMsgFromEngine(world, request);
}

// "/cmd node id": pauses a synth; empties a group, or ends it if it is empty.
void ActOnNode(World* world, void*, qz_msg_iter* args, ReplyAddress*)
{
    const int32_t id = args->geti();
    if (Graph* synth = host->getGraph(world, id))
        return host->nodeRun(synth, 0);
    auto* group = static_cast<Group*>(host->getNode(world, id));
    if (group && group->mHead)
        host->groupDeleteAll(group);
    else if (group)
        host->nodeEnd(group);
}

// "/cmd throw code": throws the code; for 0 a standard exception.
void Throw(World*, void*, qz_msg_iter* args, ReplyAddress*)
{
    if (const int code = args->geti())
        throw code;
    throw std::runtime_error("thrown by a plug-in");
}

// "/b_gen n ramp [frames]": numbers the samples, in new memory of one channel when frames are given.
void Ramp(World* world, SndBuf* buffer, qz_msg_iter* args)
{
    constexpr int kMaxFrames = 1 << 16;
    if (args->remain())
        host->bufAlloc(buffer, 1, std::min(args->geti(), kMaxFrames), world->mSampleRate);
    for (int i = 0; i < buffer->samples; ++i)
        buffer->data[i] = static_cast<float>(i);
}

} // namespace

void load(InterfaceTable* table)
{
    host = table;
    Define<TestControl>("TestControl");
    Define<TestTone>("TestTone");
    Define<TestClick>("TestClick");
    Define<TestSum>("TestSum");
    Define<TestSum>("TestSumApart", kUnitKeepsOutputsApart);
    Define<TestIn>("TestIn");
    Define<TestOut>("TestOut");
    Define<TestDone>("TestDone");
    Define<TestLife>("TestLife");
    Define<TestGreedy>("TestGreedy");
    Define<TestNotify>("TestNotify");
    host->defineUnitCmd("TestLife", "count", TestLife::Count);

    static char stagesName[] = "stages";
    host->definePlugInCmd(stagesName, Stages, stagesName);
    host->definePlugInCmd("relay", Relay, nullptr);
    host->definePlugInCmd("node", ActOnNode, nullptr);
    host->definePlugInCmd("throw", Throw, nullptr);
    host->defineBufGen("ramp", Ramp);
}
