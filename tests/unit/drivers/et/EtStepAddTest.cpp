// Step adds of the ET driver: record bytes, port selection, sequence
// frequency and limits.
#include <cmath>
#include <cstring>
#include <functional>

#include "EtFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace et_test {
namespace {

// Each test starts connected and without a sequence. The helpers address sequence 1 and fill in
// the arguments a test does not vary.
class EtStepAddTest : public EtDriverFixture {
protected:
    void SetUp() override {
        EtDriverFixture::SetUp();
        Connect();
    }
    // A new sequence replaces the former one: the number handed out is 1 each time and the step
    // table starts empty, so a test may call this repeatedly. The transcript is cleared last, so
    // Sent() shows only what the step adds send.
    void Create(unsigned type) {
        unsigned seq = 0;
        ASSERT_EQ(0, drv->SeqCreate(&seq, type));
        ASSERT_EQ(1u, seq);
        tester.ClearTranscript();
    }
    // The level argument d goes out as unsigned, so -5 arrives as 4294967291 and has to be read
    // back as signed. The 4 after freq is the gap time-out that lands in hw.gapTimeoutUs.
    int AddTx(int port, unsigned a, unsigned b, unsigned c, int d, int freq = 2412,
              double level = -10.0) {
        return drv->SeqStepAddTx(1, &step, port, a, b, c, static_cast<unsigned>(d), freq, 4, -30.0,
                                 level);
    }
    int AddRx(int port, unsigned enable, unsigned packets, unsigned paramA, unsigned paramB,
              unsigned segment, int freq = 2412, double level = -60.0) {
        return drv->SeqStepAddRx(1, &step, port, enable, packets, paramA, paramB, segment, freq, 4,
                                 0.0, level);
    }
    unsigned step = 99;
};

TEST_F(EtStepAddTest, TransmitStepBytes) {
    Create(1);
    EXPECT_EQ(0, AddTx(2, 3, 10, 200, -5));
    EXPECT_EQ(1u, step);
    // Byte 0 is the port mask. Byte 6 holds d plus 12, here -5 + 12 = 7. Bytes 8 and 9 hold c with
    // the low byte first, so 200 reads C8 00.
    EXPECT_EQ("10 40 40 40 40 03 07 0A C8 00 00 00 00 00 00 00", Bytes(hw.steps[0]));
    // Each transmit step adds b times c, here 10 * 200.
    EXPECT_DOUBLE_EQ(2000.0, hw.totalCaptureTime);
    EXPECT_EQ(0, hw.refChannel);

    // Fields are cut to their widths; port 2 is channel 3 (bit 7).
    EXPECT_EQ(0, AddTx(3, 0x1FF, 0x101, 0x7FF, 243));
    // a and b keep eight bits (0x101 gives 01), c keeps ten (0x7FF gives FF 03), and d = 243
    // reaches the top of its byte, 243 + 12 = 255.
    EXPECT_EQ("80 40 40 40 40 FF FF 01 FF 03 00 00 00 00 00 00", Bytes(hw.steps[1]));
    EXPECT_EQ(3, hw.refChannel);
}

TEST_F(EtStepAddTest, TotalCaptureTimeBeyondThirtyTwoBitsIsHeldAtTheTop) {
    Create(1);
    // The time is formed from the arguments before they are cut to the record's widths: 0xFFFF *
    // 0xFFFF = 0xFFFE0001 still fits 32 bits. A second such step makes 8589672450, and the getter
    // then returns the largest unsigned instead of a wrapped sum.
    ASSERT_EQ(0, AddTx(2, 0, 0xFFFF, 0xFFFF, 0));
    unsigned total = 0;
    EXPECT_EQ(0, drv->SeqTotalCaptureTimeGet(1, &total));
    EXPECT_EQ(0xFFFE0001u, total);
    ASSERT_EQ(0, AddTx(2, 0, 0xFFFF, 0xFFFF, 0));
    EXPECT_EQ(0, drv->SeqTotalCaptureTimeGet(1, &total));
    EXPECT_EQ(0xFFFFFFFFu, total);
}

TEST_F(EtStepAddTest, TransmitLevelArgumentRange) {
    Create(1);
    // d plus 12 must fit one byte, so -12 to 243 is accepted. These are the first values outside,
    // and neither may leave a step behind.
    EXPECT_EQ(-100, AddTx(2, 0, 1, 1, -13));
    EXPECT_EQ(-100, AddTx(2, 0, 1, 1, 244));
    EXPECT_EQ(0, hw.stepCount);
    EXPECT_EQ(0, AddTx(2, 0, 1, 1, -12));
    EXPECT_EQ(0x00, hw.steps[0].bytes[6]);
}

TEST_F(EtStepAddTest, ReceiveStepBytes) {
    Create(2);
    EXPECT_EQ(0, AddRx(3, 1, 1000, 200, 8, 5));
    // Bytes 10 and 11 hold the packet count, low byte first, with enable in the top bit: 1000 is
    // 0x3E8, so E8 03 becomes E8 83.
    EXPECT_EQ("80 40 40 40 40 00 00 00 00 00 E8 83 C8 08 05 00", Bytes(hw.steps[0]));
    EXPECT_EQ(0, AddRx(2, 0x100, 0xFFFF, 0, 0x7FF, 0));  // enable's low byte is 0
    // The count is cut to 15 bits, 0x7FFF. paramB is wider than its byte: 0x7FF leaves FF in byte
    // 13, and its upper three bits move to the top of byte 14, giving E0 beside segment 0.
    EXPECT_EQ("10 40 40 40 40 00 00 00 00 00 FF 7F 00 FF E0 00", Bytes(hw.steps[1]));
    EXPECT_DOUBLE_EQ(0.0, hw.totalCaptureTime);

    Create(3);  // a receive sequence without port masks in the steps
    EXPECT_EQ(2, hw.seqType);
    EXPECT_EQ(0, AddRx(3, 1, 1000, 200, 8, 5));
    EXPECT_EQ("00 40 40 40 40 00 00 00 00 00 E8 83 C8 08 05 00", Bytes(hw.steps[0]));
}

TEST_F(EtStepAddTest, MultiPortSelection) {
    Create(1);
    const double levels[4] = {-10.0, -20.0, 0, 0};
    // The first enabled entry of ports 1 and 2 decides the mask, so {1, 1} gives just 0x10. An
    // enabled entry 3 or 4 refuses the whole step, even with port 1 enabled as well.
    struct Case {
        unsigned enable[4];
        int rc;
        const char* message;
        unsigned char portMask;
    } cases[] = {
        {{1, 1, 0, 0}, 0, "", 0x10},
        {{0, 1, 0, 0}, 0, "", 0x80},
        {{0, 0, 1, 0}, -100, "Invalid port 3. Use only instrument ports 1 and 2.", 0},
        {{1, 0, 0, 1}, -100, "Invalid port 4. Use only instrument ports 1 and 2.", 0},
        {{0, 0, 0, 0}, -100, "HW Control Execution Error", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rc);
        const int before = hw.stepCount;
        EXPECT_EQ(c.rc, drv->SeqStepAddTxMultiPort(1, &step, c.enable, 0, 1, 1, 0, 2412, 4, nullptr,
                                                   levels));
        EXPECT_EQ(c.message, ErrorText());
        if (c.rc == 0) {
            EXPECT_EQ(c.portMask, hw.steps[before].bytes[0]);
        }
    }
    // The second port's level feeds the regulation of a port-2 step.
    EXPECT_DOUBLE_EQ(-20.0, hw.pwrReg.stepTable[1][2]);
}

TEST_F(EtStepAddTest, RefusedStepLeavesBoxGapAndTableUntouched) {
    tester.On("L1_PD_REG_GET:5=0x01", "0");
    const unsigned none[4] = {0, 0, 0, 0};
    const double levels[4] = {-60, -60, -999, -999};
    const double nan = std::nan("");
    struct Case {
        const char* name;
        unsigned type;
        std::function<int()> add;
        int rc;
    };
    // Each case must fail before the first command goes out. If tuning came first, a refused step
    // would leave the box at 5180 MHz.
    const Case cases[] = {
        {"no port enabled", 2,
         [&] {
             return drv->SeqStepAddRxMultiPort(1, &step, none, 1, 10, 0, 0, 0, 5180, 4, nullptr,
                                               levels);
         },
         -100},
        {"negative frequency", 2, [&] { return AddRx(2, 1, 10, 0, 0, 0, -5); }, -110},
        {"transmit step in a receive sequence", 2,
         [&] { return drv->SeqStepAddTx(1, &step, 2, 1, 2, 100, 0, 5180, 4, 0, -20.0); }, -109},
        {"level argument d", 1,
         [&] { return drv->SeqStepAddTx(1, &step, 2, 1, 2, 100, 244, 5180, 4, 0, -20.0); }, -100},
        {"NaN level", 2,
         [&] { return drv->SeqStepAddRx(1, &step, 2, 1, 10, 0, 0, 0, 5180, 4, 0, nan); }, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Create(c.type);
        step = 7;
        EXPECT_EQ(c.rc, c.add());
        EXPECT_EQ(0u, step);
        EXPECT_THAT(Sent(), IsEmpty());
        EXPECT_LT(hw.seqFreqHz, 1.0);
        EXPECT_EQ(0.0, hw.gapTimeoutUs);
        EXPECT_EQ(0, hw.stepCount);
    }
    // A later good step tunes the box and writes the gap time-out once.
    Create(2);
    EXPECT_EQ(0, AddRx(2, 1, 10, 0, 0, 0, 5180));
    // Four channels are tuned, one run setup follows, and then the gap register is read before it
    // is written.
    EXPECT_THAT(Sent(),
                ElementsAre("AB_FREQ_SET:7:0=5180.00", "AB_FREQ_SET:7:1=5180.00",
                            "AB_FREQ_SET:7:2=5180.00", "AB_FREQ_SET:7:3=5180.00", "AB_RUN_SETUP:7",
                            "L1_PD_REG_GET:5=0x01", "L1_PD_REG_SET:5=0x01,0x19000000"));
}

TEST_F(EtStepAddTest, RefusedTuningOrGapWriteAddsNoStepAndIsTriedAgain) {
    tester.On("L1_PD_REG_GET:5=0x01", "0");
    // The gap write first: it stays written for the driver's life once taken.
    for (const char* refused : {"L1_PD_REG_SET:5=0x01", "AB_FREQ_SET:7:2"}) {
        SCOPED_TRACE(refused);
        Create(2);
        // The refusal is given once, so the repeated call below succeeds. In the frequency case it
        // hits the third of four channels, after two were already tuned.
        tester.OncePrefix(refused, "ERR", 4);
        EXPECT_EQ(RuvOr::RUVOR_ERROR_INSTRUMENT, AddRx(2, 1, 10, 0, 0, 0, 5180));
        EXPECT_EQ(0u, step);
        EXPECT_EQ(0, hw.stepCount);
        tester.ClearTranscript();
        EXPECT_EQ(0, AddRx(2, 1, 10, 0, 0, 0, 5180));
        // What the instrument refused is sent again.
        EXPECT_EQ(1u, tester.Lines(refused).size());
        EXPECT_EQ(1, hw.stepCount);
        EXPECT_DOUBLE_EQ(5180e6, hw.seqFreqHz);
        EXPECT_DOUBLE_EQ(4.0, hw.gapTimeoutUs);
    }
}

TEST_F(EtStepAddTest, FirstUsableFrequencyFixesTheSequence) {
    Create(2);
    EXPECT_EQ(-110, AddRx(2, 1, 10, 0, 0, 0, 1));   // 1 MHz is not usable
    EXPECT_EQ(-110, AddRx(2, 1, 10, 0, 0, 0, -5));  // nor a negative one
    EXPECT_LT(hw.seqFreqHz, 1.0);
    EXPECT_EQ(0, AddRx(2, 1, 10, 0, 0, 0, 2412));
    // 2400 is accepted, but the sequence stays at 2412: no new tuning goes out, and the step's
    // table row records 2412e6 Hz.
    EXPECT_EQ(0, AddRx(2, 1, 10, 0, 0, 0, 2400));
    EXPECT_DOUBLE_EQ(2412e6, hw.seqFreqHz);
    EXPECT_EQ(1, tester.Count("AB_FREQ_SET:7:0=2412.00"));
    EXPECT_EQ(0, tester.Count("AB_FREQ_SET:7:0=2400.00"));
    EXPECT_DOUBLE_EQ(2412e6, hw.pwrReg.stepTable[1][1]);
}

TEST_F(EtStepAddTest, StepMustFitTheSequenceType) {
    EXPECT_EQ(-109, AddTx(2, 0, 1, 1, 0));  // no sequence
    Create(2);
    EXPECT_EQ(-109, AddTx(2, 0, 1, 1, 0));
    Create(1);
    EXPECT_EQ(-109, AddRx(2, 1, 1, 0, 0, 0));
    // The port error wins over the type mismatch: the sequence is still a transmit one, yet port 6
    // gives -100 and not -109.
    EXPECT_EQ(-100, AddRx(6, 1, 1, 0, 0, 0));
    EXPECT_EQ(RuvOr::msg::kInvalidPortTwo, ErrorText());
    EXPECT_EQ(-101, drv->SeqStepAddTx(1, nullptr, 2, 0, 1, 1, 0, 2412, 4, 0, 0));
    unsigned seq = 7;
    EXPECT_EQ(-100, drv->SeqCreate(&seq, 4));
    EXPECT_EQ(0u, seq);
    EXPECT_EQ(RuvOr::msg::kSeqTypeInvalid, ErrorText());
}

TEST_F(EtStepAddTest, TableHoldsTwoHundredFiftySixSteps) {
    Create(1);
    // Step numbers count from 1 and table rows from 0. The add after step 256 returns -1 and
    // zeroes the step number.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(0, AddTx(2, 0, 1, static_cast<unsigned>(i), 0));
    EXPECT_EQ(256u, step);
    EXPECT_DOUBLE_EQ(256.0, hw.pwrReg.stepTable[255][0]);  // step 256 is the last row
    EXPECT_EQ(-1, AddTx(2, 0, 1, 1, 0));
    EXPECT_EQ(0u, step);
    EXPECT_EQ(256, hw.stepCount);

    // The fill value makes writes visible: 256 steps of 16 bytes take 4096 bytes, and the other
    // 6144 must come back as zeros.
    std::vector<unsigned char> buffer(10240, 0xAA);
    EXPECT_EQ(-100, drv->SeqDataGet(1, buffer.data(), 10239));
    EXPECT_EQ(-1, drv->errorCode);  // left in place
    EXPECT_EQ(-101, drv->SeqDataGet(1, nullptr, 10240));
    EXPECT_EQ(0, drv->SeqDataGet(1, buffer.data(), 10240));
    EXPECT_EQ(0, std::memcmp(buffer.data(), hw.steps, 4096));
    EXPECT_EQ(std::vector<unsigned char>(10240 - 4096, 0),
              std::vector<unsigned char>(buffer.begin() + 4096, buffer.end()));
}

}  // namespace
}  // namespace et_test
