// Class definitions and class extensions. A definition makes a class and its metaclass, or fills in an
// intrinsic one, which native code relies on and which it must therefore match.
#include "lang/compiler/codegen/definitions/class_variables.h"
#include "lang/compiler/codegen/definitions/methods.h"
#include "lang/compiler/compilation.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <algorithm>
#include <optional>

namespace {

// In the order of ObjectFormat, from `obj_slot` on.
constexpr std::string_view indexTypeNames[] = {"slot",  "double", "float", "int32",
                                               "int16", "int8",   "char",  "symbol"};

// Null for Object; nothing, after an error, when the superclass does not exist.
std::optional<KroClass*> getNodeSuperclass(const KroClassNode* node)
{
    if (!node->superClassName)
        return node->className->symbol() == s_object ? nullptr : class_object;
    const KroSymbol* name = node->superClassName->symbol();
    if (name->classobj)
        return name->classobj;
    compileError(node->superClassName, "Cannot find superclass '%s' for class '%s'\n", name->name,
                 node->className->symbol()->name);
    return std::nullopt;
}

int getIndexType(const KroClassNode* node)
{
    if (!node->indexType)
        return obj_notindexed;
    const auto* found = std::ranges::find(indexTypeNames, node->indexType->symbol()->text());
    if (found != std::end(indexTypeNames))
        return obj_slot + int(found - indexTypeNames);
    error("Illegal indexed type. Must be one of:\n   slot, double, float, int8, int16, int32, char\n");
    ++compileErrors;
    return obj_slot;
}

// The first declaration that differs from `names`; `fallback` when their number does; else null.
const KroParseNode* firstDifference(std::span<KroVarDefNode* const> declarations, kroslot names,
                                    size_t numInherited, const KroParseNode* fallback)
{
    const std::span<KroSymbol*> existing = elementsOrNone<KroSymbol*>(names);
    if (existing.size() != numInherited + declarations.size())
        return fallback;
    for (size_t i = 0; i < declarations.size(); ++i) {
        if (declarations[i]->varName->symbol() != existing[numInherited + i])
            return declarations[i]->varName;
    }
    return nullptr;
}

// The class among `cls` and its superclasses that declares the instance variable, or null.
const KroClass* declarerOf(const KroClass* cls, const KroSymbol* name)
{
    int index = 0;
    if (!cls || !classFindInstVar(cls, name, &index))
        return nullptr;
    while (numSuperInstVars(superclassOf(cls)) > index)
        cls = superclassOf(cls);
    return cls;
}

class ClassDefinition {
public:
    ClassDefinition(const KroClassNode* node, KroClass* superclass, int indexType)
        : mNode(node),
          mName(node->className->symbol()),
          mSuperclass(superclass),
          mIndexType(indexType),
          mInstVars(declarationsOf(node, VarKind::instance)),
          mClassVars(declarationsOf(node, VarKind::classVar)),
          mNumInstVars(numSuperInstVars(superclass) + int(mInstVars.size())),
          mNumConsts(int(declarationsOf(node, VarKind::constant).size()))
    {
    }

    // The class, with empty tables of the right sizes. Null after an error.
    KroClass* makeClass() const;

private:
    bool isNameTaken() const;
    bool declaresEachInstVarOnce() const;
    bool compareVarDefs(const KroClass* intrinsic) const;
    bool compareKind(const KroClass* intrinsic) const;
    KroClass* reshape(KroClass* intrinsic) const;
    KroClass* create() const;
    const KroParseNode* orClassName(const KroParseNode* node) const { return node ? node : mNode->className; }

    // Method tables grow as they are filled.
    static constexpr int numMethods = 0;
    static constexpr int instanceFlags = 0;

    const KroClassNode* mNode;
    KroSymbol* mName;
    KroClass* mSuperclass;
    int mIndexType;
    std::vector<KroVarDefNode*> mInstVars;
    std::vector<KroVarDefNode*> mClassVars;
    int mNumInstVars;
    int mNumConsts;
};

KroClass* ClassDefinition::makeClass() const
{
    if (isNameTaken()) {
        compileError(mNode->className, "duplicate Class found: '%s' \n", mName->name);
        return nullptr;
    }
    if (!declaresEachInstVarOnce())
        return nullptr;
    KroClass* intrinsic = mName->classobj;
    if (intrinsic && !(compareVarDefs(intrinsic) && compareKind(intrinsic)))
        return nullptr;
    if (mIndexType != obj_notindexed && mNumInstVars > 0) {
        compileError(mNode->className, "An indexed class may not have instance variables.\n");
        return nullptr;
    }
    return intrinsic ? reshape(intrinsic) : create();
}

// A class can also collide with the metaclass of another, which the first pass does not see.
bool ClassDefinition::isNameTaken() const
{
    const KroClass* existing = mName->classobj;
    if (!existing)
        return getmetasym(mName->text())->classobj != nullptr;
    return (mName->flags & symMetaclass) || !existing->filenameSymbol.isNil();
}

// A second variable of one name would hide the first from every method and accessor.
bool ClassDefinition::declaresEachInstVarOnce() const
{
    for (auto it = mInstVars.begin(); it != mInstVars.end(); ++it) {
        const KroSlotNode* name = (*it)->varName;
        const KroSymbol* symbol = name->symbol();
        if (const KroClass* declarer = declarerOf(mSuperclass, symbol)) {
            compileError(name,
                         "Instance variable '%s' of class '%s' is already declared in its superclass '%s'.\n",
                         symbol->name, mName->name, declarer->name.asSymbol()->name);
            return false;
        }
        if (std::any_of(mInstVars.begin(), it,
                        [&](const KroVarDefNode* earlier) { return earlier->varName->symbol() == symbol; })) {
            compileError(name, "Instance variable '%s' is declared twice in class '%s'.\n", symbol->name,
                         mName->name);
            return false;
        }
    }
    return true;
}

// True when the variables are those of the intrinsic class.
bool ClassDefinition::compareVarDefs(const KroClass* intrinsic) const
{
    const KroParseNode* start = orClassName(mNode->varlists);
    const KroParseNode* difference =
        firstDifference(mInstVars, intrinsic->instVarNames, numSuperInstVars(mSuperclass), start);
    if (!difference)
        difference = firstDifference(mClassVars, intrinsic->classVarNames, 0, start);
    if (difference)
        compileError(difference, "You may not change variable definitions of intrinsic classes.\n");
    return !difference;
}

// True when the superclass and the index type are.
bool ClassDefinition::compareKind(const KroClass* intrinsic) const
{
    const bool sameSuperclass = mSuperclass == superclassOf(intrinsic);
    const bool sameIndexType = mIndexType == intrinsic->instanceFormat.asInt();
    if (!sameSuperclass) {
        compileError(orClassName(mNode->superClassName),
                     "Superclass of '%s' does not match intrinsic definition.\n", mName->name);
    }
    if (!sameIndexType) {
        compileError(orClassName(mNode->indexType),
                     "Index type of '%s' does not match intrinsic definition.\n", mName->name);
    }
    if (sameSuperclass && sameIndexType)
        return true;
    error("Class '%s' declaration doesn't match intrinsic definition.\n", mName->name);
    return false;
}

// The metaclass comes first: it copies from Class, which may be the class at hand.
KroClass* ClassDefinition::reshape(KroClass* intrinsic) const
{
    reallocClassObj(intrinsic->classptr, slotCountOf<KroClass>, 0, 0, numMethods, obj_notindexed,
                    instanceFlags);
    copyInstVars(intrinsic->classptr, class_class);
    reallocClassObj(intrinsic, mNumInstVars, int(mClassVars.size()), mNumConsts, numMethods, mIndexType,
                    instanceFlags);
    return intrinsic;
}

// Only Object has no superclass, and it is intrinsic.
KroClass* ClassDefinition::create() const
{
    KroSymbol* metaName = getmetasym(mName->text());
    metaName->flags |= symMetaclass;
    KroClass* metaclass = newClassObj(class_class, metaName, mSuperclass->classptr->name.asSymbol(),
                                      slotCountOf<KroClass>, 0, 0, numMethods, obj_notindexed, instanceFlags);
    copyInstVars(metaclass, class_class);
    return newClassObj(metaclass, mName, mSuperclass->name.asSymbol(), mNumInstVars, int(mClassVars.size()),
                       mNumConsts, numMethods, mIndexType, instanceFlags);
}

} // namespace

void KroClassNode::compile(kroslot* result)
{
    const std::optional<KroClass*> superclass = getNodeSuperclass(this);
    const int format = getIndexType(this);
    KroClass* cls = superclass ? ClassDefinition(this, *superclass, format).makeClass() : nullptr;
    if (!cls)
        return;

    for (KroClass* defined : {cls, cls->classptr}) {
        defined->filenameSymbol = compilingFileSlot();
        defined->charPos = gCompilingFileSym ? kroslot::integer(nodeLinePosition(className)) : o_nil;
    }
    fillClassPrototypes(this, cls, *superclass);
    compileNodeMethods(methods, cls, false);
}

// Extending a class that is not there does not keep the library from starting.
void KroClassExtNode::compile(kroslot* result)
{
    const KroSymbol* name = className->symbol();
    if (name->classobj) {
        compileNodeMethods(methods, name->classobj, true);
    } else {
        error("Class extension for nonexistent class '%s'\n     In file:'%s'\n", name->name,
              asRelativePath(compilingFileSlot()).c_str());
    }
}
