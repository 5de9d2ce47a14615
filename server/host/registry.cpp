/*
 * Keeps what plug-ins register in global hash tables keyed by packed name, with a further table of
 * commands inside a unit definition. The functions that plug-ins call check the name, copy a
 * record to the heap and enter it through Register; the Get functions pack their argument the same
 * way to find it. Nothing here locks, so registration must be over before other threads look
 * things up.
 */
#include "server/host/registry.h"

namespace server {

struct UnitCmdTable : HashTable<UnitCmd> {
    UnitCmdTable() : HashTable<UnitCmd>(gMalloc, 4, Growth::doubles) {}
};

namespace {

// Never destroyed: an audio thread may still be running when the process exits.
auto& gUnitDefLib = *new HashTable<UnitDef>(gMalloc, 512, Growth::doubles);
auto& gBufGenLib = *new HashTable<BufGen>(gMalloc, 512, Growth::doubles);
auto& gPlugInCmds = *new HashTable<PlugInCmd>(gMalloc, 64, Growth::doubles);

// Enters a copy of the record, for good. False when its name is taken.
template <class Record, class Add>
bool Register(const Record& record, Add add)
{
    // The table keeps the pointer, so the record needs a home that outlives the caller's own. When
    // the name is taken, no table holds the copy and it is freed.
    auto* copy = new Record(record);
    if (add(copy))
        return true;
    delete copy;
    return false;
}

} // namespace

bool AddUnitDef(UnitDef* def)
{
    return gUnitDefLib.Add(def);
}

bool AddPlugInCmd(PlugInCmd* command)
{
    return gPlugInCmds.Add(command);
}

bool AddBufGen(BufGen* generator)
{
    return gBufGenLib.Add(generator);
}

bool RemoveUnitDef(UnitDef* def)
{
    return gUnitDefLib.Remove(def);
}

bool RemovePlugInCmd(PlugInCmd* command)
{
    return gPlugInCmds.Remove(command);
}

bool RemoveBufGen(BufGen* generator)
{
    return gBufGenLib.Remove(generator);
}

UnitDef* GetUnitDef(const char* name)
{
    return gUnitDefLib.Get(PackName(name));
}

UnitCmd* GetUnitCmd(const UnitDef* def, const char* name)
{
    // The command table is made with the unit's first command, so a unit without commands has
    // none.
    return def->mCommands ? def->mCommands->Get(PackName(name)) : nullptr;
}

PlugInCmd* GetPlugInCmd(const char* name)
{
    return gPlugInCmds.Get(PackName(name));
}

BufGen* GetBufGen(const char* name)
{
    return gBufGenLib.Get(PackName(name));
}

bool UnitDef_Create(const char* name, size_t allocSize, UnitCtorFunc ctor, UnitDtorFunc dtor, uint32_t flags)
{
    // At least a whole Unit is allotted: an allocSize of 0 becomes sizeof(Unit).
    const UnitDef def{PackName(name), std::max(allocSize, sizeof(Unit)), ctor, dtor, nullptr, flags};
    return FitsName(name) && Register(def, AddUnitDef);
}

bool UnitDef_AddCmd(const char* unitName, const char* cmdName, UnitCmdFunc func)
{
    UnitDef* def = GetUnitDef(unitName);
    if (!def || !FitsName(cmdName))
        return false;
    if (!def->mCommands)
        def->mCommands = new UnitCmdTable;
    // When the name is taken, the earlier command stays and the answer is still true.
    Register(UnitCmd{PackName(cmdName), func},
             [def](UnitCmd* command) { return def->mCommands->Add(command); });
    return true;
}

bool PlugIn_DefineCmd(const char* name, PlugInCmdFunc func, void* userData)
{
    if (!FitsName(name))
        return false;
    Register(PlugInCmd{PackName(name), func, userData}, AddPlugInCmd);
    return true;
}

bool BufGen_Create(const char* name, BufGenFunc func)
{
    return FitsName(name) && Register(BufGen{PackName(name), func}, AddBufGen);
}

} // namespace server
