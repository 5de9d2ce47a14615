#include "lang/runtime/interpreter/machine/shortcuts.h"

#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/interpreter/primitive_table.h"

namespace {

constexpr struct {
    Shortcut shortcut;
    const char* selector;
    const char* primitive;
    const KroClass* const* servedKind; // whose layout the shortcut relies on
} candidates[] = {
    {Shortcut::Value, "value", "_FunctionValue", &class_func},
    {Shortcut::ArrayAt, "at", "_BasicAt", &class_arrayed_collection},
    {Shortcut::ArrayPut, "put", "_BasicPut", &class_arrayed_collection},
    {Shortcut::ArraySize, "size", "_BasicSize", &class_arrayed_collection},
    {Shortcut::DictionaryAt, "at", "_IdentDict_At", &class_identdict},
    {Shortcut::DictionaryPut, "put", "_IdentDict_Put", &class_identdict},
    {Shortcut::Identical, "===", "_Identical", &class_object},
    {Shortcut::Equal, "==", "_Identical", &class_object},
};

bool hasLayoutOf(const KroClass* cls, const KroClass* kind)
{
    return kind == class_object
           || (classIsKindOf(cls, kind) && isIndexable(cls) == (kind == class_arrayed_collection));
}

bool findsPrimitive(const KroClass* cls, const char* selector, const char* primitive)
{
    const KroMethod* method = findMethod(cls, getsym(selector));
    return method && method->raw.methType == MethodKind::Primitive
           && getPrimitiveName(method->raw.specialIndex) == getsym(primitive);
}

} // namespace

void findShortcuts()
{
    for (KroClass* cls = gClassList; cls; cls = nextClass(cls)) {
        cls->spare = 0;
        for (const auto& [shortcut, selector, primitive, servedKind] : candidates) {
            if (hasLayoutOf(cls, *servedKind) && findsPrimitive(cls, selector, primitive))
                cls->spare |= 1 << static_cast<int>(shortcut);
        }
    }
}
