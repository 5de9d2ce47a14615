// Where the user's and the system's files are, and which editor hosts the language.
#include "foundation/files/paths.h"
#include "lang/primitives/groups.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/settings.h"

namespace {

template <std::string (*folder)()>
int prPlatformFolder(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(folder());
}

int prPlatform_ideName(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(gIdeName);
}

} // namespace

void initPlatformPrimitives()
{
    definePrimitives({
        {"_Platform_systemAppSupportDir", prPlatformFolder<qz_GetSystemAppSupportDirectory>, 1},
        {"_Platform_userAppSupportDir", prPlatformFolder<qz_GetUserAppSupportDirectory>, 1},
        {"_Platform_systemExtensionDir", prPlatformFolder<qz_GetSystemExtensionDirectory>, 1},
        {"_Platform_userExtensionDir", prPlatformFolder<qz_GetUserExtensionDirectory>, 1},
        {"_Platform_ideName", prPlatform_ideName, 1},
    });
}
