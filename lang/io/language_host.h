// What every program that hosts the language does, the console and the editor alike:
//
//     initLanguage();     then install a post sink, and the hooks of the layers above this one
//     openLanguagePort();
//     compileLibrary();   and again whenever the user asks
//     tickLanguage();     every `languageTickSeconds`, beside draining the main-thread queue
//     finiLanguage();
//
// All of it on the main thread, without the language lock.
#pragma once

inline constexpr double languageTickSeconds = 0.02;

// Makes the pools, the post ring and the time base, and names the primitive groups that need no window.
void initLanguage();

// Opens the UDP port, unless it is open. Without one, nothing reaches the in-process server either.
bool openLanguagePort();

// Runs the application clock, unless another thread is inside the language.
void tickLanguage();

// Shuts the library down and ends the language's threads.
void finiLanguage();
