#include "app/service/service.h"

#include <gtest/gtest.h>
#include <unistd.h>

// A caller that the bus cannot vouch for, or that runs as another user, is refused with the reason.
TEST(ServiceCallers, AreRefusedUnlessTheyAreTheUser)
{
    EXPECT_EQ(QZService::refusalOf(getuid()), "");
    EXPECT_EQ(QZService::refusalOf(getuid() + 1).toStdString(),
              "Refused: only programs of user " + std::to_string(getuid())
                  + " may evaluate code here, and the caller runs as user " + std::to_string(getuid() + 1)
                  + ".");
    EXPECT_EQ(QZService::refusalOf(std::nullopt),
              "Refused: the session bus could not tell which user the caller runs as.");
}
