/*
 * Builds the running class library from source folders and passes the host's messages to it.
 * compileLibraryFrom shuts the old library down, then under gLangMutex resets the object world,
 * runs both passes, and on success starts the runtime, sends startup and runs the scheduler. The
 * outcome stays in compiledOK, which guards the later sends by runLibrary and interpretCmdLine.
 * Exceptions during compilation are caught and posted, and leave compiledOK false.
 */
#include "lang/compiler/library_driver.h"

#include "foundation/files/paths.h"
#include "lang/compiler/codegen/bytecode_buffer.h"
#include "lang/compiler/command_line.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/library/pass_two.h"
#include "lang/compiler/workspace.h"
#include "lang/runtime/clocks/scheduler.h"
#include "lang/runtime/clocks/time_base.h"
#include "lang/runtime/interpreter/bytecode_dump.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/halt.h"
#include "lang/runtime/interpreter/hooks.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/interpreter/start_up.h"
#include "lang/runtime/math/pitch_tables.h"
#include "lang/runtime/objects/object_world.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/symbol_table.h"
#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

constexpr int collectorChunkSize = 128 * 1024;

std::vector<std::string> libraryFolders()
{
    std::vector<std::string> folders{qz_GetResourceDirectory() + "/QZClassLibrary"};
    if (qz_IsStandAlone())
        return folders;
    // The comparison with the last folder keeps a folder from being listed twice when the system
    // and user directories are the same, which would make pass one scan it again.
    for (const std::string& folder : {qz_GetSystemExtensionDirectory(), qz_GetUserExtensionDirectory()}) {
        if (qz_DirectoryExists(folder) && folder != folders.back())
            folders.push_back(folder);
    }
    return folders;
}

void postUnknownException()
{
    postfl("%cDANGER: OUT of MEMORY. Operation failed.\n", postErrorMarker);
}

// False when the step threw, which has been posted.
template <typename Step>
bool runGuarded(Step step)
{
    try {
        step();
        return true;
    } catch (const std::exception& exception) {
        error("%s", exception.what());
    } catch (...) {
        postUnknownException();
    }
    return false;
}

void sendToProcess(KroSymbol* selector)
{
    LanguageEntry entry(gMainVMGlobals);
    entry.send(entry.process(), selector);
}

bool isLibraryRunning()
{
    if (!compiledOK)
        postfl("Library has not been compiled successfully.\n");
    return compiledOK;
}

void postWhereItThrew(const VMGlobals* g)
{
    KroMethod* method = g->method;
    if (!method)
        return post("caught exception in runLibrary\n");
    // An offset of -1 marks a method whose code slot holds no object, so there is no start to
    // measure the instruction pointer from.
    const int offset = method->code.isObject() ? int(g->ip - method->byteCodes()) : -1;
    post("caught exception in runLibrary %s:%s %3d\n", nameOf(method->ownerClass.asObject<KroClass>()),
         method->name.asSymbol()->name, offset);
    dumpByteCodes(method);
}

void initPassOne()
{
    resetObjectWorld();
    kromath_init_globs();
    gRuntimeHooks.prCompileString = prCompileString;
    initPrimitives();
    initParser();
    // Zeroed for each run, so that the size in postStatistics covers this compilation alone.
    totalByteCodes = 0;
}

void postStatistics(const LibraryOutline& outline, double compileStartTime)
{
    post("\tNumber of Symbols %d\n", gMainVMGlobals->symbolTable->NumItems());
    post("\tByte Code Size %d\n", totalByteCodes);
    post("\tcompiled %d files in %.2f seconds\n", int(outline.files.size()),
         elapsedTime() - compileStartTime);
    post("compile done\n");
}

bool compileSources(std::span<const std::string> folders)
{
    const double compileStartTime = elapsedTime();
    postfl("compiling class library..\n");
    // Needs at least one folder. The first becomes the prefix that messages leave out, so the
    // class-library folder has to lead the list.
    gCompileDir = folders.front();
    initPassOne();

    // Locals die in reverse order, so the outline clears its pointers from the symbols while the
    // pool still exists.
    const CompilePoolScope pool;
    LibraryOutline outline;
    if (!outline.passOne(folders))
        return false;
    postfl("\tpass 1 done\n");
    // passOne fails only for unreadable folders or files; bad source shows in compileErrors alone,
    // so both must be tested before the second pass.
    if (compileErrors || !passTwo(outline))
        return false;
    postStatistics(outline, compileStartTime);
    return true;
}

// A library whose `startup` throws is still whole, and its clocks run.
void compileSucceeded()
{
    compiledOK = initRuntime(gMainVMGlobals, collectorChunkSize, kro_pool_runtime);
    if (!compiledOK)
        return;
    // Guarded on its own, so that an exception from startup is posted here and does not reach
    // compileLibraryFrom, which would clear compiledOK. schedRun still follows.
    runGuarded([] {
        const ScopedValue access(gMainVMGlobals->canCallOS, true);
        sendToProcess(s_startup);
    });
    schedRun();
}

} // namespace

bool compileLibrary()
{
    return compileLibraryFrom(libraryFolders());
}

bool compileLibraryFrom(std::span<const std::string> folders)
{
    // Must come before the lock below, because aboutToCompileLibrary takes gLangMutex itself.
    shutdownLibrary();

    const std::lock_guard lock(gLangMutex);
    compiledOK = false;
    const bool finished = runGuarded([folders] {
        const bool compiled = compileSources(folders);
        flushPostBuf();
        if (compiled)
            compileSucceeded();
    });
    // compileSucceeded may have set compiledOK before a later step threw, for instance schedRun;
    // such a run must not count as a success.
    compiledOK = compiledOK && finished;
    flushPostBuf();
    return compiledOK;
}

void shutdownLibrary()
{
    // The windows close and shutdown is sent before the clocks stop.
    callHook(gRuntimeHooks.closeAllGUIScreens);
    aboutToCompileLibrary();
    schedStop();
    TempoClock_stopAll();
    holdTaskDueAtOnce(false);
}

void aboutToCompileLibrary()
{
    const std::lock_guard lock(gLangMutex);
    // Without a working library there is no process to receive the message. An exception from
    // shutdown is posted and the rest of the shutdown goes on.
    if (compiledOK)
        runGuarded([] { sendToProcess(s_shutdown); });
}

void runLibrary(KroSymbol* selector)
{
    VMGlobals* g = gMainVMGlobals;
    const ScopedValue access(g->canCallOS, true);
    try {
        if (isLibraryRunning())
            sendToProcess(selector);
    } catch (const std::exception& exception) {
        // Posted ahead of the message, while g still holds the method and instruction pointer to
        // report.
        postWhereItThrew(g);
        error("%s", exception.what());
    } catch (...) {
        postUnknownException();
    }
}

void interpretCmdLine(std::string_view text, const char* selector)
{
    // Tested first, because the lines below reach through g->process to its interpreter.
    if (!isLibraryRunning())
        return;
    VMGlobals* g = gMainVMGlobals;
    auto* interpreter = g->process->interpreter.asObject<KroInterpreter>();
    // The new string is stored through the collector, which is told the owning object along with
    // the slot. The command line must be in place before the selector is sent, since the receiver
    // gets no argument. An exception from the send is not caught here.
    g->gc->Store(interpreter, interpreter->cmdLine, kroslot::object(newKroString(g->gc, text, 0, false)));
    sendToProcess(getsym(selector));
}
