// The model table against the code that relies on it: rows indexed by model
// type, and each row's driver class made by the factory, mapping the ports
// as the row says.
#include <gtest/gtest.h>

#include "models/model_table.h"
#include "procedures/library_reset.h"
#include "switch/ruvor_flat.h"

namespace {

using namespace dizevizi;

class ModelTable : public ::testing::Test {
protected:
    void SetUp() override { LibraryResetForTests(); }
    void TearDown() override { LibraryResetForTests(); }
};

TEST_F(ModelTable, RowsAreIndexedByModelTypeAndOutsideTypesReadTheNoneRow) {
    for (int t = 0; t < kModelTypeCount; ++t) EXPECT_EQ(kModels[t].type, t) << kModels[t].name;
    EXPECT_EQ(&ModelRowOf(-1), &kModels[HXEXT_MODEL_NONE]);
    EXPECT_EQ(&ModelRowOf(kModelTypeCount), &kModels[HXEXT_MODEL_NONE]);
}

TEST_F(ModelTable, EachRowsDriverIsMadeByTheFactoryAndMapsPortsAsTheRowSays) {
    for (const ModelRow& row : kModels) {
        int handle = 0;
        const int created = RuvOr::RuvOr_Create(&handle, row.driver);
        if (row.driver == DRIVER_ID_NONE) {
            EXPECT_EQ(created, RUVOR_ERROR_INVALID_ARGUMENT) << row.name;
            continue;
        }
        ASSERT_EQ(created, RUVOR_SUCCESS) << row.name;
        for (int port = 0; port <= RUVOR_PORT_4 + 1; ++port) {
            EXPECT_EQ(RuvOr::RuvOr_ActiveDriver()->PortIndexGet(port), ChannelOf(*row.ports, port))
                << row.name << " port " << port;
        }
    }
}

// Rows sharing a driver class each give it their own ports: a scratch MIMO
// row with two ports makes a MIMO driver with two, whatever the rows before.
TEST_F(ModelTable, DriverMadeForARowMapsThatRowsPorts) {
    const PortMap twoPorts = {{{RUVOR_PORT_1, 2}, {RUVOR_PORT_2, 1}}, 2, "two ports", {}};
    ModelRow scratch = kModels[HXEXT_MODEL_MIMO];
    scratch.ports = &twoPorts;
    int handle = 0;
    ASSERT_EQ(RuvOr::RuvOr_CreateForModel(&handle, scratch), RUVOR_SUCCESS);
    RuvOr::CRuvOr* driver = RuvOr::RuvOr_ActiveDriver();
    EXPECT_EQ(driver->PortIndexGet(RUVOR_PORT_1), 2);
    EXPECT_EQ(driver->PortIndexGet(RUVOR_PORT_2), 1);
    EXPECT_EQ(driver->PortIndexGet(RUVOR_PORT_3), RuvOr::RUVOR_PORT_INVALID_INDEX);
    EXPECT_EQ(driver->FreqSet(RUVOR_PORT_3, 2412.0), RUVOR_ERROR_INVALID_ARGUMENT);
    int code = 0;
    char text[256] = {};
    ASSERT_EQ(driver->ErrorGet(&code, text, sizeof text), RUVOR_SUCCESS);
    EXPECT_EQ(code, RUVOR_ERROR_INVALID_ARGUMENT);
}

}  // namespace
