/*
 * Runs real shell commands through qz_popen and checks how each ended from what qz_pclose returns,
 * covering exit codes, signal masks and tied commands.
 */
#include "lang/primitives/system/shell.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

TEST(Shell, WritesToACommandsInput)
{
    pid_t pid;
    FILE* input = qz_popen("read code; exit $code", &pid, "w");
    ASSERT_NE(input, nullptr);
    std::fputs("7\n", input);
    EXPECT_EQ(exitCodeOf(qz_pclose(input, pid)), 7);
    EXPECT_EQ(qz_popen("true", &pid, "rw"), nullptr);
}

TEST(Shell, ACommandDoesNotInheritBlockedSignals)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    // A blocked mask survives fork and exec, so unless qz_popen resets it the shell's own SIGTERM
    // would stay pending.
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);

    pid_t pid;
    FILE* output = qz_popen("kill $$", &pid, "r+");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(exitCodeOf(qz_pclose(output, pid)), 128 + SIGTERM);
}

// A tied command leads a session of its own, reads nothing, and ends as the thread that started it ends.
TEST(Shell, ATiedCommandIsApartAndEndsWithItsThread)
{
    pid_t pid = 0;
    FILE* output = nullptr;
    char line[64] = "";
    std::thread([&] {
        // Field 6 is the session id, which equals the pid only in a session leader, and `cat`
        // returns only at end of input.
        output = qz_popen("[ $(cut -d ' ' -f 6 /proc/$$/stat) = $$ ] && cat && echo apart && exec sleep 30",
                          &pid, "r", Tie::toProgram);
        if (output)
            std::fgets(line, sizeof line, output);
    }).join();
    ASSERT_NE(output, nullptr);
    EXPECT_STREQ(line, "apart\n");
    EXPECT_EQ(exitCodeOf(qz_pclose(output, pid)), 128 + SIGTERM);
}
