// Runs a command in /bin/sh with one end of a pipe as its input or output. Unlike popen, this tells
// the caller the shell's process id. Any thread may call these.
#pragma once

#include <cstdio>
#include <sys/types.h>

// How a command stands to this program. One that is tied to it is apart from its terminal, reading
// nothing from it, hears no signal meant for the program or its terminal, such as Ctrl+C, and its shell
// ends when the program ends, however that ends, a crash or SIGKILL included; what the shell has started
// besides does not, unless the shell `exec`s it. Its end is bound to the thread that started it, which
// must therefore live until it has waited for it.
enum class Tie { none, toProgram };

// `mode` is "r" to read the command's output or "w" to write its input; one that holds a '+' reads,
// and makes the pipe the command's standard input too. A command that is only read reads /dev/null, and
// never the program's terminal. Null if the command was not started.
FILE* qz_popen(const char* command, pid_t* pid, const char* mode, Tie tie = Tie::none);

// Closes the stream and waits for the shell. Answers its wait status, or -1.
int qz_pclose(FILE* stream, pid_t pid);

// Runs a command in /bin/sh and waits for it, as the C library's `system` does, but the caller goes on
// taking SIGINT and SIGQUIT, and a halt of the language ends the wait: the command is told to end, and
// made to if it does not. A command that ends by SIGINT halts the language as Ctrl+C does. Answers the
// wait status, or -1 when no shell was started. Only the thread that runs language code may call it.
int qz_system(const char* command);

// The exit code in a wait status, as a shell reports it: 128 + the number of a fatal signal.
int exitCodeOf(int waitStatus);
