/*
 * Finds definition files by path, folder or pattern, reads them into memory and hands the bytes to
 * the parser. The list is passed through every step and comes back longer, or unchanged when
 * something fails, so one bad file does not stop the others. Failures in parsing end in
 * `ReadReporting`, which turns exceptions into printed text and a call of the refusal hook. With a
 * confining folder set, files are opened through it instead of by plain path. At startup the lists
 * are also defined in the world, folder by folder.
 */
#include "server/definitions/loading.h"

#include "foundation/files/confined_folder.h"
#include "foundation/files/file_descriptor.h"
#include "foundation/files/folders.h"
#include "foundation/files/paths.h"
#include "foundation/streams/string_parser.h"
#include "server/core/world.h"
#include "server/definitions/library.h"
#include "server/definitions/reader.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace server {
namespace {

constexpr std::string_view kDefinitionExtension = ".qzsyndef";

void Refuse(const LoadHooks& hooks, const std::string& text)
{
    if (hooks.onRefusal)
        hooks.onRefusal(text.c_str());
}

void ReportUnreadableFolder(const LoadHooks& hooks, const std::string& path)
{
    qzprintf("*** ERROR: open directory failed '%s'\n", path.c_str());
    // `O_PATH` needs no read permission on the folder itself, so this open succeeds for a folder
    // that exists but cannot be listed, and the two cases can be told apart.
    const bool exists = hooks.confinedTo ? bool(hooks.confinedTo->open(path, O_PATH | O_DIRECTORY))
                                         : qz_DirectoryExists(path);
    Refuse(hooks, "'" + path + (exists ? "': the folder cannot be read" : "': no such folder"));
}

// `path` is null for data that came in a message.
GraphDef* ReadReporting(World* world, std::span<const char> data, const char* path, GraphDef* list,
                        const LoadHooks& hooks)
{
    try {
        // The parser touches `list` only after all the data has been read, so the handlers can
        // answer it as it came in.
        return GraphDefLib_Read(world, data, list);
    } catch (const std::exception& error) {
        if (path)
            qzprintf("exception in GrafDef_Load: %s\nwhile reading file '%s'\n", error.what(), path);
        else
            qzprintf("exception in GraphDef_Recv: %s\n", error.what());
        Refuse(hooks, path ? "'" + std::string(path) + "' is no synth definition file: " + error.what()
                           : error.what());
        return list;
    } catch (...) {
        if (path)
            qzprintf("unknown exception in GrafDef_Load\nwhile reading file '%s'\n", path);
        else
            qzprintf("unknown exception in GraphDef_Recv\n");
        Refuse(hooks, path ? "'" + std::string(path) + "': unknown exception" : "unknown exception");
        return list;
    }
}

// Opening anything but a regular file, a pipe for one, could hold up the driver thread for ever, so the
// file is opened without waiting and then judged by what it is.
FileDescriptor OpenRegularFile(const LoadHooks& hooks, const std::string& path)
{
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    // Without `O_NONBLOCK`, opening a pipe that has no writer would wait for one.
    FileDescriptor file =
        hooks.confinedTo ? hooks.confinedTo->open(path, kFlags) : FileDescriptor(open(path.c_str(), kFlags));
    struct stat status {};
    // The check is made on the open descriptor, not on the path, so it judges the very file that
    // will be read even if the name is given to another meanwhile.
    if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return file;
}

// Reads the whole of an open regular file.
GraphDef* LoadOpenFile(World* world, FileDescriptor file, const std::string& path, GraphDef* list,
                       const LoadHooks& hooks)
{
    struct stat status {};
    fstat(file.get(), &status);
    const auto size = static_cast<size_t>(status.st_size);
    // A size above `INT32_MAX` and a failed allocation both leave `data` null, and so share the
    // report below.
    const std::unique_ptr<char[]> data(size <= INT32_MAX ? new (std::nothrow) char[size] : nullptr);
    if (!data) {
        qzprintf("*** ERROR: can't malloc buffer size %zu\n", size);
        return list;
    }
    size_t read = 0;
    // One read may give less than was asked for, so the next goes on where it stopped: 10000 bytes
    // may come as 4096 and then 5904. A count of 0 means that the file has become shorter; only
    // the `read` bytes that did arrive are parsed.
    while (read < size) {
        const ssize_t count = ::read(file.get(), data.get() + read, size - read);
        if (count <= 0)
            break;
        read += size_t(count);
    }
    return ReadReporting(world, {data.get(), read}, path.c_str(), list, hooks);
}

void DefineFolder(World* world, const std::string& folder)
{
    // Defining walks the list from its front, where the last read definition stands. Of two with
    // one name in the same folder, the first read is therefore defined last and stays.
    GraphDef_Define(world, GraphDef_LoadDir(world, folder, nullptr));
}

} // namespace

GraphDef* GraphDef_Recv(World* world, std::span<const char> data, GraphDef* list, const LoadHooks& hooks)
{
    return ReadReporting(world, data, nullptr, list, hooks);
}

GraphDef* GraphDef_Load(World* world, const std::string& path, GraphDef* list, const LoadHooks& hooks)
{
    FileDescriptor file = OpenRegularFile(hooks, path);
    if (!file) {
        qzprintf("*** ERROR: can't fopen '%s'\n", path.c_str());
        Refuse(hooks, "'" + path + "' cannot be opened");
        return list;
    }
    return LoadOpenFile(world, std::move(file), path, list, hooks);
}

GraphDef* GraphDef_LoadDir(World* world, const std::string& folder, GraphDef* list, const LoadHooks& hooks)
{
    // `list` is captured by reference, so each file's definitions are chained in front of those of
    // the files before it.
    const auto onFile = [&](const std::string& path) {
        if (path.ends_with(kDefinitionExtension))
            list = GraphDef_Load(world, path, list, hooks);
    };
    const auto onUnreadable = [&](const std::string& path) { ReportUnreadableFolder(hooks, path); };
    if (!hooks.confinedTo) {
        FolderWalker().walk(folder, onFile, onUnreadable);
        return list;
    }
    // This walk hands over files that are already open, so they go straight to `LoadOpenFile` and
    // are not looked up by name again.
    hooks.confinedTo->walk(
        folder,
        [&](const std::string& path, FileDescriptor file) {
            if (path.ends_with(kDefinitionExtension))
                list = LoadOpenFile(world, std::move(file), path, list, hooks);
        },
        onUnreadable);
    return list;
}

GraphDef* GraphDef_LoadGlob(World* world, const std::string& pattern, GraphDef* list, const LoadHooks& hooks)
{
    // Notes that a name fitted, not that the file was good: a file with an error has made its own
    // report by then, and a second one here would be misleading.
    bool named = false;
    for (const std::string& path : hooks.confinedTo ? hooks.confinedTo->glob(pattern) : qz_Glob(pattern)) {
        if (path.ends_with(kDefinitionExtension)) {
            list = GraphDef_Load(world, path, list, hooks);
            named = true;
        }
    }
    if (!named) {
        qzprintf("*** ERROR: no synth definition file matches '%s'\n", pattern.c_str());
        Refuse(hooks, "no file whose name ends in " + std::string(kDefinitionExtension) + " matches '"
                          + pattern + "'");
    }
    return list;
}

void World_LoadGraphDefs(World* world)
{
    if (const char* folders = std::getenv("QZ_SYNTHDEF_PATH")) {
        if (world->mVerbosity > 0)
            qzprintf("Loading synthdefs from path: %s\n", folders);
        // With "a:b", folder a is defined before b is read, so a definition in b replaces one of
        // the same name from a. Once the variable is set, the default folder is not looked at.
        for (QZ_StringParser parser(folders, ':'); !parser.AtEnd();)
            DefineFolder(world, parser.NextToken());
        return;
    }
    const std::string folder =
        (qz_IsStandAlone() ? qz_GetResourceDirectory() : qz_GetUserAppSupportDirectory()) + "/synthdefs";
    if (world->mVerbosity > 0)
        qzprintf("Loading synthdefs from default path: %s\n", folder.c_str());
    // A home where none have been written yet has no such folder, which is no error.
    if (qz_DirectoryExists(folder))
        DefineFolder(world, folder);
}

} // namespace server
