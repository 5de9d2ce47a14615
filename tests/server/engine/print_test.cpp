#include "server/core/print.h"
#include "tests/server/support/stepped_server.h"

#include <gtest/gtest.h>
#include <memory>

using namespace server;
using test::takePrinted;

namespace {

// The audio thread's ring keeps whole texts, and the driver thread counts the bytes of those that found
// no room.
TEST(TextRing, LosesWholeTextsAndCountsTheirBytes)
{
    constexpr size_t ringRoom = (1 << 18) - 1, numLines = 3000;
    const std::string line = std::string(99, 'a') + "\n";
    takePrinted();
    const auto ring = std::make_unique<TextRing>();
    {
        const TextRing::Capture capture(*ring);
        for (size_t i = 0; i < numLines; ++i)
            qzprintf("%s", line.c_str());
    }
    ring->Print();
    const size_t kept = ringRoom / line.size();
    std::string expected;
    for (size_t i = 0; i < kept; ++i)
        expected += line;
    expected += "The audio thread's text outran its ring: " + std::to_string((numLines - kept) * line.size())
                + " bytes were lost.\n";
    EXPECT_EQ(takePrinted(), expected);
}

} // namespace
