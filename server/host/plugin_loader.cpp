/*
 * Finds plug-in files, opens them and calls their entry function with the shared interface table,
 * through which they register their contents. initialize_library chooses the folders,
 * PlugIn_LoadDir walks one and PlugIn_Load opens one file; a file that fails is reported and the
 * walk goes on. Once loading is over, the pages of the loaded plug-ins are read in. The interface
 * table must be filled beforehand.
 */
#include "server/host/plugin_loader.h"

#include "foundation/files/folders.h"
#include "foundation/files/paths.h"
#include "foundation/streams/string_parser.h"
#include "server/core/print.h"
#include "server/host/interface_table.h"

#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <span>
#include <unistd.h>

namespace server {
namespace {

constexpr std::string_view kPlugInExtension = ".qzx";
constexpr const char* kEntryPoint = "load";

void LoadFolderList(const char* folders)
{
    for (QZ_StringParser parser(folders, ':'); !parser.AtEnd();)
        PlugIn_LoadDir(parser.NextToken(), true);
}

void LoadUsualFolders()
{
    const std::string ownFolder = qz_GetResourceDirectory() + "/plugins";
    if (qz_DirectoryExists(ownFolder))
        PlugIn_LoadDir(ownFolder.c_str(), true);
    if (qz_IsStandAlone())
        return;
    // Failing to open these two is not reported, as neither has to exist.
    PlugIn_LoadDir(qz_GetSystemExtensionDirectory().c_str(), false);
    PlugIn_LoadDir(qz_GetUserExtensionDirectory().c_str(), false);
    LoadFolderList(std::getenv("QZ_PLUGIN_PATH"));
}

// Reads a byte of each page, so that the audio thread does not wait for the disk when it first gets there.
// Those bytes include the gaps that a sanitizer leaves between variables.
__attribute__((no_sanitize("address", "thread"))) void TouchPages(uintptr_t start, size_t size)
{
    const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounding down reaches the page that a segment starts within. With 4096-byte pages, start
    // 0x1f00 and size 0x200 touch 0x1000 and 0x2000; steps from 0x1f00 itself would miss the
    // second page.
    for (uintptr_t page = start & ~(pageSize - 1); page < start + size; page += pageSize)
        *reinterpret_cast<const volatile char*>(page);
}

int TouchIfPlugIn(dl_phdr_info* image, size_t, void*)
{
    if (!std::string_view(image->dlpi_name).ends_with(kPlugInExtension))
        return 0;
    for (const auto& segment : std::span(image->dlpi_phdr, image->dlpi_phnum)) {
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_R))
            TouchPages(image->dlpi_addr + segment.p_vaddr, segment.p_memsz);
    }
    // Any other value would end the iteration at this image.
    return 0;
}

} // namespace

void initialize_library(const char* pluginPath)
{
    if (pluginPath)
        LoadFolderList(pluginPath);
    else
        LoadUsualFolders();
    dl_iterate_phdr(TouchIfPlugIn, nullptr);
}

void PlugIn_LoadDir(const char* folder, bool reportError)
{
    const auto onFile = [](const std::string& path) {
        if (path.ends_with(kPlugInExtension))
            PlugIn_Load(path.c_str());
    };
    const auto onUnreadable = [reportError](const std::string& path) {
        if (reportError)
            qzprintf("*** ERROR: open directory failed '%s'\n", path.c_str());
    };
    FolderWalker walker(kNoIdeName);
    walker.skipHiddenNames();
    walker.walk(folder, onFile, onUnreadable);
}

bool PlugIn_Load(const char* path)
{
    // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
    // plug-ins with equal symbol names apart.
    void* image = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!image) {
        qzprintf("*** ERROR: dlopen '%s' err '%s'\n", path, dlerror());
        return false;
    }
    const auto load = reinterpret_cast<void (*)(InterfaceTable*)>(dlsym(image, kEntryPoint));
    if (!load) {
        qzprintf("*** ERROR: dlsym %s err '%s'\n", kEntryPoint, dlerror());
        dlclose(image);
        return false;
    }
    // The functions that a plug-in registers lie in its image, so the image is not closed after
    // this.
    load(&gInterfaceTable);
    return true;
}

} // namespace server
