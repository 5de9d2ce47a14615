/*
 * Turns the bytes of a definition file into linked `GraphDef` objects, checking each count, index
 * and rate before anything relies on it. The cursor moves through the data once, so the order of
 * the read calls is the file format itself. Every check needs what was read before it: parameters
 * are held against the controls, and inputs against the constants and the earlier units. Once the
 * units are known, wires are assigned and the synth's memory is laid out, and then the variants
 * copy the resulting size. Any fault is thrown, and the objects built so far are freed on the way
 * out.
 */
#include "server/definitions/reader.h"

#include "foundation/streams/io_stream.h"
#include "server/definitions/buffer_coloring.h"
#include "server/definitions/graph_def.h"
#include "server/host/registry.h"
#include "server/plugin_api/world.h"
#include "server/tree/unit.h"

#include <string>

namespace server {
namespace {

using Cursor = QZ_IOStream<char*>;

constexpr std::string_view kMagic = "QZgf";
constexpr int32_t kVersionWithVariants = 1;
constexpr size_t kMaxUnits = INT16_MAX;

void Require(bool holds, const char* fault)
{
    if (!holds)
        throw std::runtime_error(fault);
}

// The 16 bits are unsigned, so a count is never negative and is at most 65535.
size_t ReadCount(Cursor& cursor)
{
    return cursor.readBig<uint16_t>();
}

QZ_NamedObj ReadName(Cursor& cursor)
{
    const size_t length = cursor.readUInt8();
    Require(length <= kMaxNameLength, "name too long > 31 chars");
    // Zeroed and one longer than the longest name, so the text ends in a zero even when all 31
    // characters are used.
    char text[kMaxNameLength + 1] = {};
    cursor.readData(text, length);
    return PackName(text);
}

std::vector<float> ReadFloats(Cursor& cursor, size_t count)
{
    std::vector<float> values(count);
    for (float& value : values)
        value = cursor.readFloat_be();
    return values;
}

CalcRate ReadRate(Cursor& cursor)
{
    const int rate = cursor.readInt8();
    Require(rate >= kScalarRate && rate <= kPassiveRate, "calc rate out of range");
    return static_cast<CalcRate>(rate);
}

ParamSpec ParamSpec_Read(Cursor& cursor, const GraphDef& def)
{
    const QZ_NamedObj name = ReadName(cursor);
    const size_t index = ReadCount(cursor);
    // `ReadParams` later uses this index on `mControlNames`, which has the same length as the
    // initial values.
    Require(index < def.mInitialControlValues.size(), "parameter names a control that does not exist");
    return {name, static_cast<int32_t>(index)};
}

void ReadParams(Cursor& cursor, GraphDef& def)
{
    for (size_t count = ReadCount(cursor); count > 0; --count)
        def.mParamSpecs.push_back(ParamSpec_Read(cursor, def));

    // Of two parameters with one name the first is found; of two for one control the last is shown.
    def.mParamsByName.emplace(gMalloc, def.mParamSpecs.size(), Growth::fixed);
    def.mControlNames.resize(def.mInitialControlValues.size());
    for (ParamSpec& param : def.mParamSpecs) {
        // The table and `mControlNames` point into `mParamSpecs`, so that vector must not grow or
        // move its elements after this.
        def.mParamsByName->Add(&param);
        def.mControlNames[param.mIndex] = param.Name();
    }
}

// `def` holds the units read so far.
InputSpec InputSpec_Read(Cursor& cursor, const GraphDef& def)
{
    InputSpec input;
    input.mSourceUnitIndex = cursor.readInt16_be();
    input.mSourceOutputIndex = cursor.readInt16_be();
    // A negative index becomes a huge one here, so the single comparison with the size refuses
    // both ends: -1 fails just as an index past the end does.
    const auto index = static_cast<size_t>(input.mSourceOutputIndex);
    if (input.IsConstant()) {
        Require(index < def.mConstants.size(), "input reads a constant that does not exist");
    } else {
        // The unit being read is not yet in `mUnitSpecs`, so unit 3 can read units 0 to 2 but not
        // itself. This keeps sources ahead of their readers and rules out loops.
        Require(input.mSourceUnitIndex < std::ssize(def.mUnitSpecs),
                "input reads a unit that is not earlier");
        Require(index < def.mUnitSpecs[input.mSourceUnitIndex].mOutputSpecs.size(),
                "input reads an output that does not exist");
    }
    return input;
}

OutputSpec OutputSpec_Read(Cursor& cursor, const UnitSpec& unit)
{
    const OutputSpec output{ReadRate(cursor)};
    // Wire buffers are set aside by the output's rate, but handed out by the unit's.
    Require(unit.mCalcRate != kAudioRate || output.mCalcRate == kAudioRate,
            "audio-rate unit has an output of another rate");
    return output;
}

UnitSpec UnitSpec_Read(World* world, Cursor& cursor, const GraphDef& def)
{
    UnitSpec unit{};
    const QZ_NamedObj name = ReadName(cursor);
    unit.mUnitDef = GetUnitDef(name.Name());
    if (!unit.mUnitDef)
        throw std::runtime_error("UGen '" + std::string(name.Name()) + "' not installed.");

    unit.mCalcRate = ReadRate(cursor);
    const size_t inputCount = ReadCount(cursor);
    const size_t outputCount = ReadCount(cursor);
    unit.mSpecialIndex = cursor.readInt16_be();
    while (unit.mInputSpecs.size() < inputCount)
        unit.mInputSpecs.push_back(InputSpec_Read(cursor, def));
    while (unit.mOutputSpecs.size() < outputCount)
        unit.mOutputSpecs.push_back(OutputSpec_Read(cursor, unit));

    // Units that do not run at audio rate, scalar and passive ones included, get the control-rate
    // information.
    unit.mRateInfo = unit.mCalcRate == kAudioRate ? &world->mAudioRateInfo : &world->mControlRateInfo;
    // Comes last because the size covers the arrays of pointers for the inputs and outputs just
    // read.
    unit.mAllocSize = Unit_AllocSize(unit);
    return unit;
}

void ReadUnits(World* world, Cursor& cursor, GraphDef& def)
{
    const size_t count = ReadCount(cursor);
    // An input names its source unit in a signed 16-bit number, so a unit beyond this could not be
    // referred to.
    Require(count <= kMaxUnits, "more than 32767 units");
    while (def.mUnitSpecs.size() < count) {
        def.mUnitSpecs.push_back(UnitSpec_Read(world, cursor, def));
        def.mRunUnitCount += def.mUnitSpecs.back().RunsEachBlock();
    }
}

std::unique_ptr<GraphDef> GraphDef_ReadVariant(Cursor& cursor, GraphDef& base)
{
    auto variant = std::make_unique<GraphDef>();
    SetName(*variant, ReadName(cursor));
    // Copied, so the main definition must have been laid out already.
    variant->mAllocSize = base.mAllocSize;
    variant->mBaseDef = &base;
    variant->mInitialControlValues = ReadFloats(cursor, base.mInitialControlValues.size());
    return variant;
}

std::unique_ptr<GraphDef> GraphDef_Read(World* world, Cursor& cursor, int32_t version)
{
    // `mBaseDef` points to the object itself, and its variants point to it too, so it is made on
    // the heap, where its address stays the same as ownership passes on.
    auto def = std::make_unique<GraphDef>();
    SetName(*def, ReadName(cursor));
    def->mConstants = ReadFloats(cursor, ReadCount(cursor));
    def->mInitialControlValues = ReadFloats(cursor, ReadCount(cursor));
    ReadParams(cursor, *def);
    ReadUnits(world, cursor, *def);
    // The layout needs the number of wires, so the wires are assigned first.
    DoBufferColoring(world, def.get());
    GraphDef_LayOut(def.get());
    // Version 0 has no variant count; reading one would take bytes that belong to the next
    // definition.
    if (version == kVersionWithVariants) {
        for (size_t count = ReadCount(cursor); count > 0; --count)
            def->mVariants.push_back(GraphDef_ReadVariant(cursor, *def));
    }
    return def;
}

} // namespace

GraphDef* GraphDefLib_Read(World* world, std::span<const char> data, GraphDef* list)
{
    if (!std::string_view(data.data(), data.size()).starts_with(kMagic))
        throw std::runtime_error("it does not begin with \"" + std::string(kMagic) + "\"");
    char* start = const_cast<char*>(data.data()); // the cursor's type can also write; this one only reads
    Cursor cursor(start + kMagic.size(), start + data.size());
    const int32_t version = cursor.readInt32_be();
    if (version > kVersionWithVariants)
        throw std::runtime_error("version " + std::to_string(version) + " is newer than this server reads");

    // Owned here until all have been read, so an exception in the third definition also frees the
    // first two.
    std::vector<std::unique_ptr<GraphDef>> defs;
    for (size_t count = ReadCount(cursor); count > 0; --count)
        defs.push_back(GraphDef_Read(world, cursor, version));
    // Nothing can fail from here on. Definitions A and B put in front of a list X give B, A, X.
    for (auto& def : defs) {
        def->mNext = list;
        list = def.release();
    }
    return list;
}

} // namespace server
