// Devices that have no object of their own in the language report to a class.
#pragma once

#include "lang/runtime/interpreter/entry.h"

// Does nothing when the library lacks the class.
template <class... Arguments>
void sendToClass(LanguageEntry& entry, std::string_view className, std::string_view selector,
                 const Arguments&... arguments)
{
    if (const KroClass* receiver = getsym(className)->classobj)
        entry.send(receiver, selector, arguments...);
}
