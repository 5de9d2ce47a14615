/*
 * Posts readable text about objects, single values and the class tree. An object dump has a
 * heading, then either named instance variables or indexed elements, as the object's format
 * decides, then a closing brace. Packed elements are first read out as slots, so that one switch
 * prints them and ordinary slots alike. Values inside an object appear as short descriptions and
 * are not dumped in turn. The class tree is printed by recursion over the subclass arrays.
 */
#include "lang/runtime/objects/dumps.h"

#include "lang/runtime/classes/class.h"
#include "lang/runtime/objects/dump_text.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/post/post.h"

namespace {

constexpr int maxDumpedElements = 32;

// An object counts as a class when its own class descends from class_class. The size is tested
// before slot 0 is read, and whatever fails the test gets the general heading with its header
// fields.
void dumpHeading(const KroObject* object)
{
    // An instance of Class that a program made has no name.
    if (isSubclassOf(object->classptr, class_class) && object->size > 0 && object->slots()[0].isSymbol()) {
        post("class %s (%08lX) {\n", nameOf(static_cast<const KroClass*>(object)), addressOf(object));
        return;
    }
    post("Instance of %s {    (%08lX, gc=%02X, fmt=%02X, flg=%02X, set=%02X)\n", nameOf(object->classptr),
         addressOf(object), object->gc_color, object->obj_format, object->obj_flags, object->obj_sizeclass);
}

void dumpInstanceVariables(const KroObject* object)
{
    post("  instance variables [%d]\n", object->size);
    for (int i = 0; i < object->size; ++i)
        post("    %s : %s\n", nameAt(object->classptr->instVarNames, i),
             description(object->slots()[i]).c_str());
}

// The index must lie below the object's size, since getIndexedSlot does not test it.
void dumpElement(const KroObject* object, int i)
{
    kroslot element;
    getIndexedSlot(object, &element, i);
    switch (object->obj_format) {
    case obj_slot:
        return post("    %3d : %s\n", i, description(element).c_str());
    case obj_double:
        return post("    %3d : %f\n", i, element.asFloat());
    case obj_float:
        return post("    %3d : %g\n", i, element.asFloat());
    case obj_int32:
    case obj_int16:
        return post("    %3d : %d\n", i, element.asInt());
    case obj_int8: {
        // The slot holds the sign-extended value, so the raw byte is read again for the unsigned
        // forms: a byte of 0xFF prints as -1, 255 and 0xFF.
        const uint8_t byte = object->data<uint8_t>()[i];
        return post("    %3d : %4d %4u 0x%02X\n", i, element.asInt(), byte, byte);
    }
    case obj_char:
        return post("    %3d : %c\n", i, element.asChar());
    case obj_symbol:
        return post("    %3d : '%s'\n", i, element.asSymbol()->name);
    }
}

void dumpElements(const KroObject* object)
{
    post("  indexed slots [%d]\n", object->size);
    if (object->obj_format > obj_symbol)
        post("unknown obj_format %X\n", object->obj_format);
    else
        for (int i = 0; i < std::min(object->size, maxDumpedElements); ++i)
            dumpElement(object, i);
    // With 33 elements, 0 to 31 are listed and the dots stand for the last.
    if (object->size > maxDumpedElements)
        post("    ...\n");
}

void postIndented(int depth, const char* text)
{
    for (int i = 0; i < depth; ++i)
        post("  ");
    // The text is not used as a format, so a percent sign in it is printed literally.
    postText(text);
}

bool hasSubclasses(kroslot cls)
{
    return cls.asObject<KroClass>()->subclasses.isObject();
}

} // namespace

void dumpObject(const KroObject* object)
{
    if (!object)
        return post("NULL object pointer\n");
    // The collector's checks also show its list markers, which have no class.
    if (!object->classptr)
        return post("List marker (%08lX, gc=%02X)\n", addressOf(object), object->gc_color);
    dumpHeading(object);
    if (object->obj_format == obj_notindexed)
        dumpInstanceVariables(object);
    else
        dumpElements(object);
    post("}\n");
}

void dumpBadObject(const KroObject* object)
{
    dumpObject(object);
}

void dumpObjectSlot(kroslot slot)
{
    // asObject trusts the kind, so the kind is tested first.
    if (slot.isObject())
        dumpObject(slot.asObject());
    else
        dumpKroSlot(slot);
}

void dumpSlotOneWord(const char* label, kroslot slot)
{
    post("%s %s\n", label, oneWord(slot).c_str());
}

void postClassTree(const KroClass* cls, int depth)
{
    postIndented(depth, nameOf(cls));
    post("\n");
    // The tree stops at class_class, where one line stands for everything below it.
    if (cls == class_class)
        return postIndented(depth + 1, "      [.. all metaclasses ..]\n");
    if (!cls->subclasses.isObject())
        return;

    const std::span<kroslot> subclasses = elementsOrNone(cls->subclasses);
    // When no subclass has subclasses of its own, they share one line: leaves A and B under a
    // class at depth 0 give "  [ A B ]". A single deeper branch is enough to put each subclass on
    // its own line, one level further in.
    if (std::ranges::none_of(subclasses, hasSubclasses)) {
        postIndented(depth + 1, "[");
        for (kroslot subclass : subclasses)
            post(" %s", nameOf(subclass.asObject<KroClass>()));
        post(" ]\n");
    } else {
        postIndented(depth, "[\n");
        for (kroslot subclass : subclasses)
            postClassTree(subclass.asObject<KroClass>(), depth + 1);
        postIndented(depth, "]\n");
    }
}

const char* slotSymString(kroslot slot)
{
    if (slot.isSymbol())
        return slot.asSymbol()->name;
    // Raw pointers share the word for floats, and neither kind reaches classOfSlot.
    if (slot.isFloat() || slot.isRawPointer())
        return "<float>";
    return nameOf(classOfSlot(slot));
}
