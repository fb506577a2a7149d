// A tester library that lets an exception escape one of its operations. The
// tester lives in this program and the library in its shared library, so the
// exception crosses from one module into the other on its way to the
// library's barrier: whatever is thrown, the exported function returns -200
// and the library goes on working.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <tuple>

#include "DIzevIzi.h"
#include "simulated_tester.h"

namespace {

constexpr int kInternal = -200;  // HXEXT_ERROR_INTERNAL
constexpr int kPort1 = 2;        // RUVOR_PORT_1
constexpr int kPort2 = 3;        // RUVOR_PORT_2

enum class Operation { MiscReqParm, Capture, TxDone };
enum class Thrown { Int, RuntimeError, BadAlloc };

// The simulated ET station, with one operation that throws once when armed.
class ThrowingTester : public sim::SimulatedTester {
public:
    ThrowingTester(Operation operation, Thrown thrown)
        : sim::SimulatedTester(sim::Bench::et()), operation_(operation), thrown_(thrown) {}

    void Arm() { armed_ = true; }
    int throws() const { return throws_; }

    int MiscReqParm(const char* command, char* reply, int replySize, void* reserved,
                    int mode) override {
        MaybeThrow(Operation::MiscReqParm);
        return SimulatedTester::MiscReqParm(command, reply, replySize, reserved, mode);
    }
    int Capture() override {
        MaybeThrow(Operation::Capture);
        return SimulatedTester::Capture();
    }
    int Capture(HXV_CAPTURE_TYPE_ENUM type) override {
        MaybeThrow(Operation::Capture);
        return SimulatedTester::Capture(type);
    }
    bool TxDone(int* status) override {
        MaybeThrow(Operation::TxDone);
        return SimulatedTester::TxDone(status);
    }

private:
    void MaybeThrow(Operation operation) {
        if (!armed_ || operation != operation_) return;
        armed_ = false;
        ++throws_;
        switch (thrown_) {
            case Thrown::Int:
                throw 14;  // the code of a failed step add, were it taken as a code
            case Thrown::RuntimeError:
                throw std::runtime_error("tester fault");
            case Thrown::BadAlloc:
                throw std::bad_alloc();
        }
    }

    Operation operation_;
    Thrown thrown_;
    bool armed_ = false;
    int throws_ = 0;
};

// The exported call that reaches the operation: port attenuation sends
// commands, a single capture (on the port of a TX sequence build, whose box
// it corrects for) captures, a receiver sweep polls for its end.
int CallReaching(Operation operation) {
    double gain = -20.0;
    int segment = 0, packets = 50, port = kPort1;
    double start = -84.0, stop = -86.0, step = 1.0, triggerMin = 0.0;
    switch (operation) {
        case Operation::MiscReqParm:
            return HXEXT_MpsSetAttn(2412.0, kPort2, &gain);
        case Operation::Capture: {
            const double expected[] = {15.0};
            const int captureUs[] = {100}, zero[] = {0}, count[] = {1};
            const int built =
                HXEXT_MpsTxSequenceBuild(expected, captureUs, zero, zero, count, 1, kPort2, -20.0);
            if (built != 0) return built;
            return HXEXT_VsaSingleCapture(15.0, 0.002, 6, 0.0, 0);
        }
        case Operation::TxDone:
            return HXEXT_MpsRxPer_ET(&segment, &start, &stop, &step, &packets, &port, 1, -25.0,
                                     &triggerMin, false);
    }
    return 0;
}

class ThrowingTesterTest : public testing::TestWithParam<std::tuple<Operation, Thrown>> {};

TEST_P(ThrowingTesterTest, WhatTheTesterThrowsIsTheInternalCode) {
    const Operation operation = std::get<0>(GetParam());
    ThrowingTester tester(operation, std::get<1>(GetParam()));
    ASSERT_EQ(HXEXT_Init(&tester), 0);
    int model = 0;
    char serial[64];
    ASSERT_EQ(HXEXT_MpsInitialize(&model, serial, sizeof serial), 0);
    ASSERT_EQ(CallReaching(operation), 0) << "the call works before anything throws";

    tester.Arm();
    EXPECT_EQ(CallReaching(operation), kInternal);
    EXPECT_EQ(tester.throws(), 1);

    // The library survives: the next command goes out and is answered.
    double gain = -20.0;
    EXPECT_EQ(HXEXT_MpsSetAttn(2412.0, kPort2, &gain), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperationAndKind, ThrowingTesterTest,
    testing::Combine(testing::Values(Operation::MiscReqParm, Operation::Capture, Operation::TxDone),
                     testing::Values(Thrown::Int, Thrown::RuntimeError, Thrown::BadAlloc)));

}  // namespace
