#include "lang/primitives/system/shell.h"

#include <gtest/gtest.h>

#include <csignal>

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
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);

    pid_t pid;
    FILE* output = qz_popen("kill $$", &pid, "r+");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(exitCodeOf(qz_pclose(output, pid)), 128 + SIGTERM);
}
