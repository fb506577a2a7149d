// Error, model and serial texts of the driver base class: cutting, copying
// out and the buffer checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver_base/CRuvOr.h"

using namespace RuvOr;

namespace {

TEST(CRuvOrErrorState, LongTextsAreCutToTheirFields) {
    CRuvOr driver;
    const std::string longText(300, 'e');
    EXPECT_EQ(driver.ErrorSet(-113, longText.c_str()), -113);
    EXPECT_EQ(driver.errorLength, 255);
    EXPECT_EQ(std::string(driver.errorText), longText.substr(0, 255));

    EXPECT_EQ(driver.ModelSet(dizevizi::DRIVER_ID_ET, std::string(150, 'm').c_str()), 0);
    EXPECT_EQ(driver.modelId, 2);
    EXPECT_EQ(driver.modelLength, 99);
    EXPECT_EQ(std::strlen(driver.modelText), 99u);

    EXPECT_EQ(driver.SerialSet(std::string(120, 's').c_str()), 0);
    EXPECT_EQ(driver.serialLength, 99);
    EXPECT_EQ(std::strlen(driver.serialText), 99u);
}

TEST(CRuvOrErrorState, NullTextsStoreEmptyTexts) {
    CRuvOr driver;
    driver.ErrorSet(-1, "HW Control Execution Error");
    EXPECT_EQ(driver.ErrorSet(-104, nullptr), -104);
    EXPECT_STREQ(driver.errorText, "");
    EXPECT_EQ(driver.errorLength, 0);
    driver.ModelSet(dizevizi::DRIVER_ID_PB, nullptr);
    EXPECT_STREQ(driver.modelText, "");
    driver.SerialSet(nullptr);
    EXPECT_STREQ(driver.serialText, "");
}

// ErrorGet needs room for the message and its terminator; the code comes back
// in every case.
TEST(CRuvOrErrorState, ErrorGetChecksTheBufferAndAlwaysGivesTheCode) {
    CRuvOr driver;
    driver.ErrorSet(-102, "RUVOR_ERROR_NOT_CONNECTED");  // 25 characters
    struct Case {
        int textSize;
        int expected;
    };
    const Case cases[] = {{25, -105}, {24, -105}, {0, -105}, {-1, -105}, {26, 0}, {256, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textSize);
        char text[300];
        std::memset(text, 'x', sizeof text);
        int code = 0;
        EXPECT_EQ(driver.ErrorGet(&code, text, c.textSize), c.expected);
        EXPECT_EQ(code, -102);
        if (c.expected == 0) {
            EXPECT_STREQ(text, "RUVOR_ERROR_NOT_CONNECTED");
            for (int i = 25; i < c.textSize; ++i) ASSERT_EQ(text[i], '\0') << i;  // zero-filled
            EXPECT_EQ(text[c.textSize], 'x');
        } else {
            EXPECT_EQ(text[0], 'x');  // nothing written
        }
    }
    int code = 0;
    EXPECT_EQ(driver.ErrorGet(&code, nullptr, 100), -101);
    EXPECT_EQ(code, -102);
    EXPECT_EQ(driver.ErrorGet(nullptr, nullptr, 100), -101);  // no crash without a code slot
}

TEST(CRuvOrErrorState, CutMessageOf255DoesNotFitInto100) {
    CRuvOr driver;
    driver.ErrorSet(-110, std::string(300, 'a').c_str());
    char text[256];
    int code = 0;
    EXPECT_EQ(driver.ErrorGet(&code, text, 100), -105);
    EXPECT_EQ(code, -110);
    EXPECT_EQ(driver.ErrorGet(&code, text, 255), -105);
    EXPECT_EQ(driver.ErrorGet(&code, text, 256), 0);
    EXPECT_EQ(std::string(text), std::string(255, 'a'));
}

TEST(CRuvOrErrorState, ModelInfoGetCopiesModelLikeErrorGet) {
    CRuvOr driver;
    driver.ModelSet(dizevizi::DRIVER_ID_MIMO, "MIMO");
    int id = 0;
    char text[8];
    EXPECT_EQ(driver.ModelInfoGet(&id, text, 4), -105);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(driver.ModelInfoGet(&id, text, 5), 0);
    EXPECT_STREQ(text, "MIMO");
    EXPECT_EQ(driver.ModelInfoGet(&id, nullptr, 5), -101);
}

TEST(CRuvOrVersion, NeedsA256CharacterBuffer) {
    char text[300];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(RuvOr_VersionGet(text, 255), -100);
    EXPECT_EQ(text[0], 'x');
    EXPECT_EQ(RuvOr_VersionGet(nullptr, 256), -101);
    EXPECT_EQ(RuvOr_VersionGet(text, 256), 0);
    EXPECT_STREQ(text, "ruvor : 0.0.7.2.3 : Jun 18, 2010\n");
    EXPECT_EQ(text[256], 'x');
}

}  // namespace
