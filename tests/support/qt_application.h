#pragma once

#include <QApplication>

namespace test {

// Starts Qt, once, for a test that needs fonts or widgets. It is never destroyed, so that whatever the
// test leaves in static objects can still be released.
inline QApplication& qtApplication()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    return *application;
}

} // namespace test
