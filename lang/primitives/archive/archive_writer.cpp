/*
 * Turns a value into archive bytes in two stages. A walk first numbers the objects that get a
 * record, and gives up on one that cannot be archived before a byte is written; then all headers
 * and all bodies follow in the order of the numbers. Slots refer to objects by number, so shared
 * objects and cycles need no care of their own, and the numbering must hold until the last body is
 * written.
 */
#include "foundation/streams/io_stream.h"
#include "lang/primitives/archive/archiver.h"
#include "lang/primitives/arrays/array_elements.h"
#include "lang/runtime/core_primitives/function_defs.h"
#include "lang/runtime/core_primitives/graph_walker.h"

// A stream that appends to a string.
template <>
struct ByteStream<std::string> {
    std::string stream;

    void writeData(const void* bytes, size_t count) { stream.append(static_cast<const char*>(bytes), count); }
};

namespace {

bool getsRecord(const KroObject* object)
{
    if (const char* refusal = archiveRefusal(object->classptr))
        throw ArchiveError(refusal);
    return !isSharedWithReader(object->classptr);
}

class ArchiveWriter {
public:
    explicit ArchiveWriter(RawPointers rawPointers) : mRawPointers(rawPointers) {}

    std::string write(kroslot value)
    {
        GraphWalker walker;
        walker.walk(value, getsRecord);
        writeArchiveHeader(int32_t(walker.objects().size()));
        // A value that needs no record, such as the integer 5, makes 17 bytes: magic, version and
        // a count of 0 at 4 bytes each, then the tag and 4 bytes of payload.
        if (walker.objects().empty())
            writeSlot(value);
        // Every header precedes the first body because the reader makes all objects before it
        // fills slots, which may refer to a later record.
        for (const KroObject* object : walker.objects())
            writeObjectHeader(object);
        for (KroObject* object : walker.objects())
            writeBody(object);
        return std::move(mOut.stream);
    }

private:
    void writeArchiveHeader(int32_t numRecords)
    {
        mOut.writeData(archiveMagic.data(), archiveMagic.size());
        mOut.writeInt32_be(archiveVersion);
        mOut.writeInt32_be(numRecords);
    }

    void writeObjectHeader(const KroObject* object)
    {
        writeName(object->classptr->name.asSymbol());
        mOut.writeInt32_be(object->size);
    }

    void writeBody(KroObject* object)
    {
        // Comes before the test for slots, since the body of a Function is two tagged values
        // whatever size its header gives.
        if (const auto* function = Argument(kroslot::object(object)).asKindOf<KroClosure>(class_func))
            return writeFunction(function);
        if (object->hasSlots())
            return writeSlots(object);
        withElements(object, [&](const auto* elements) { writeRawArray(std::span(elements, object->size)); });
    }

    void writeFunction(const KroClosure* function)
    {
        writeSlot(function->def);
        // Nil is all that the reader accepts here; it then puts in the context of its own
        // interpreter.
        writeSlot(isClosedFunction(function) ? o_nil : function->context);
    }

    void writeSlots(const KroObject* object)
    {
        const bool isDefinition = isKindOf(object, class_fundef);
        for (int i = 0; i < object->size; ++i) {
            const kroslot slot = object->slots()[i];
            // The bits are moved as an integer, not as a number: 0x0305 is written as 0x030500,
            // and the reader shifts it back. The top byte is lost on the way.
            if (isDefinition && i == rawCountsSlot && slot.isFloat())
                writeTagged(ArchiveTag::number, std::bit_cast<uint64_t>(slot.asFloat()) << rawCountsShift);
            else
                writeSlot(slot);
        }
    }

    template <class Element>
    void writeRawArray(std::span<const Element> elements)
    {
        if constexpr (sizeof(Element) == 1) {
            mOut.writeData(elements.data(), elements.size());
        } else if constexpr (std::same_as<Element, KroSymbol*>) {
            for (const KroSymbol* symbol : elements)
                writeName(symbol);
        } else {
            for (const Element& element : elements)
                mOut.writeBig(element);
        }
    }

    void writeSlot(kroslot slot)
    {
        switch (slot.tag()) {
        case tagObject:
            return writeReference(slot.asObject());
        case tagInteger:
            return writeTagged(ArchiveTag::integer, slot.asInt());
        case tagFloat:
            return writeTagged(ArchiveTag::number, slot.asFloat());
        case tagChar:
            return writeTagged(ArchiveTag::character, slot.asChar());
        case tagSymbol:
            writeTagged(ArchiveTag::symbol);
            return writeName(slot.asSymbol());
        case tagFalse:
            return writeTagged(ArchiveTag::falseValue);
        case tagTrue:
            return writeTagged(ArchiveTag::trueValue);
        // An address means nothing to a later reader. The throw is no ArchiveError, so
        // archiveOrPost does not catch it.
        case tagRawPointer:
            if (mRawPointers == RawPointers::refused)
                throw std::runtime_error("cannot archive RawPointers.");
            [[fallthrough]];
        case tagNil:
            return writeTagged(ArchiveTag::nil);
        }
    }

    void writeReference(const KroObject* object)
    {
        // An object without a number was turned down by getsRecord, so once the process and the
        // interpreter are ruled out it must be a class. The cast below relies on that.
        if (GraphWalker::isNumbered(object))
            return writeTagged(ArchiveTag::record, int32_t(GraphWalker::numberOf(object)));
        if (isKindOf(object, class_process))
            return writeTagged(ArchiveTag::process);
        if (isKindOf(object, class_interpreter))
            return writeTagged(ArchiveTag::interpreter);
        // An instance of Class that the compiler did not make has no name by which to find it again.
        const KroSymbol* name = static_cast<const KroClass*>(object)->name.symbolOrNull();
        writeTagged(name ? ArchiveTag::classNamed : ArchiveTag::nil);
        if (name)
            writeName(name);
    }

    template <class... Payload>
    void writeTagged(ArchiveTag tag, Payload... payload)
    {
        // Each payload takes the width of its own type, so a caller must pass the type that the
        // reader expects after that tag, such as int32_t for a record number.
        mOut.writeBig(tag);
        (mOut.writeBig(payload), ...);
    }

    void writeName(const KroSymbol* symbol)
    {
        // The reader takes the length from a single byte, so a name that is too long is refused,
        // not cut.
        if (symbol->text().size() > mOut.kMaxSymbolLength)
            throw ArchiveError("symbol name too long.\n");
        mOut.writeSymbol(symbol->name);
    }

    QZ_IOStream<std::string> mOut;
    RawPointers mRawPointers;
};

} // namespace

std::string writeArchive(kroslot value, RawPointers rawPointers)
{
    return ArchiveWriter(rawPointers).write(value);
}
