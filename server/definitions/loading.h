// Reads synth definitions from data and from ".qzsyndef" files, never on the audio thread. Each function
// puts what it read in front of a list, chained by `mNext`, and answers the longer list. Data or a file
// with an error is reported and adds nothing.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace server {

struct GraphDef;
struct World;

// Either may be empty.
struct LoadHooks {
    // A file or folder that this refuses counts as one that cannot be opened.
    std::function<bool(const std::string& path)> mayOpen;
    // Hears the text of each read error, after it has been printed.
    std::function<void(const char* text)> onReadError;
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
