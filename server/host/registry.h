// What the plug-ins have registered, by name. The tables are filled while the plug-ins load, are only read
// after that, and last as long as the process.
#pragma once

#include "server/core/hash_table.h"
#include "server/plugin_api/interface_table.h"

namespace server {

struct UnitCmd : QZ_NamedObj {
    UnitCmdFunc mFunc;
};

struct PlugInCmd : QZ_NamedObj {
    PlugInCmdFunc mFunc;
    void* mUserData;
};

struct BufGen : QZ_NamedObj {
    BufGenFunc mFunc;
};

// False when another record has the name. The tables do not own their records.
bool AddUnitDef(UnitDef* def);
bool AddPlugInCmd(PlugInCmd* command);
bool AddBufGen(BufGen* generator);

// False when the record is not in its table.
bool RemoveUnitDef(UnitDef* def);
bool RemovePlugInCmd(PlugInCmd* command);
bool RemoveBufGen(BufGen* generator);

// Null when nothing has the name.
UnitDef* GetUnitDef(const char* name);
UnitCmd* GetUnitCmd(const UnitDef* def, const char* name);
PlugInCmd* GetPlugInCmd(const char* name);
BufGen* GetBufGen(const char* name);

// Four entries of the interface table, which describes them.
bool UnitDef_Create(const char* name, size_t allocSize, UnitCtorFunc ctor, UnitDtorFunc dtor, uint32_t flags);
bool UnitDef_AddCmd(const char* unitName, const char* cmdName, UnitCmdFunc func);
bool PlugIn_DefineCmd(const char* name, PlugInCmdFunc func, void* userData);
bool BufGen_Create(const char* name, BufGenFunc func);

} // namespace server
