#include "server/host/registry.h"

#include <memory>

namespace server {

struct UnitCmdTable : HashTable<UnitCmd> {
    UnitCmdTable() : HashTable<UnitCmd>(gMalloc, 4, Growth::doubles) {}
};

namespace {

struct Registry {
    HashTable<UnitDef> mUnitDefLib{gMalloc, 512, Growth::doubles};
    HashTable<BufGen> mBufGenLib{gMalloc, 512, Growth::doubles};
    HashTable<PlugInCmd> mPlugInCmds{gMalloc, 64, Growth::doubles};
};

// Never destroyed: an audio thread may still be running when the process exits.
Registry& TheRegistry()
{
    static Registry& registry = *new Registry;
    return registry;
}

// Enters a copy of the record, for good. False when its name is taken.
template <class Record>
bool Register(HashTable<Record>& table, const Record& record)
{
    return !table.Get(record) && table.Add(new Record(record));
}

} // namespace

UnitDef* GetUnitDef(const char* name)
{
    return TheRegistry().mUnitDefLib.Get(PackName(name));
}

UnitCmd* GetUnitCmd(const UnitDef* def, const char* name)
{
    return def->mCommands ? def->mCommands->Get(PackName(name)) : nullptr;
}

PlugInCmd* GetPlugInCmd(const char* name)
{
    return TheRegistry().mPlugInCmds.Get(PackName(name));
}

BufGen* GetBufGen(const char* name)
{
    return TheRegistry().mBufGenLib.Get(PackName(name));
}

bool UnitDef_Create(const char* name, size_t allocSize, UnitCtorFunc ctor, UnitDtorFunc dtor, uint32_t flags)
{
    const UnitDef def{PackName(name), std::max(allocSize, sizeof(Unit)), ctor, dtor, nullptr, flags};
    return FitsName(name) && Register(TheRegistry().mUnitDefLib, def);
}

bool UnitDef_AddCmd(const char* unitName, const char* cmdName, UnitCmdFunc func)
{
    UnitDef* def = GetUnitDef(unitName);
    if (!def || !FitsName(cmdName))
        return false;
    if (!def->mCommands)
        def->mCommands = new UnitCmdTable;
    Register<UnitCmd>(*def->mCommands, {PackName(cmdName), func});
    return true;
}

bool PlugIn_DefineCmd(const char* name, PlugInCmdFunc func, void* userData)
{
    if (!FitsName(name))
        return false;
    Register(TheRegistry().mPlugInCmds, {PackName(name), func, userData});
    return true;
}

bool BufGen_Create(const char* name, BufGenFunc func)
{
    return FitsName(name) && Register(TheRegistry().mBufGenLib, {PackName(name), func});
}

} // namespace server
