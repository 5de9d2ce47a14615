// The watch of a key that works while the main thread is busy, on the display of the sandbox.
#include "platform/desktop/input/busy_key_watch.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

constexpr uint32_t keySymbolF6 = 0xFFC3;

// A window of its own, to which presses are sent as the display's events, at times of the test's choosing.
class Display {
public:
    Display()
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(mLink)).data;
        xcb_create_window(mLink, XCB_COPY_FROM_PARENT, mWindow, screen->root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        mKeyCode = keyCodeOf(keySymbolF6);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display() { xcb_disconnect(mLink); }

    bool works() const { return !xcb_connection_has_error(mLink) && mKeyCode != 0; }
    xcb_window_t window() const { return mWindow; }

    // Returns once the display has sent the press to whoever watches the window.
    void press(uint32_t time, uint16_t modifiers = 0)
    {
        xcb_key_press_event_t event{};
        event.response_type = XCB_KEY_PRESS;
        event.detail = mKeyCode;
        event.time = time;
        event.event = mWindow;
        event.state = modifiers;
        xcb_send_event(mLink, false, mWindow, XCB_EVENT_MASK_KEY_PRESS,
                       reinterpret_cast<const char*>(&event));
        std::free(xcb_get_input_focus_reply(mLink, xcb_get_input_focus(mLink), nullptr));
    }

private:
    xcb_keycode_t keyCodeOf(uint32_t keySymbol) const
    {
        const xcb_setup_t* setup = xcb_get_setup(mLink);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                mLink, xcb_get_keyboard_mapping(mLink, setup->min_keycode, uint8_t(count)), nullptr),
            &std::free);
        if (!mapping)
            return 0;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int i = 0; i < count * mapping->keysyms_per_keycode; ++i)
            if (symbols[i] == keySymbol)
                return xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
        return 0;
    }

    xcb_connection_t* const mLink = xcb_connect(nullptr, nullptr);
    const xcb_window_t mWindow = xcb_generate_id(mLink);
    xcb_keycode_t mKeyCode = 0;
};

} // namespace

// Each press is told of once, by whichever of the watch and the main thread reads it first: a main thread
// that reads a press before the watch does must not have to wait for the watch, however late it is.
TEST(BusyKeyWatch, TellsOfEachPressOnceWhoeverReadsItFirst)
{
    Display display;
    ASSERT_TRUE(display.works());
    std::atomic<int> told = 0;
    BusyKeyWatch watch(keySymbolF6, [&] { ++told; });
    watch.watchWindow(display.window());
    watch.catchUp();

    struct Step {
        const char* what;
        bool byMainThread; // else sent by the display, and then caught up with
        uint32_t time;
        uint16_t modifiers;
        int toldSoFar;
    };
    for (const Step& step : {
             Step{"the main thread reads a press first", true, 1000, 0, 1},
             Step{"the watch reads that press later", false, 1000, 0, 1},
             Step{"the watch reads a press first", false, 1500, 0, 2},
             Step{"the main thread reads that press later", true, 1500, 0, 2},
             Step{"a press older than one told of", false, 1200, 0, 2},
             Step{"with Shift", false, 1600, XCB_MOD_MASK_SHIFT, 3},
             Step{"with Control, another key's business", false, 1700, XCB_MOD_MASK_CONTROL, 3},
             Step{"days later", false, 0x7000'0000, 0, 4},
             Step{"days later again", true, 0xE000'0000, 0, 5},
             Step{"just before the display's clock wraps around", false, 0xFFFF'FFF0, 0, 6},
             Step{"just after", true, 5, 0, 7},
             Step{"the watch reads that press later", false, 5, 0, 7},
             Step{"and one from before the wrap", false, 0xFFFF'FFF8, 0, 7},
         }) {
        SCOPED_TRACE(step.what);
        if (step.byMainThread) {
            watch.takePress(step.time);
        } else {
            display.press(step.time, step.modifiers);
            watch.catchUp();
        }
        EXPECT_EQ(told, step.toldSoFar);
    }
}
