// The application controller. It starts the language and keeps it going on the main thread with two
// timers, which also run inside modal windows: one does the deferred work and animates views, the other
// is the language's application clock. Both show what has been posted.
#pragma once

#include <QTimer>
#include <string_view>

class QZVirtualMachine : public QObject {
public:
    static QZVirtualMachine& sharedInstance();

    // Once, when there is a post window to show what the compiler says.
    void start();
    // Shuts the library down, as the program ends.
    void applicationWillTerminate();

    // Sends a message to the process.
    void sendMain(const char* selector);
    // Stores the text as the interpreter's command line.
    void setCmdLine(std::string_view text);
    bool isLibraryCompiled() const;

    void compileLibrary();
    void closeAllGUIWindows();

    float deferredTaskInterval() const { return mDeferredTaskInterval; }
    void setDeferredTaskInterval(float seconds);

private:
    // Ticks also inside an event loop that its own task runs, and never piles ticks up.
    class Ticker : public QObject {
    public:
        explicit Ticker(void (*task)());
        void start(double seconds);

    private:
        QTimer mTimer;
        bool mTickIsQueued = false;
    };

    QZVirtualMachine();
    // What a start does once the library runs, however many compilations that took.
    void startApplication();

    float mDeferredTaskInterval;
    bool mApplicationHasStarted = false;
    Ticker mDeferredTaskTimer;
    Ticker mAppClockTimer;
};
