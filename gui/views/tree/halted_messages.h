// The toolkit calls the language on its own: to draw, at each step of an animation, at each move of the
// mouse and each key. When the stop key halts such a call, the next repaint or move would run the same
// runaway code at once, and no press of the key would free the program for long. So a message that was
// halted is not sent again until the code resumes it: by refreshing the view or the window, or by giving
// it a new function. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class HaltedMessages {
public:
    bool contains(std::string_view selector) const;

    // To the user, as a QZUserView in the window "Drawing".
    struct Owner {
        std::string name;
        const char* kind; // "view" or "window"
    };
    // After a call that a halt ended.
    void add(std::string_view selector, const Owner& owner);

    // With no selector, every message.
    void resume(std::string_view selector = {});

private:
    std::vector<std::string> mSelectors;
};
