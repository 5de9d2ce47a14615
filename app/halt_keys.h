// Stop (F6) and Hard Stop (Shift+F6) halt the language code that runs, wherever it runs and however long
// it has kept the main thread: an evaluation, a view's action, a clock's task or a device's callback. A
// watch on a thread of its own sees the press while the main thread is busy and halts the run at once;
// the key's own command, which clears the clocks and silences the server, follows as usual once the
// main thread reads the press. Should the main thread read it before the watch does, as a loaded machine
// allows, the halt comes from there, still before the command.
#pragma once

// Once, after the application exists.
void watchHaltKeys();

// For the key's own command, before it runs: the halt that its press brings is then done, and cannot
// fall on the command itself.
void catchUpWithHaltKeys();
