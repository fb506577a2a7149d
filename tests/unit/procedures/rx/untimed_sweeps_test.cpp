// Only the PB sweep times its phases: the ET and generic sweeps run the
// same phases and leave the library's timer as they found it.
#include <gmock/gmock.h>

#include "sweep_fixture.h"
#include "vantor_timer.h"

using namespace dizevizi;

namespace {

enum class Form { kEt, kGeneric, kPb };

class UntimedSweepsTest : public SweepTest {
protected:
    // One completed sweep of `form` on the recording driver of `model`.
    int Run(Form form, int model) {
        RecordingDriver& d = Recording(model);
        d.sent = [](unsigned) { return 100u; };
        d.received = [](unsigned) { return 90u; };
        Entries e;
        e.Add(0, -60, -64, 2, 100, form == Form::kGeneric ? 1 : RuvOr::RUVOR_PORT_1);
        switch (form) {
            case Form::kEt:
                return RxPerEt(e);
            case Form::kGeneric:
                return RxPer(e);
            case Form::kPb:
                break;
        }
        return RxPerPb(e);
    }
    int TimerEntries() { return TIMER_HistoryCount(State().timerId, nullptr); }
};

TEST_F(UntimedSweepsTest, EtAndGenericSweepsLeaveNoTimerEntries) {
    const struct {
        Form form;
        int model;
        bool timed;
    } cases[] = {{Form::kEt, HXEXT_MODEL_ET, false},
                 {Form::kGeneric, HXEXT_MODEL_MIMO, false},
                 // The same timer counts the PB sweep's phases.
                 {Form::kPb, HXEXT_MODEL_PB, true}};
    for (const auto& c : cases) {
        const int before = TimerEntries();
        ASSERT_EQ(Run(c.form, c.model), 0) << c.model;
        EXPECT_EQ(TimerEntries() > before, c.timed) << c.model;
    }
}

}  // namespace
