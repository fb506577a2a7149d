/*
 * Compares the version call with a fixed two-line text, for a roomy buffer, a null one and sizes
 * around the limit. Filler bytes of 'x' show where the writing stopped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DIzevIzi.h"

namespace {

const std::string kVersion =
    "DIzevIzi: 1.8.73.1.2 (2010-06-18)\n"
    "ruvor : 0.0.7.2.3 : Jun 18, 2010\n";

TEST(GetVersion, WritesTheTwoVersionLines) {
    ASSERT_EQ(kVersion.size(), 67u);
    char buffer[100];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(HXEXT_GetVersion(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), kVersion);
}

TEST(GetVersion, NullBufferIsRefused) {
    EXPECT_EQ(HXEXT_GetVersion(nullptr, 100), 1);
}

// Short buffers: never a byte past bufferSize, a terminated (cut) text when
// there is room for the terminator, and code 1 unless the whole text fits.
TEST(GetVersion, ShortBuffersAreCutAndNeverOverrun) {
    struct Case {
        int bufferSize;
        int expectedCode;
    };
    // The text has 67 characters, so 68 bytes is the smallest size that holds it with its
    // terminator. Size 67 loses one character and returns 1, size 1 has room for the terminator
    // alone, and 0 or -5 must leave the buffer untouched.
    const Case cases[] = {{68, 0}, {67, 1}, {34, 1}, {1, 1}, {0, 1}, {-5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bufferSize);
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(HXEXT_GetVersion(buffer, c.bufferSize), c.expectedCode);
        const int written = c.bufferSize > 0 ? c.bufferSize : 0;
        if (written > 0) {
            EXPECT_EQ(std::string(buffer), kVersion.substr(0, static_cast<size_t>(written - 1)));
        }
        for (int i = written; i < static_cast<int>(sizeof buffer); ++i)
            ASSERT_EQ(buffer[i], 'x') << "byte " << i << " written";
    }
}

}  // namespace
