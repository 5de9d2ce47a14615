#include "foundation/streams/byte_order.h"
#include "lang/primitives/archive/archiver.h"
#include "lang/primitives/arrays/array_elements.h"
#include "lang/runtime/interpreter/code_check.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// An empty name and a size.
constexpr size_t leastObjectHeaderBytes = 1 + sizeof(int32_t);
constexpr int numRawSlots = sizeof(KroMethodRaw) / sizeof(kroslot);

void require(bool sound)
{
    if (!sound)
        throw ArchiveError("not an QZ archive.\n");
}

// What a sound archive that lost its end lacks.
void requireWhole(bool whole)
{
    if (!whole)
        throw ArchiveError("The archive is cut off: it ends before its data does.\n");
}

// The bytes of an archive, in memory or read from a file of known length a block at a time, so that a
// big file is never held whole. Every read is preceded by a check of what remains; a file that has
// become shorter since reads as cut off.
class ArchiveInput {
public:
    explicit ArchiveInput(std::span<const char> bytes) : mNext(bytes.data()), mEnd(mNext + bytes.size()) {}
    ArchiveInput(FILE* file, size_t length) : mFile(file), mFileLeft(length), mBlock(blockSize) {}

    size_t remaining() const { return size_t(mEnd - mNext) + mFileLeft; }

    void readData(void* bytes, size_t count)
    {
        for (char* out = static_cast<char*>(bytes); count > 0;) {
            if (mNext == mEnd)
                refill();
            const size_t taken = std::min(count, size_t(mEnd - mNext));
            std::memcpy(out, mNext, taken);
            mNext += taken;
            out += taken;
            count -= taken;
        }
    }

    template <class Value>
    Value readBig()
    {
        char bytes[sizeof(Value)];
        if (size_t(mEnd - mNext) >= sizeof bytes) {
            std::memcpy(bytes, mNext, sizeof bytes);
            mNext += sizeof bytes;
        } else {
            readData(bytes, sizeof bytes);
        }
        return loadBigEndian<Value>(bytes);
    }

private:
    static constexpr size_t blockSize = 1 << 16;

    void refill()
    {
        const size_t got =
            mFile ? std::fread(mBlock.data(), 1, std::min(mBlock.size(), mFileLeft), mFile) : 0;
        requireWhole(got > 0);
        mFileLeft -= got;
        mNext = mBlock.data();
        mEnd = mNext + got;
    }

    const char* mNext = nullptr;
    const char* mEnd = nullptr;
    FILE* mFile = nullptr;
    size_t mFileLeft = 0;
    std::vector<char> mBlock;
};

// Native code reads the slots of Functions and their definitions by name, so those must be ordinary.
bool canHaveRecord(const KroClass* cls)
{
    const bool isOfPlainValues = std::ranges::count(gTagClassTable, cls) > 0;
    const bool isCode = classIsKindOf(cls, class_func) || classIsKindOf(cls, class_fundef);
    return !isOfPlainValues && !isSharedWithReader(cls) && !archiveRefusal(cls)
           && !(isCode && isIndexable(cls));
}

// A tagged value and a name both take at least a byte.
size_t leastBodyBytes(const KroClass* cls, size_t size)
{
    if (classIsKindOf(cls, class_func))
        return functionBodySize;
    const int format = cls->instanceFormat.asInt();
    return format <= obj_slot || format == obj_symbol ? size : size * gFormatElemSize[format];
}

// The objects are new and nothing collects while they are filled, so no store needs the write barrier.
class ArchiveReader {
public:
    ArchiveReader(VMGlobals* g, ArchiveInput& in) : mGlobals(g), mIn(in) {}

    kroslot readAll()
    {
        const size_t numRecords = readArchiveHeader();
        if (numRecords == 0)
            return readSlot();
        mObjects.reserve(numRecords);
        while (mObjects.size() < numRecords)
            readObjectHeader();
        for (size_t number = 0; number < numRecords; ++number)
            readBody(record(number));
        for (KroObject* object : mObjects)
            checkCode(object);
        return kroslot::object(mObjects[0]);
    }

private:
    struct Record {
        KroObject* object;
        int writtenSize; // differs from the object's when its class has changed since
    };

    // Only the few objects whose class has changed keep a size of their own.
    Record record(size_t number) const
    {
        KroObject* object = mObjects[number];
        if (!mChangedSizes.empty())
            if (const auto changed = mChangedSizes.find(number); changed != mChangedSizes.end())
                return {object, changed->second};
        return {object, object->size};
    }

    size_t readArchiveHeader()
    {
        require(mIn.remaining() >= std::size(archiveMagic));
        for (char expected : archiveMagic)
            require(read<char>() == expected);
        read<int32_t>(); // the version, which is not checked
        const int32_t numRecords = read<int32_t>();
        require(numRecords >= 0);
        requireWhole(size_t(numRecords) <= mIn.remaining() / leastObjectHeaderBytes);
        return numRecords;
    }

    // No object is made that the rest of the archive is too short to fill.
    void readObjectHeader()
    {
        KroClass* cls = readClass();
        const int32_t size = read<int32_t>();
        require(size >= 0 && canHaveRecord(cls));
        mBodyBytesOwed += leastBodyBytes(cls, size);
        requireWhole(mBodyBytesOwed <= mIn.remaining());
        KroObject* object = instantiateObject(mGlobals->gc, cls, size, true, false);
        if (object->size != size)
            mChangedSizes.emplace(mObjects.size(), size);
        mObjects.push_back(object);
    }

    void readBody(Record record)
    {
        KroObject* object = record.object;
        if (isKindOf(object, class_func))
            readFunction(static_cast<KroClosure*>(object));
        else if (isKindOf(object, class_fundef))
            readDefinition(record);
        else if (object->hasSlots())
            readSlots(record, 0);
        else
            withElements(object, [&](auto* elements) { readRawArray(std::span(elements, object->size)); });
    }

    // Only a closed function can be archived: it runs in the interpreter's context.
    void readFunction(KroClosure* function)
    {
        function->def = readSlot();
        require(isKindOfSlot(function->def, class_fundef) && readSlot().isNil());
        function->context = mGlobals->process->interpreter.asObject<KroInterpreter>()->context;
    }

    // Code is checked as the compiler would have written it, and then made as immutable as the
    // compiler's, with the tables that it reads.
    void checkCode(KroObject* object)
    {
        if (isKindOf(object, class_func)) {
            const auto* function = static_cast<KroClosure*>(object);
            requireSafe(function->def.asObject<KroBlock>()->context.isNil(), "it runs outside its context");
        }
        if (object->classptr != class_fundef)
            return;
        auto* def = static_cast<KroBlock*>(object);
        const std::string fault = findCodeFault(def, mGlobals->process->interpreter.asObject()->classptr);
        requireSafe(fault.empty(), fault.c_str());
        freezeRecord(def);
        for (const kroslot part :
             {def->code, def->selectors, def->constants, def->prototypeFrame, def->argNames, def->varNames})
            freezeRecord(part.objectOrNull());
        for (const kroslot constant : elementsOrNone(def->constants))
            freezeRecord(constant.objectOrNull());
    }

    void requireSafe(bool sound, const char* fault) const
    {
        if (!sound)
            throw ArchiveError(std::string("The archive holds a function that cannot run: ") + fault + ".\n");
    }

    // What is not the archive's own, the process or a class, is left as it is.
    void freezeRecord(KroObject* object) const
    {
        if (object && !isSharedWithReader(object->classptr))
            mGlobals->gc->BecomeImmutable(object);
    }

    // The collector scans the raw slots too, so they must come back as Floats whatever the archive says.
    void readDefinition(Record record)
    {
        for (int i = 0; i < numRawSlots; ++i) {
            const uint64_t bits = i < record.writtenSize ? readRawSlot() : 0;
            const uint64_t packed = i == rawCountsSlot ? bits >> rawCountsShift : bits;
            record.object->slots()[i] = kroslot::foreignFloat(std::bit_cast<double>(packed));
        }
        readSlots(record, numRawSlots);
    }

    uint64_t readRawSlot()
    {
        const auto tag = read<ArchiveTag>();
        if (tag == ArchiveTag::number)
            return read<uint64_t>();
        readPayload(tag);
        return 0;
    }

    // Values for which the class no longer has a variable are dropped.
    void readSlots(Record record, int first)
    {
        for (int i = first; i < record.writtenSize; ++i) {
            const kroslot value = readSlot();
            if (i < record.object->size)
                record.object->slots()[i] = value;
        }
    }

    template <class Element>
    void readRawArray(std::span<Element> elements)
    {
        for (Element& element : elements) {
            if constexpr (std::same_as<Element, KroSymbol*>)
                element = getsym(readName());
            else if constexpr (std::is_arithmetic_v<Element>)
                element = read<Element>();
        }
    }

    kroslot readSlot() { return readPayload(read<ArchiveTag>()); }

    kroslot readPayload(ArchiveTag tag)
    {
        switch (tag) {
        case ArchiveTag::record:
            return kroslot::object(readRecordReference());
        case ArchiveTag::classNamed:
            return kroslot::object(readClass());
        case ArchiveTag::process:
            return kroslot::object(mGlobals->process);
        case ArchiveTag::interpreter:
            return mGlobals->process->interpreter;
        case ArchiveTag::integer:
            return kroslot::integer(read<int32_t>());
        case ArchiveTag::number:
            return kroslot::foreignFloat(read<double>());
        case ArchiveTag::symbol:
            return kroslot::symbol(getsym(readName()));
        case ArchiveTag::character:
            return kroslot::character(int8_t(read<int32_t>()));
        case ArchiveTag::falseValue:
            return o_false;
        case ArchiveTag::trueValue:
            return o_true;
        case ArchiveTag::ignored:
            read<int32_t>();
            return o_nil;
        default:
            return o_nil;
        }
    }

    KroObject* readRecordReference()
    {
        const uint32_t number = read<uint32_t>();
        require(number < mObjects.size());
        return mObjects[number];
    }

    KroClass* readClass()
    {
        const KroSymbol* name = findsym(readName());
        require(name && name->classobj);
        return name->classobj;
    }

    std::string readName()
    {
        std::string name(read<uint8_t>(), '\0');
        requireWhole(name.size() <= mIn.remaining());
        mIn.readData(name.data(), name.size());
        return name;
    }

    template <class Value>
    Value read()
    {
        requireWhole(sizeof(Value) <= mIn.remaining());
        return mIn.readBig<Value>();
    }

    VMGlobals* mGlobals;
    ArchiveInput& mIn;
    std::vector<KroObject*> mObjects;
    std::unordered_map<size_t, int> mChangedSizes;
    size_t mBodyBytesOwed = 0;
};

} // namespace

kroslot readArchive(VMGlobals* g, std::span<const char> bytes)
{
    ArchiveInput in(bytes);
    return ArchiveReader(g, in).readAll();
}

kroslot readArchive(VMGlobals* g, FILE* file, size_t length)
{
    ArchiveInput in(file, length);
    return ArchiveReader(g, in).readAll();
}
