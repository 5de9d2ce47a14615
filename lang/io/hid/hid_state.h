// What is known of one device: the last value of each element, and the events of the queued elements that
// the language has not yet taken.
#pragma once

#include "platform/hid/hid_usage.h"

#include <deque>
#include <map>
#include <span>

class HidState {
public:
    // Beyond this the oldest events give way, so that the language never falls far behind the player.
    static constexpr size_t queueCapacity = 256;

    // One value for each element.
    explicit HidState(std::span<const HidEvent> values)
    {
        for (const HidEvent& event : values)
            mElements[event.cookie].value = event.value;
    }

    // An event of an unknown element is dropped.
    void record(const HidEvent& event)
    {
        const auto element = mElements.find(event.cookie);
        if (element == mElements.end())
            return;
        element->second.value = event.value;
        if (!element->second.isQueued)
            return;
        if (mQueue.size() == queueCapacity)
            mQueue.pop_front();
        mQueue.push_back(event);
    }

    int32_t valueOf(int32_t cookie) const { return mElements.at(cookie).value; }

    void setQueued(int32_t cookie, bool isQueued)
    {
        mElements.at(cookie).isQueued = isQueued;
        if (!isQueued)
            std::erase_if(mQueue, [cookie](const HidEvent& event) { return event.cookie == cookie; });
    }

    std::optional<HidEvent> takeEvent()
    {
        if (mQueue.empty())
            return std::nullopt;
        const HidEvent event = mQueue.front();
        mQueue.pop_front();
        return event;
    }

private:
    struct Element {
        int32_t value = 0;
        bool isQueued = false;
    };

    std::map<int32_t, Element> mElements;
    std::deque<HidEvent> mQueue;
};
