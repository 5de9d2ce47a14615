// Finds the ".qzx" files and lets each register what it brings. This happens once, before any world runs,
// and the files stay loaded. One that cannot be loaded is reported and passed over.
#pragma once

namespace server {

// Loads the folders of `pluginPath`, which ':' separates; when that is null, the usual ones.
void initialize_library(const char* pluginPath);

void PlugIn_LoadDir(const char* folder, bool reportError);
bool PlugIn_Load(const char* path);

} // namespace server
