#include "lang/primitives/system/open_files.h"

#include "lang/primitives/system/shell.h"

#include <csignal>
#include <thread>
#include <utility>

namespace {

// Makes a write to a pipe that nobody reads fail, instead of ending the program. The signal gets an
// empty handler because the commands that we start would inherit its being ignored.
void survivePipeSignals()
{
    struct sigaction action {};
    sigaction(SIGPIPE, nullptr, &action);
    if (action.sa_handler != SIG_DFL)
        return;
    action.sa_handler = [](int) {};
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

} // namespace

OpenStream::OpenStream(FILE* opened, Kind ofKind, pid_t shell) : stream(opened), kind(ofKind), shell(shell)
{
    survivePipeSignals();
}

OpenStream::~OpenStream()
{
    if (stream && kind == Kind::pipe)
        std::thread(qz_pclose, stream, shell).detach();
    else if (stream)
        std::fclose(stream);
}

// The flush comes first, alone, so that its failure is told apart from the command's status.
OpenStream::Closed OpenStream::close()
{
    FILE* closing = std::exchange(stream, nullptr);
    if (kind == Kind::file) {
        const int status = std::fclose(closing);
        return {status, status == 0};
    }
    const bool delivered = std::fflush(closing) == 0;
    return {qz_pclose(closing, shell), delivered};
}

void attachHandle(KroObject* wrapper, std::unique_ptr<OpenHandle> handle)
{
    delete findNative<OpenHandle>(wrapper->slots()[0]);
    wrapper->slots()[0] = handle.release()->slot();
}
