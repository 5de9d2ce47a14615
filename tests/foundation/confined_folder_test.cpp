/*
 * Checks that a folder used as a jail gives out nothing from outside it, by whichever way a path
 * leads there. One survey tries opening, walking and globbing on the same tree of files and links
 * and writes what it finds as a single line. It runs in this process and again in a forked child
 * where openat2 seems to be absent, and each line is compared with a fixed expectation.
 */
#include "foundation/files/confined_folder.h"
#include "tests/support/files.h"

#include <cstddef>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

using test::scratchPath;
using test::writeFile;

namespace {

// What each way in finds, in one line, so that a second process can tell it too.
std::string survey(const ConfinedFolder& folder)
{
    std::string found = "open:";
    for (const char* path :
         {"in.txt", "sub/deep.txt", "/in.txt", "inlink", "sub/../in.txt", "out", "up/outside.txt",
          "../outside.txt", "sub/../../outside.txt", "uplink/outside.txt"}) {
        if (folder.open(path, O_RDONLY))
            found += std::string(" ") + path;
    }
    found += " walk:";
    folder.walk(".", [&](const std::string& path, FileDescriptor) { found += " " + path; }, {});
    found += " glob:";
    // The backslashes quote the dots, so the last pattern asks for a climb without holding a plain
    // "..".
    for (const char* pattern : {"*.txt", "*/*.txt", "up/*", "\\.\\./*"}) {
        for (const std::string& path : folder.glob(pattern))
            found += " " + path;
    }
    return found;
}

// As on a kernel that cannot resolve beneath a folder.
void forgetOpenat2()
{
    // Loads the number of the system call. For openat2 the jump goes on to the next statement,
    // which answers ENOSYS; for others it skips that one and lets the call through.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{.len = std::size(filter), .filter = filter};
    // Without this the kernel refuses a filter from a process that has no privileges.
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
}

std::string surveyWithoutOpenat2(const std::string& path)
{
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return "no pipe";
    // A filter cannot be taken off again, so it goes on a child, and this process keeps openat2.
    const pid_t child = fork();
    if (child == 0) {
        forgetOpenat2();
        const std::string found = survey(ConfinedFolder(path));
        write(pipe[1], found.data(), found.size());
        _exit(0);
    }
    // The loop below ends only when no write end is left open, and this process holds one too.
    close(pipe[1]);
    std::string found;
    char block[4096];
    for (ssize_t count; (count = read(pipe[0], block, sizeof block)) > 0;)
        found.append(block, size_t(count));
    close(pipe[0]);
    waitpid(child, nullptr, 0);
    return found;
}

TEST(ConfinedFolder, NoLinkOrClimbLeadsOutWithOrWithoutTheKernelsHelp)
{
    const std::string jail = scratchPath("confined");
    writeFile(jail + "/in.txt", "in");
    writeFile(jail + "/sub/deep.txt", "deep");
    writeFile(scratchPath("outside.txt"), "secret");
    // `up` and `uplink` both name the scratch folder above the jail, while `loop` names the jail
    // itself.
    for (const auto& [name, target] : {std::pair{"up", ".."},
                                       {"out", "../outside.txt"},
                                       {"inlink", "in.txt"},
                                       {"loop", "."},
                                       {"sublink", "sub"},
                                       {"uplink", "sub/../.."}})
        ASSERT_EQ(symlink(target, (jail + "/" + name).c_str()), 0) << name;
    const ConfinedFolder folder(jail);
    ASSERT_TRUE(folder.isOpen());

    // Links and climbs that stay inside are followed; a folder reached twice is walked once.
    EXPECT_EQ(survey(folder), "open: in.txt sub/deep.txt /in.txt inlink sub/../in.txt"
                              " walk: in.txt inlink sub/deep.txt"
                              " glob: in.txt loop/in.txt sub/deep.txt sublink/deep.txt");
    // Without the kernel's help no link is followed and no ".." is taken.
    EXPECT_EQ(surveyWithoutOpenat2(jail), "open: in.txt sub/deep.txt /in.txt"
                                          " walk: in.txt sub/deep.txt"
                                          " glob: in.txt sub/deep.txt");
    EXPECT_FALSE(ConfinedFolder(jail + "/missing").open("in.txt", O_RDONLY));
}

} // namespace
