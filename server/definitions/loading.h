// Reads synth definitions from data and from ".qzsyndef" files, never on the audio thread. Each function
// puts what it read in front of a list, chained by `mNext`, and answers the longer list. Data or a file
// with an error, a folder that cannot be read and a pattern that names no definition file are reported
// and add nothing; a folder with no definitions in it is no error.
#pragma once

#include <functional>
#include <span>
#include <string>

class ConfinedFolder;

namespace server {

struct GraphDef;
struct World;

// Either may be empty.
struct LoadHooks {
    // When set, every path and pattern is relative to this folder, and nothing outside it is opened.
    const ConfinedFolder* confinedTo = nullptr;
    // Hears why a file, a folder, a pattern or data gave nothing, after that has been printed: the text
    // names the path, except for data.
    std::function<void(const char* text)> onRefusal;
};

GraphDef* GraphDef_Recv(World* world, std::span<const char> data, GraphDef* list,
                        const LoadHooks& hooks = {});
GraphDef* GraphDef_Load(World* world, const std::string& path, GraphDef* list, const LoadHooks& hooks = {});
GraphDef* GraphDef_LoadDir(World* world, const std::string& folder, GraphDef* list,
                           const LoadHooks& hooks = {});
GraphDef* GraphDef_LoadGlob(World* world, const std::string& pattern, GraphDef* list,
                            const LoadHooks& hooks = {});

// Loads and defines what a world starts with. The world must not be running yet.
void World_LoadGraphDefs(World* world);

} // namespace server
