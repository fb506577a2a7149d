/*
 * Exercises the transfer of a step table to and from the tester as hexadecimal text. A download
 * sends a begin command, then the whole table in one text ending in the done command with a
 * checksum, then an apply command, and stops at the first one refused. A read-back sends one
 * command and decodes the reply into a table that ends up zero wherever no usable data arrived.
 * The variant fixes the command names and the table size, 128 records for Pb and 256 for EtMimo.
 * Records are 16 bytes and travel with their last byte first.
 */
#include <gmock/gmock.h>

#include <random>
#include <string>
#include <vector>

#include "channel/step_data_download.h"
#include "channel_fixture.h"
#include "codes/ruvor_errors.h"
#include "hardware_scripts.h"

using RuvOr::DownloadVariant;
using RuvOr::StepRecord;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Adds table helpers to the channel fixture. StepDataDownload receives a bare pointer without a
// length, so a table must hold StepTableRecords(v) records for the variant it is sent with;
// Table() makes one of that size, all zero.
class StepDataTest : public ChannelTest {
protected:
    std::vector<StepRecord> Table(DownloadVariant v) const {
        return std::vector<StepRecord>(RuvOr::StepTableRecords(v), StepRecord{});
    }
    // The defaults describe a sequence of type 1 with no steps in use on device 0; the full table
    // is sent whatever steps says.
    int Download(DownloadVariant v, const std::vector<StepRecord>& table, unsigned seqType = 1,
                 unsigned steps = 0, int deviceId = 0) {
        return RuvOr::StepDataDownload(ch, table.data(), steps, seqType, v, deviceId);
    }
};

std::string Zeros(size_t n) {
    return std::string(n, '0');
}

TEST_F(StepDataTest, TableTravelsAsOneTextWithChecksumAndApply) {
    struct Case {
        DownloadVariant variant;
        unsigned seqType;
        int deviceId;
        const char* begin;
        const char* done;
        const char* apply;
    };
    // For Pb the sequence type picks the apply command, VSA for 1 and VSG for 2, and device 9
    // appears nowhere. For EtMimo both types use the same command and the device number is
    // appended.
    const Case cases[] = {
        {DownloadVariant::Pb, 1, 9, "MPS_DAT_DL_BEGIN", "MPS_DAT_DL_DONE=", "MPS_DAT_VSA_SET"},
        {DownloadVariant::Pb, 2, 9, "MPS_DAT_DL_BEGIN", "MPS_DAT_DL_DONE=", "MPS_DAT_VSG_SET"},
        {DownloadVariant::EtMimo, 1, 3, "PD_MP_DATA_DL_BEGIN",
         "PD_MP_DATA_DL_DONE=", "PD_MP_DATA_SET:3"},
        {DownloadVariant::EtMimo, 2, 12, "PD_MP_DATA_DL_BEGIN",
         "PD_MP_DATA_DL_DONE=", "PD_MP_DATA_SET:12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apply);
        const size_t hexChars = RuvOr::StepTableRecords(c.variant) * 32;
        ScriptedTester tester;
        tester.Default("0");
        ch.tester = &tester;

        // All zero: every character "0", 4096 or 8192 times 48 is 0 modulo 256.
        std::vector<StepRecord> table = Table(c.variant);
        EXPECT_EQ(Download(c.variant, table, c.seqType, 0, c.deviceId), 0);
        // One 0xFF byte: two "F" (70) instead of "0" (48) add 44.
        table[RuvOr::StepTableRecords(c.variant) - 1][7] = 0xFF;
        EXPECT_EQ(Download(c.variant, table, c.seqType, 0, c.deviceId), 0);

        // Byte 7 of the last record follows bytes 15 to 8, which take 16 characters, and precedes
        // bytes 6 to 0, which take 14.
        const std::string withFF = Zeros(hexChars - 32) + Zeros(16) + "FF" + Zeros(14);
        EXPECT_THAT(tester.Commands(), ElementsAre(c.begin, Zeros(hexChars) + c.done + "0", c.apply,
                                                   c.begin, withFF + c.done + "44", c.apply));
    }
}

TEST_F(StepDataTest, RecordIsWrittenAsBigEndianHex) {
    std::vector<StepRecord> table = Table(DownloadVariant::Pb);
    for (uint8_t i = 0; i < 16; ++i) table[0][i] = static_cast<uint8_t>(i + 1);
    table[1] = StepRecord{0xAB};
    t.Default("0");
    Download(DownloadVariant::Pb, table);
    const std::string data = t.Commands().at(1);
    // Bytes 1 to 16 in ascending order come out as 10 down to 01, so the order of bytes turns
    // around while the two digits of a byte stay in place.
    EXPECT_EQ(data.substr(0, 64), "100F0E0D0C0B0A090807060504030201" + Zeros(30) + "AB");
    // Checksum of the characters actually sent, hex text only.
    unsigned sum = 0;
    // 128 records of 32 characters make 4096; the done text behind them is left out of the sum.
    for (size_t i = 0; i < 4096; ++i) sum += static_cast<unsigned char>(data[i]);
    EXPECT_EQ(data.substr(4096), "MPS_DAT_DL_DONE=" + std::to_string(sum % 256));
}

TEST_F(StepDataTest, ReplyDecidesBetweenApplyAndRejection) {
    struct Case {
        DownloadVariant variant;
        ScriptedReply reply;
        bool accepted;
    };
    // Only the exact text "0" with status 0 is accepted by both variants. An empty reply with
    // status 0 also passes for Pb but not for EtMimo.
    const Case cases[] = {
        {DownloadVariant::Pb, {"0"}, true},
        {DownloadVariant::Pb, {""}, true},
        {DownloadVariant::Pb, {"1"}, false},
        {DownloadVariant::Pb, {"00"}, false},
        {DownloadVariant::Pb, {" 0"}, false},
        {DownloadVariant::Pb, {"0", 0, true}, false},  // unterminated "0000000000"
        {DownloadVariant::EtMimo, {"0", 5}, false},    // refused, whatever the text
        {DownloadVariant::Pb, {"", 1}, false},
        {DownloadVariant::EtMimo, {""}, false},
        {DownloadVariant::EtMimo, {"ERR"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.text);
        ScriptedTester tester;
        // Gives the case's reply to the data command alone; returning false hands begin and apply
        // back to the tester's own answers.
        tester.Handler([&](const std::string& cmd, ScriptedReply& r) {
            if (cmd.find("_DL_DONE=") == std::string::npos) return false;
            r = c.reply;
            return true;
        });
        ch.tester = &tester;
        // Level 0 silences the command log, so the captured text is just the rejection message.
        ch.logLevel = 0;
        std::vector<StepRecord> table = Table(c.variant);
        // Two F instead of two 0 give the checksum 2 * (70 - 48) = 44 quoted in the message.
        table[0][0] = 0xFF;
        int rc = 0;
        const std::string out = Console([&] { rc = Download(c.variant, table, 2, 5, 4); });
        const size_t sent = tester.Commands().size();
        if (c.accepted) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(sent, 3u);
            EXPECT_THAT(out, IsEmpty());
        } else {
            EXPECT_EQ(rc, RuvOr::RUVOR_ERROR_DOWNLOAD_REJECTED);
            EXPECT_EQ(sent, 2u);  // no apply command
            EXPECT_EQ(out, "Download check sum 44 failed!\n");
        }
    }
}

TEST_F(StepDataTest, RefusedBeginOrApplyCommandIsARejectedDownload) {
    t.On("MPS_DAT_DL_BEGIN", "ERR", 1);
    EXPECT_EQ(Download(DownloadVariant::Pb, Table(DownloadVariant::Pb)),
              RuvOr::RUVOR_ERROR_DOWNLOAD_REJECTED);
    EXPECT_THAT(t.Commands(), ElementsAre("MPS_DAT_DL_BEGIN"));

    ScriptedTester applyRefused;
    applyRefused.On("PD_MP_DATA_SET:4", "ERR", 1);
    AcceptStepDownloads(applyRefused);
    ch.tester = &applyRefused;
    EXPECT_EQ(Download(DownloadVariant::EtMimo, Table(DownloadVariant::EtMimo), 2, 0, 4),
              RuvOr::RUVOR_ERROR_DOWNLOAD_REJECTED);
    EXPECT_EQ(applyRefused.Commands().size(), 3u);
}

TEST_F(StepDataTest, RejectionIsReportedEvenWithTheLoggerSwitchOff) {
    sw.on = false;
    ch.logLevel = 1;
    t.Default("1");
    int rc = 0;
    const std::string out =
        Console([&] { rc = Download(DownloadVariant::Pb, Table(DownloadVariant::Pb)); });
    EXPECT_EQ(rc, RuvOr::RUVOR_ERROR_DOWNLOAD_REJECTED);
    EXPECT_EQ(out, "Download check sum 0 failed!\n");
}

TEST_F(StepDataTest, RefusedWithoutTesterTableOrKnownSequenceType) {
    const std::vector<StepRecord> table = Table(DownloadVariant::Pb);
    EXPECT_EQ(RuvOr::StepDataDownload(ch, nullptr, 0, 1, DownloadVariant::Pb, 0),
              RuvOr::RUVOR_ERROR_NULL_POINTER);
    for (unsigned seqType : {0u, 3u})
        EXPECT_EQ(Download(DownloadVariant::Pb, table, seqType),
                  RuvOr::RUVOR_ERROR_INVALID_ARGUMENT);
    // Removed last, so that the refusals above cannot be due to a missing tester.
    ch.tester = nullptr;
    EXPECT_EQ(Download(DownloadVariant::Pb, table), RuvOr::RUVOR_ERROR_NULL_POINTER);
    EXPECT_THAT(t.transcript, IsEmpty());
}

TEST_F(StepDataTest, CommandLogOfATransmitDownload) {
    std::vector<StepRecord> table = Table(DownloadVariant::Pb);
    // The dump shows bytes in memory order, 01 first and 80 last, the reverse of the order on the
    // wire.
    table[0] = StepRecord{0x01, 0x2A, 0x00, 0xFF};
    table[1][15] = 0x80;
    t.Handler([](const std::string& cmd, ScriptedReply& r) {
         if (cmd.find("_DL_DONE=") != std::string::npos) r.text = "0";
         return true;
     }).LatencyMs(20);
    ch.logLevel = 1;
    const std::string out = Console([&] { Download(DownloadVariant::Pb, table, 1, 2); });
    // Pads the text to 60 columns before the time. Text longer than that would wrap the unsigned
    // subtraction.
    auto tx = [](const std::string& text, const char* ms) {
        return "HXV TX : " + text + std::string(60 - text.size(), ' ') + " " + ms + " ms\n";
    };
    // "F", "F", "2", "A", "1", "8" exceed "0" by 22 + 22 + 2 + 17 + 1 + 8 = 72.
    const std::string tail = "0000000000MPS_DAT_DL_DONE=72";
    // Begin and apply each appear twice, first with 20 ms and then with 0. The long data text is
    // shortened to its last ten table characters and the done command.
    EXPECT_EQ(out,
              "\n"
              "[  1] 01 2A 00 FF 00 00 00 00 00 00 00 00 00 00 00 00 \n"
              "[  2] 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 \n" +
                  tx("MPS_DAT_DL_BEGIN", "   20") + tx("MPS_DAT_DL_BEGIN", "    0") +
                  "HXV TX : status: 0...more..." + tail + std::string(53 - tail.size(), ' ') +
                  "    20 ms\n" + tx("MPS_DAT_VSA_SET", "   20") + tx("MPS_DAT_VSA_SET", "    0"));
}

TEST_F(StepDataTest, CommandLogOfAReceiveDownloadAndQuietLevelZero) {
    t.Default("0");
    ch.logLevel = 1;
    const std::string out = Console(
        [&] { Download(DownloadVariant::EtMimo, Table(DownloadVariant::EtMimo), 2, 0, 1); });
    // The sequence type 2 download of this variant marks the begin line RX but the data line TX,
    // and the data line has no status text.
    const std::string tail = "0000000000PD_MP_DATA_DL_DONE=0";
    EXPECT_THAT(out,
                HasSubstr("\nHXV RX : PD_MP_DATA_DL_BEGIN" + std::string(41, ' ') + "     0 ms\n"));
    EXPECT_THAT(out, HasSubstr("HXV TX : more..." + tail + std::string(53 - tail.size(), ' ') +
                               "     0 ms\n"));
    EXPECT_THAT(out, Not(HasSubstr("[  1]")));  // no steps in use, no dump lines

    // At level 0 even the step dump is gone, although 3 steps are in use.
    ch.logLevel = 0;
    EXPECT_THAT(Console([&] {
                    Download(DownloadVariant::EtMimo, Table(DownloadVariant::EtMimo), 2, 3, 1);
                }),
                IsEmpty());
}

TEST_F(StepDataTest, ReadBackDecodesRecordsAndClearsWhatTheReplyDoesNotReach) {
    struct Case {
        DownloadVariant variant;
        int deviceId;
        const char* command;
        ScriptedReply reply;
        // What a usable reply decodes to (all other records zero); a reply
        // that is not usable leaves every record zero.
        std::vector<std::pair<size_t, StepRecord>> expected;
        int rc = 0;  // for a sequence of `steps` steps
        unsigned steps = 1;
    };
    const int bad = RuvOr::RUVOR_ERROR_INSTRUMENT;
    const StepRecord abcd = {0xCD, 0xAB};
    const StepRecord high = {0,    0,    0,    0,    0,    0,    0,    0,
                             0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    // Fills 128 records: ABCD ends record 0 and so lands in bytes 1 and 0, 126 records stay zero,
    // and the digits opening record 127 land in bytes 15 to 8.
    const std::string full = Zeros(28) + "ABCD" + Zeros(4096 - 64) + "0123456789ABCDEF" + Zeros(16);
    // Apart from its status and valid digits, a reply must cover the steps in use: 4096 characters
    // cover 128 steps of 32, while 129 steps would need 4128.
    const Case cases[] = {
        {DownloadVariant::Pb, 0, "MPS_DAT_VSG_GET", {Zeros(28) + "ABCD"}, {{0, abcd}}},
        {DownloadVariant::Pb, 0, "MPS_DAT_VSG_GET", {""}, {}, bad},
        // Short: only whole pairs carry data; the odd last character is dropped.
        {DownloadVariant::Pb,
         0,
         "MPS_DAT_VSG_GET",
         {Zeros(30) + "7F" + "12345"},
         {{0, StepRecord{0x7F}},
          {1, StepRecord{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12}}}},
        // Not upper-case hex: code minus 55, no crash.
        {DownloadVariant::Pb,
         0,
         "MPS_DAT_VSG_GET",
         {Zeros(30) + "az"},
         {{0, StepRecord{static_cast<uint8_t>(((97 - 55) << 4) + (122 - 55))}}},
         bad},
        {DownloadVariant::Pb, 0, "MPS_DAT_VSG_GET", {full}, {{0, abcd}, {127, high}}, 0, 128},
        {DownloadVariant::EtMimo,
         6,
         "PD_MP_DATA_GET:6",
         {full + full},
         {{0, abcd}, {127, high}, {128, abcd}, {255, high}},
         0,
         256},
        // Half the table: enough for 128 steps, not for 129.
        {DownloadVariant::EtMimo, 6, "PD_MP_DATA_GET:6", {full}, {{0, abcd}, {127, high}}, 0, 128},
        {DownloadVariant::EtMimo,
         6,
         "PD_MP_DATA_GET:6",
         {full},
         {{0, abcd}, {127, high}},
         bad,
         129},
        // Refused: whatever the text holds.
        {DownloadVariant::Pb, 0, "MPS_DAT_VSG_GET", {full, 3}, {{0, abcd}, {127, high}}, bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.text.substr(0, 40));
        ScriptedTester tester;
        tester.OnReply(c.command, c.reply);
        ch.tester = &tester;
        // The 0xEE bytes reveal a record that the read-back neither filled nor cleared.
        std::vector<StepRecord> results(RuvOr::StepTableRecords(c.variant), StepRecord{0xEE, 0xEE});
        EXPECT_EQ(RuvOr::StepResultReadBack(ch, results.data(), c.variant, c.deviceId, c.steps),
                  c.rc);
        EXPECT_THAT(tester.Commands(), ElementsAre(c.command));
        std::vector<StepRecord> expected(results.size(), StepRecord{});
        // With an error code the expected list is ignored and the whole table must be zero, even
        // where the reply held good records.
        if (c.rc == 0)
            for (const auto& e : c.expected) expected[e.first] = e.second;
        EXPECT_EQ(results, expected);
    }
}

TEST_F(StepDataTest, ReadBackOfAnUnterminatedReplyStaysInsideTheTable) {
    // The reply is F without a terminator, so decoding has to stop at the table's 128 records
    // rather than at the end of the text.
    t.OnReply("MPS_DAT_VSG_GET", ScriptedReply{"F", 0, true});
    std::vector<StepRecord> results = Table(DownloadVariant::Pb);
    EXPECT_EQ(RuvOr::StepResultReadBack(ch, results.data(), DownloadVariant::Pb, 0, 128), 0);
    StepRecord all;
    all.fill(0xFF);
    EXPECT_EQ(results, std::vector<StepRecord>(128, all));
}

TEST_F(StepDataTest, ReadBackWithoutTesterLeavesZeroTable) {
    ch.tester = nullptr;
    // Byte 0 starts as 1 so that the clearing shows even though no command can be sent.
    std::vector<StepRecord> results(128, StepRecord{1});
    EXPECT_EQ(RuvOr::StepResultReadBack(ch, results.data(), DownloadVariant::Pb, 0, 1),
              RuvOr::RUVOR_ERROR_NULL_POINTER);
    EXPECT_EQ(results, Table(DownloadVariant::Pb));
    EXPECT_EQ(RuvOr::StepResultReadBack(ch, nullptr, DownloadVariant::Pb, 0, 1),
              RuvOr::RUVOR_ERROR_NULL_POINTER);
}

TEST_F(StepDataTest, DownloadedTableReadsBackUnchanged) {
    // A fixed seed gives the same table in each run, so a failure can be repeated.
    std::mt19937 random(20261222);
    std::vector<StepRecord> table = Table(DownloadVariant::EtMimo);
    for (StepRecord& r : table)
        for (uint8_t& b : r) b = static_cast<uint8_t>(random());
    std::string sent;
    t.Handler([&](const std::string& cmd, ScriptedReply& r) {
        if (cmd.find("PD_MP_DATA_DL_DONE=") != std::string::npos) {
            // Keeps the 256 * 32 = 8192 table characters and cuts off the done command, so the
            // read-back gets table text only.
            sent = cmd.substr(0, 8192);
            r.text = "0";
        } else if (cmd == "PD_MP_DATA_GET:2") {
            r.text = sent;
        }
        return true;
    });
    ASSERT_EQ(Download(DownloadVariant::EtMimo, table, 2, 256, 2), 0);
    std::vector<StepRecord> back = Table(DownloadVariant::EtMimo);
    RuvOr::StepResultReadBack(ch, back.data(), DownloadVariant::EtMimo, 2, 256);
    EXPECT_EQ(back, table);
}

TEST(StepField, LittleEndianFieldsAtAnyOffset) {
    StepRecord r{};
    // Arguments are offset, length in bytes and value; the low byte goes first, so 0xBEEF at
    // offset 3 stores EF, then BE.
    RuvOr::StepFieldPut(r, 3, 2, 0xBEEF);
    RuvOr::StepFieldPut(r, 8, 4, 0x01020304);
    EXPECT_EQ(r, (StepRecord{0, 0, 0, 0xEF, 0xBE, 0, 0, 0, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(RuvOr::StepFieldGet(r, 3, 2), 0xBEEFu);
    // Starts inside the four-byte field: bytes 9 to 11 hold 03 02 01, read as 0x010203.
    EXPECT_EQ(RuvOr::StepFieldGet(r, 9, 3), 0x010203u);
}

// A driver's own record type travels the same way as StepRecord.
struct TypedRecord {
    uint8_t bytes[16];
};

TEST_F(StepDataTest, DriverRecordTypesDownloadAndReadBackAsBytes) {
    std::vector<TypedRecord> table(128, TypedRecord{});
    table[0].bytes[0] = 0x5A;
    // Record 127 starts at character 127 * 32 = 4064, and its byte 15 comes first there. It
    // travels although only one step is declared in use.
    table[127].bytes[15] = 0xC3;
    std::string sent;
    t.Handler([&](const std::string& cmd, ScriptedReply& r) {
        if (cmd.find("MPS_DAT_DL_DONE=") != std::string::npos) sent = cmd.substr(0, 4096);
        if (cmd == "MPS_DAT_VSG_GET") r.text = sent;
        return true;
    });
    ASSERT_EQ(RuvOr::StepDataDownload(ch, table.data(), 1, 2, DownloadVariant::Pb, 0), 0);
    EXPECT_EQ(sent.substr(0, 32), Zeros(30) + "5A");
    EXPECT_EQ(sent.substr(4064, 2), "C3");

    std::vector<TypedRecord> back(128, TypedRecord{{1, 2, 3}});
    EXPECT_EQ(RuvOr::StepResultReadBack(ch, back.data(), DownloadVariant::Pb, 0, 128), 0);
    EXPECT_EQ(back[0].bytes[0], 0x5A);
    EXPECT_EQ(back[0].bytes[1], 0);
    EXPECT_EQ(back[127].bytes[15], 0xC3);
}

}  // namespace
