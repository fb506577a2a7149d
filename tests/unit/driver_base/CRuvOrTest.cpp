#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver_base/CRuvOr.h"

using namespace RuvOr;

TEST(CRuvOrBase, FreshObjectIsNotConnectedAndModelGetRefuses) {
    CRuvOr driver;
    char text[100];
    EXPECT_EQ(driver.ModelGet(text, 100), -102);
    int code = 0;
    char message[256];
    EXPECT_EQ(driver.ErrorGet(&code, message, sizeof message), 0);
    EXPECT_EQ(code, -102);
    EXPECT_STREQ(message, "RUVOR_ERROR_NOT_CONNECTED");
    EXPECT_EQ(driver.Connect(nullptr, nullptr), 0);
    EXPECT_EQ(driver.ModelGet(text, 100), 0);
    EXPECT_STREQ(text, "NONE");
}
