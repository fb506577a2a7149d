// Every fault the simulated tester can show, on every command family it can
// hit, against every procedure family: each cell names the code its run ends
// with. A code must come with results that cannot be read as a measurement;
// 0 must come with results that match the simulated DUT. Either way, once
// the fault clears, the next run on the same handle measures again.
#include <array>
#include <cctype>
#include <cstdio>
#include <ostream>

#include "fault_families.h"
#include "fault_names.h"

namespace e2e {
namespace {

// Family columns, in the order of FaultFamilies().
enum Column {
    // The position is the link between a row's code and its family, so a new family needs a value
    // here, an entry at the same place in FaultFamilies() and a code in every row. A row left
    // short would be filled with 0 and promise a real measurement.
    kPbSweep,
    kEtSweep,
    kGenericSweep,
    kFreePbSweep,
    kFreeEtSweep,
    kTxSequence,
    kMimoTxSequence,
    kSingleCapture,
    kCw,
    kEtAttenuation,
    kZelbAttenuation,
    kZelbCapture,
    kPlayback,
    // Comes last so that its value is the number of families; it sizes each row's codes.
    kColumns
};

// A cell's code; 0 promises results that match the simulated DUT.
using Codes = std::array<int, kColumns>;

// One fault setting of the simulated tester as text. Settings() replaces the placeholders for each
// pair of row and family before the test hands them to sim::SetFault.
struct Setting {
    const char* name;
    const char* value;  // "$p": the row's command family or operation; "$key", "$read": the
                        // family's own command prefixes; "$midway": half the commands of its run
};

// A fault kind: its settings, "$p" standing for what it hits.
struct FaultKind {
    const char* name;
    // Applied together and in this order; a reply fault needs two, one for the kind of damage and
    // one for the commands it hits.
    std::vector<Setting> settings;
};

// For each command prefix, the rows of this kind and of the error text promise the same codes: a
// family must end alike whether the status or only the text reports the failure.
const FaultKind kRefused{"refused", {{"fail_command_prefix", "$p"}}};
// Status 0 with an error text: the library must not take it for success.
const FaultKind kErrorText{"error text", {{"error_text_prefix", "$p"}}};
// Here the command itself succeeds and only its reply is lost, so families that do not depend on
// the reply still promise 0. The "L2_" row is 0 throughout, where refusing the same commands fails
// all seven sweeps and TX sequences.
const FaultKind kEmpty{"empty", {{"reply_fault", "empty"}, {"reply_fault_prefix", "$p"}}};
// Promises the same codes as the empty reply for each prefix, as unreadable text must not be taken
// for a value.
const FaultKind kGarbled{"garbled", {{"reply_fault", "garbled"}, {"reply_fault_prefix", "$p"}}};
// Cut to half: "11" of "1152" still reads as a number.
const FaultKind kHalf{"half", {{"reply_fault", "half"}, {"reply_fault_prefix", "$p"}}};
// Runs on beyond its buffer: no terminator, fill behind the value.
const FaultKind kLong{"long", {{"reply_fault", "long"}, {"reply_fault_prefix", "$p"}}};
// Its rows promise 0 in every column: a late reply may lengthen a run but must not change what it
// measures.
const FaultKind kSlow{"slower than polls", {{"slow_reply_ms", "80"}, {"slow_reply_prefix", "$p"}}};
// Takes a command prefix such as "AB_" as well as a tester operation such as "SetRx", so both
// groups of rows use it.
const FaultKind kLinkDrops{"link drops at", {{"link_drops_at", "$p"}}};
// Shares its name with the refused command. The test names still differ, because these rows hit
// operations and the others hit command prefixes.
const FaultKind kOperationRefused{"refused", {{"refuse_operation", "$p"}}};

// One line of the matrix. It points to its fault kind instead of holding it, so the kinds must
// outlive the rows; both are constants of the whole program.
struct FaultRow {
    const FaultKind* kind;
    const char* hits;  // the command prefix or tester operation "$p" stands for ("" where none)
    // Indexed by Column, and compared with the return code of the family's run exactly, not just
    // for being non-zero.
    Codes expect;
    bool beforeDetection = false;  // the fault acts on detection, so it is set before it
};

// Faults that take no family.
const FaultKind kDownloadRejected{"download rejected", {{"reject_download", "1"}}};
// Four of the sweeps promise 1115 and both TX sequences promise 6. The free ET sweep promises 0,
// so its result must not hang on the sequence reporting its end.
const FaultKind kNeverFinishes{"sequence never finishes", {{"sequence_never_finishes", "1"}}};
// Its row is the one that sets beforeDetection, because a detector that goes missing after
// detection would not affect what the library has already found.
const FaultKind kDetectorMissing{"detector missing", {{"missing_detector", "1"}}};
// The only fault whose value depends on the family's run: the link is lost after half of the
// commands a clean run sends. Every column promises a code, as no family can complete its work
// without the second half.
const FaultKind kLinkDropsMidway{"link drops midway", {{"link_drops_after", "$midway"}}};
// The two TX sequences and the two captures promise 6. The other families promise 0, since their
// results do not come from the samples.
const FaultKind kNanSamples{"NaN samples", {{"nan_samples", "1"}}};
// Promises 1115 in the same four sweep columns as a sequence that never finishes, but 0 for the TX
// sequences, which must get through the flapping.
const FaultKind kTxDoneFlaps{"TxDone flaps", {{"tx_done_flaps", "1"}}};
// The command the family depends on most, and the replies it reads.
const FaultKind kKeyRefused{"key command refused", {{"fail_command_prefix", "$key"}}};
// Promises the same code as the refused key command in every column.
const FaultKind kKeyErrorText{"key command error text", {{"error_text_prefix", "$key"}}};
// Unlike the rows by prefix, this hits the replies each family names as the ones it reads, so one
// row covers a different command per column.
const FaultKind kReadEmpty{"read empty",
                           {{"reply_fault", "empty"}, {"reply_fault_prefix", "$read"}}};
const FaultKind kReadGarbled{"read garbled",
                             {{"reply_fault", "garbled"}, {"reply_fault_prefix", "$read"}}};

// Each row: a fault kind and what it hits, then per family the exact code
// of its run; 0 where the fault does not change what the family measures.
// clang-format off
const FaultRow kRows[] = {
//                               PB    ET    gen   freePB freeET TXseq MIMOTX single CW  ETattn Zattn Zcap  play
    {&kRefused, "AB_",             {   0,   14,   14,    0,   14,   14,   14, -115,   21,   21,   10,    0,    0}},
    {&kRefused, "PD_",             {   0, -104, -104,    0, -104, -104, -104,    0,    0,    0,    0,    0,    0}},
    {&kRefused, "L1_",             {-115, -115, -115, -115, -115,   14,   14,    0,    0,    0,    0,    0,   13}},
    {&kRefused, "L2_",             {-115, -115, -115, -115, -115, -115, -115,    0,    0,    0,    0,    0,    0}},
    {&kRefused, "MPS_",            {-104,    0,    0, -104,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kRefused, "rare_",           {  14,    0,    0,   14,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kRefused, "SYS_",            {-115, -115, -115, -115, -115, -115, -115,    0,    0,    0,    0,    0,   13}},
    {&kErrorText, "AB_",           {   0,   14,   14,    0,   14,   14,   14, -115,   21,   21,   10,    0,    0}},
    {&kErrorText, "PD_",           {   0, -104, -104,    0, -104, -104, -104,    0,    0,    0,    0,    0,    0}},
    {&kErrorText, "L1_",           {-115, -115, -115, -115, -115,   14,   14,    0,    0,    0,    0,    0,   13}},
    {&kErrorText, "L2_",           {-115, -115, -115, -115, -115, -115, -115,    0,    0,    0,    0,    0,    0}},
    {&kErrorText, "MPS_",          {-104,    0,    0, -104,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kErrorText, "rare_",         {  14,    0,    0,   14,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kErrorText, "SYS_",          {-115, -115, -115, -115, -115, -115, -115,    0,    0,    0,    0,    0,   13}},
    {&kEmpty, "AB_",               {   0, -115,   14,    0, -115, -115,   14, -115,   21,   21,   10,    0,    0}},
    {&kEmpty, "PD_",               {   0, -115, -115,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kEmpty, "L1_",               {1115,    0,    0, 1115,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kEmpty, "L2_",               {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kEmpty, "MPS_",              {-115,    0,    0, -115,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kEmpty, "rare_",             {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kEmpty, "SYS_",              {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kGarbled, "AB_",             {   0, -115,   14,    0, -115, -115,   14, -115,   21,   21,   10,    0,    0}},
    {&kGarbled, "PD_",             {   0, -115, -115,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kGarbled, "L1_",             {1115,    0,    0, 1115,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kGarbled, "L2_",             {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kGarbled, "MPS_",            {-115,    0,    0, -115,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kGarbled, "rare_",           {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kGarbled, "SYS_",            {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kHalf, "AB_",                {   0, -115,   14,    0, -115, -115,   14, -115,   21,   21,   10,    0,    0}},
    {&kHalf, "PD_",                {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kHalf, "L1_",                {1115,    0,    0, 1115,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kHalf, "L2_",                {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kHalf, "MPS_",               {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kHalf, "rare_",              {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kHalf, "SYS_",               {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kLong, "AB_",                {   0, -115,   14,    0, -115, -115,   14, -115,   21,   21,   10,    0,    0}},
    {&kLong, "PD_",                {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kLong, "L1_",                {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kLong, "L2_",                {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kLong, "MPS_",               {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kLong, "rare_",              {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kLong, "SYS_",               {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kSlow, "AB_",                {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kSlow, "PD_",                {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kSlow, "L1_",                {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kSlow, "L2_",                {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kSlow, "MPS_",               {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kSlow, "rare_",              {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kSlow, "SYS_",               {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kLinkDrops, "AB_",           {   0,   14,   14,    0,   14,   14,   14, -115,   21,   21,   10,    0,    0}},
    {&kLinkDrops, "PD_",           {   0, -115, -115,    0, -115, -104, -104,    0,    0,    0,    0,    0,    0}},
    {&kLinkDrops, "L1_",           {-115, -115, -115, -115, -115,   14,   14,    0,    0,    0,    0,    0,   13}},
    {&kLinkDrops, "L2_",           {-115, -115, -115, -115, -115, -115, -115,    0,    0,    0,    0,    0,    0}},
    {&kLinkDrops, "MPS_",          {-115,    0,    0, -115,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kLinkDrops, "rare_",         {  14,    0,    0,   14,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kLinkDrops, "SYS_",          {-115, -115, -115, -115, -115, -115, -115,    0,    0,    0,    0,    0,   13}},
    {&kOperationRefused, "SetRx",  {-115, -115, -115, -115, -115, -115, -115,    0,    0,    0,    0,    0,    0}},
    {&kOperationRefused, "SetTx",  {   0, -115,    0,    0, -115,    0,    0,    0,    0,    0,    0,    0,   13}},
    {&kOperationRefused, "SetTxRx", {   5, -115,    5,    5, -115,    5,    5,    5,    0,    0,    0,    5,    0}},
    {&kOperationRefused, "Capture", {   0,    0,    0,    0,    0,    0,    0,    6,    0,    0,    0,    0,    0}},
    {&kOperationRefused, "ContCapture", {   0,    0,    0,    0,    0,    6,    6,    0,    0,    0,    0,    0,    0}},
    {&kOperationRefused, "ZelbEnable", {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    8,    0}},
    {&kOperationRefused, "ZelbSetAttn", {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,   10,    0}},
    {&kLinkDrops, "SetRx",         {-115, -115, -115, -115, -115, -104, -115,    0,    0,    0,    0,    0,    0}},
    {&kLinkDrops, "SetTx",         {   5, -104,    5,    5, -104,    5,    5,    5,    0,    0,    0,    5,   13}},
    {&kLinkDrops, "SetTxRx",       {   5, -115,    5,    5, -115,    5,    5,    5,    0,    0,    0,    5,    0}},
    {&kLinkDrops, "SetWave",       {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,   13}},
    {&kLinkDrops, "Capture",       {   0,    0,    0,    0,    0,    0,    0,    6,    0,    0,    0,    0,    0}},
    {&kLinkDrops, "ContCapture",   {   0,    0,    0,    0,    0,    6,    6,    0,    0,    0,    0,    0,    0}},
    {&kLinkDrops, "ZelbEnable",    {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    8,    0}},
    {&kLinkDrops, "ZelbSetAttn",   {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,   10,    0}},
    {&kLinkDrops, "ZelbSetupSwitchCapture", {   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    9,    0}},
    {&kDownloadRejected, "",       {-104, -104, -104, -104, -104, -104, -104,    0,    0,    0,    0,    0,    0}},
    {&kNeverFinishes, "",          {1115, 1115, 1115, 1115,    0,    6,    6,    0,    0,    0,    0,    0,    0}},
    {&kLinkDropsMidway, "",        {-115, -115,   14, -115, -115, -115,    6, -115,   21,   21,   10,    9,   13}},
    {&kNanSamples, "",             {   0,    0,    0,    0,    0,    6,    6,    6,    0,    0,    0,    6,    0}},
    {&kTxDoneFlaps, "",            {1115, 1115, 1115, 1115,    0,    0,    0,    0,    0,    0,    0,    0,    0}},
    {&kKeyRefused, "",             {-115, -115, -115, -115, -115, -115,   14, -115,   21,   21,   10,    0,   13}},
    {&kKeyErrorText, "",           {-115, -115, -115, -115, -115, -115,   14, -115,   21,   21,   10,    0,   13}},
    {&kReadEmpty, "",              {-115, -115, -115, -115,    0,    0,   14, -115,   21,   21,   10,    0,    0}},
    {&kReadGarbled, "",            {-115, -115, -115, -115,    0,    0,   14, -115,   21,   21,   10,    0,    0}},
    {&kDetectorMissing, "",        {   0, -102, -102,    0, -102, -102, -102, -102,   21,   21,   10,   11,    0}, true},
};
// clang-format on

// Commands and operations one clean run of `family` sends after detection.
unsigned long CommandsOfARun(const Family& family) {
    // A bench of its own keeps the count free of faults and of earlier runs.
    Station station(family.bench());
    // A non-fatal check, because gtest's fatal ones can only be used in functions that return
    // nothing.
    EXPECT_EQ(station.Initialize(), 0) << family.name;
    // Read after detection, so that detection's own commands drop out of the difference. With 40
    // exchanges before the run and 100 after it, the run counts 60.
    const unsigned long before = station.tester->exchanges();
    family.run(station);
    return station.tester->exchanges() - before;
}

// The fault settings of `row` for `family`, their values filled in. Runs a
// probe station of its own, so it is called before the station under test
// exists (a station resets the library when it ends).
std::vector<std::pair<std::string, std::string>> Settings(const FaultRow& row,
                                                          const Family& family) {
    std::vector<std::pair<std::string, std::string>> settings;
    for (const Setting& s : row.kind->settings) {
        // A placeholder is replaced only when it is the whole value; literals such as "empty" or
        // "80" pass through unchanged.
        std::string value = s.value;
        if (value == "$p") value = row.hits;
        if (value == "$key") value = family.keyCommand;
        if (value == "$read") value = family.readCommand;
        // Whole-number division: a run of 61 commands loses its link after 30. The count is taken
        // anew for each family, at the price of one more clean run.
        if (value == "$midway") value = std::to_string(CommandsOfARun(family) / 2);
        settings.emplace_back(s.name, value);
    }
    return settings;
}

std::string Describe(const Outcome& o) {
    char text[300];
    // Text beyond the buffer is cut off and still terminated, so a long detail shortens the
    // message and does no harm.
    std::snprintf(text, sizeof text, "code %d, %s, %s (%s)", o.rc,
                  o.measured ? "measured" : "not measured", o.marked ? "marked" : "not marked",
                  o.detail.c_str());
    return text;
}

// What is wrong with a run under the fault ("" = nothing).
std::string JudgeFaulty(int expect, const Outcome& o) {
    // The code is judged first, because the two checks below only make sense for the promised one.
    // A run returning 0 where 14 is promised is reported as a wrong code, whatever its results
    // look like.
    if (o.rc != expect)
        return "code " + std::to_string(o.rc) + " where " + std::to_string(expect) +
               " is promised: " + Describe(o);
    if (o.rc == 0 && !o.measured) return "0 with results nobody measured: " + Describe(o);
    // Failing with the right code is not enough: a caller who overlooks the code must still be
    // able to tell from the results that nothing was measured.
    if (o.rc != 0 && !o.marked) return "a code, but results that read as measured: " + Describe(o);
    return "";
}

std::string RowName(const FaultRow& row) {
    // gtest accepts only letters, digits and underscores in the name of a parameterized test. Each
    // run of other characters becomes one underscore and those at the end are dropped: "error text
    // AB_" becomes "error_text_AB", and "NaN samples" with nothing to hit becomes "NaN_samples".
    std::string text = std::string(row.kind->name) + " " + row.hits, name;
    // The cast keeps a negative char from reaching isalnum, which is undefined for it. In the
    // second branch the test for an empty name has to come first, as back() must not be called on
    // an empty string.
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
        else if (name.empty() || name.back() != '_')
            name.push_back('_');
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// gtest names a failing row by its fault.
void PrintTo(const FaultRow& row, std::ostream* os) {
    *os << RowName(row);
}

// Holds no state of its own: the parameter is one row, and the test body builds a station for each
// family.
class FaultMatrixTest : public ::testing::TestWithParam<FaultRow> {};

// Takes one row through all families. Each gets a fresh station, a run under the fault and a
// judgement of it, then a second run on the same station with the fault gone. Wrong outcomes are
// added as failures without stopping, so one pass shows all bad cells of a row; a failed set-up
// step ends the row.
TEST_P(FaultMatrixTest, EveryFamilyEndsWithItsCodeOrARealMeasurementAndTheNextRunMeasures) {
    const FaultRow& row = GetParam();
    const std::vector<Family>& families = FaultFamilies();
    // Guards the indexing of the row's codes below. It compares only the number of families, so a
    // swapped order would show up as wrong codes instead.
    ASSERT_EQ(families.size(), static_cast<size_t>(kColumns));
    for (size_t col = 0; col < families.size(); ++col) {
        const Family& family = families[col];
        const std::string cell = RowName(row) + " x " + family.name + ": ";
        // Has to stay above the station: for the midway fault it runs a probe station, whose end
        // resets the library.
        const auto settings = Settings(row, family);
        Station station(family.bench());
        // Most faults are set only after a clean detection, so that they hit the family's run and
        // not the start-up.
        if (!row.beforeDetection) {
            ASSERT_EQ(station.Initialize(), 0) << cell;
        }
        // A setting the simulator does not accept must stop the row. Otherwise the run would go on
        // without its fault, and every column that promises 0 would pass without testing anything.
        for (const auto& s : settings)
            ASSERT_TRUE(sim::SetFault(station.tester->faults(), s.first, s.second)) << s.first;
        // The fault may stop detection: what the procedure then returns is judged below.
        if (row.beforeDetection) station.Initialize();

        const Outcome faulted = family.run(station);
        // The column picks the code: for "AB_" refused, column 1 is the ET sweep and promises 14,
        // while column 0, the PB sweep, promises 0.
        const std::string faulty = JudgeFaulty(row.expect[col], faulted);
        if (!faulty.empty()) ADD_FAILURE() << cell << faulty;

        // Replaces all settings at once and leaves the station and the library's state as the
        // failed run left them, which is what the second run has to recover from.
        station.tester->faults() = sim::Faults{};
        if (row.beforeDetection) {
            // Detection ran with the fault in place, so it is repeated to let the library find the
            // complete tester.
            ASSERT_EQ(station.Initialize(), 0) << cell;
        }
        // Must return 0 with measured results in every cell, whatever code the row promised for
        // the faulted run.
        const Outcome cleared = family.run(station);
        if (cleared.rc != 0 || !cleared.measured)
            ADD_FAILURE() << cell << "after the fault cleared: " << Describe(cleared);
    }
}

// Makes one test of each row. The rows are copied, but their pointers still lead to the shared
// fault kinds.
INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FaultRow>& info) {
                             // Names must be unique within the suite, so two rows may not have the
                             // same kind name and the same target.
                             return RowName(info.param);
                         });

}  // namespace
}  // namespace e2e
