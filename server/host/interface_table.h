// The one table of services that all plug-ins and all worlds share.
#pragma once

#include "server/plugin_api/interface_table.h"

namespace server {

extern InterfaceTable gInterfaceTable;

void InterfaceTable_Init();

// Sets the format word from a header's and an encoding's name. Answers an `ErrorCode`.
int sndfileFormatInfoFromStrings(SF_INFO* info, const char* headerFormat, const char* sampleFormat);

} // namespace server
