// A language test is language source with the text that it must post written beside it:
//
//     (1 + 2 * 3).postln;   // expect: 9
//     thisThread.dump;      // expect like: Instance of Thread *
//                           // expect: ...
//
// In `expect like` a star stands for any text, and `expect: ...` stands for any number of lines.
// Nothing else may be posted. Blanks at the end of a line do not count.
//
// These lines divide the file into sections. It begins with a `run`.
//
//     // run             one command line, which an uncaught error or a halt ends
//     // run and wait    the same; then clocks and ports run until the section's lines have arrived
//     // recompile       compiles the library again; then as `run`
//     // classes         classes and extensions, compiled with the library before anything runs
//
// The build reads three more: `// services: jack avahi` for the sandbox, `// needs: TARGET...` for what the
// test starts or loads, and `// threads` to run it under ThreadSanitizer too.
#pragma once

#include "tests/language_test/expectations.h"

namespace test {

struct Section {
    enum class Kind { Run, RunAndWait, Recompile, Classes };

    Kind kind = Kind::Run;
    int firstLine = 1;
    std::string text;
    std::vector<Expectation> expectations;
};

// Throws for a comment that begins like an expectation and is none.
std::vector<Section> parseScript(std::string_view source);

} // namespace test
