// The bench tool under each fault the simulator can show (--sim-fault): a
// command either fails with exit 1, or its verdict and every value are what
// the same station measures without the fault. No verdict comes from steps
// nobody measured.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

// One run's verdict: its exit status, the record's outcome and, per
// measurement, its outcome and value (null where none was measured).
struct Verdict {
    int status = -1;
    std::string outcome;
    nlohmann::json measurements;
};

Verdict RunCommand(const ToolDir& dir, const std::string& command, const std::string& faults) {
    std::remove((dir.path() / "run.json").string().c_str());
    const ToolRun run = dir.Run(command + faults + " --json run.json");
    Verdict v;
    v.status = run.status;
    if (run.status != 0 && run.status != 3) return v;
    const nlohmann::json doc = nlohmann::json::parse(dir.Read("run.json"));
    v.outcome = doc["outcome"];
    v.measurements = doc["measurements"];
    return v;
}

// What makes the faulted verdict differ from the clean one ("": nothing).
std::string Difference(const Verdict& clean, const Verdict& faulted) {
    if (faulted.status == 1) return "";
    if (faulted.status != clean.status)
        return "exit " + std::to_string(faulted.status) + ", without the fault " +
               std::to_string(clean.status);
    if (faulted.outcome != clean.outcome) return "outcome " + faulted.outcome;
    if (faulted.measurements.size() != clean.measurements.size()) return "other measurements";
    for (size_t i = 0; i < clean.measurements.size(); ++i) {
        const nlohmann::json& c = clean.measurements[i];
        const nlohmann::json& f = faulted.measurements[i];
        const std::string name = c["name"];
        if (f["outcome"] != c["outcome"]) return name + ": " + f["outcome"].dump();
        if (f.contains("value") != c.contains("value") ||
            f["value"].is_null() != c["value"].is_null())
            return name + ": value " + f.value("value", nlohmann::json()).dump();
        if (!c["value"].is_number()) continue;
        // Deterministic runs measure the same; a fault that only slows or
        // retries may draw other packets, never other levels.
        const double tolerance = c["unit"] == "%" ? 20.0 : 0.5;
        if (!(std::fabs(f["value"].get<double>() - c["value"].get<double>()) <= tolerance))
            return name + ": " + f["value"].dump() + " where " + c["value"].dump() +
                   " was measured";
    }
    return "";
}

TEST(FaultedRunsTest, EveryCommandFailsOrGivesTheVerdictOfItsCleanRun) {
    // Each DUT is judged where a fault that loses packets, or one that
    // loses none, would show in the values: the sweeps cross 10 % PER inside
    // their range, verify decides on a PER between the two.
    const std::vector<std::string> commands = {
        "sensitivity --model pb --limit -88",
        "sensitivity --model et --limit -88",
        "sensitivity --model mimo --limit -88",
        "sweep --model pb --from -84 --to -96 --step 1 --limit -88",
        "sweep --model et --from -84 --to -96 --step 1 --limit -88",
        "sweep --model mimo --from -84 --to -96 --step 1 --limit -88",
        "verify --model pb --limit -92",
        "verify --model et --limit -92",
        "verify --model mimo --limit -92",
        "tx --model pb --power 15,10,5 --tolerance 1 --dut-tx-power 15,10,5",
        "tx --model et --power 15,10,5 --tolerance 1 --dut-tx-power 15,10,5",
        "tx --model mimo --power 15,10,5 --tolerance 1 --dut-tx-power 15,10,5",
        "cw --model mimo --level -50 --limit -51,-49",
        "cw --model zelb --level -50 --limit -51,-49",
    };
    // Every fault kind, aimed at the commands the runs depend on.
    const std::vector<std::string> faults = {
        " --sim-fault fail_command_prefix=AB_",
        " --sim-fault fail_command_prefix=PD_",
        " --sim-fault fail_command_prefix=L1_",
        " --sim-fault fail_command_prefix=MPS_",
        " --sim-fault fail_command_prefix=rare_",
        " --sim-fault error_text_prefix=AB_",
        " --sim-fault error_text_prefix=L2_",
        " --sim-fault error_text_prefix=SYS_",
        " --sim-fault error_text_prefix=rare_",
        " --sim-fault reject_download=1",
        " --sim-fault sequence_never_finishes=1",
        " --sim-fault reply_fault=empty --sim-fault reply_fault_prefix=PD_MP_DATA_",
        " --sim-fault reply_fault=garbled --sim-fault reply_fault_prefix=AB_",
        " --sim-fault reply_fault=half --sim-fault reply_fault_prefix=L1_VSG_REG_GET",
        " --sim-fault reply_fault=half",
        " --sim-fault reply_fault=long",
        " --sim-fault reply_fault=empty --sim-fault reply_fault_prefix=MPS_",
        " --sim-fault missing_detector=1",
        " --sim-fault refuse_operation=SetTxRx",
        " --sim-fault refuse_operation=Capture,ContCapture",
        " --sim-fault refuse_operation=SetRx,SetTx",
        " --sim-fault link_drops_after=40",
        " --sim-fault link_drops_at=PD_MP_DATA_GET",
        " --sim-fault link_drops_at=ContCapture",
        " --sim-fault slow_reply_ms=80",
        " --sim-fault nan_samples=1",
        " --sim-fault tx_done_flaps=1",
    };
    ToolDir dir;
    for (const std::string& command : commands) {
        const Verdict clean = RunCommand(dir, command, "");
        ASSERT_TRUE(clean.status == 0 || clean.status == 3) << command;
        ASSERT_FALSE(clean.measurements.empty()) << command;
        for (const std::string& fault : faults) {
            const Verdict faulted = RunCommand(dir, command, fault);
            const std::string difference = Difference(clean, faulted);
            EXPECT_EQ(difference, "") << command << fault;
        }
    }
}

// A run under faults says so in its record; an unknown fault or a value the
// fault does not take is a usage error.
TEST(FaultedRunsTest, FaultsAreRecordedAndCheckedOnTheCommandLine) {
    ToolDir dir;
    const ToolRun run = dir.Run(
        "tx --model et --sim-fault slow_reply_ms=80 --sim-fault tx_done_flaps=1 --json r.json");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(dir.Read("r.json"));
    EXPECT_EQ(doc["run"]["station"]["simFaults"],
              nlohmann::json::array({"slow_reply_ms=80", "tx_done_flaps=1"}));
    const ToolRun clean = dir.Run("tx --model et --json c.json");
    EXPECT_FALSE(nlohmann::json::parse(dir.Read("c.json"))["run"]["station"].contains("simFaults"));
    for (const char* bad : {"no_such_fault=1", "reply_fault=sometimes", "reply_fault"}) {
        const ToolRun refused = dir.Run(std::string("tx --sim-fault ") + bad);
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_NE(refused.err.find(bad), std::string::npos) << refused.err;
    }
}

}  // namespace
}  // namespace cli_e2e
