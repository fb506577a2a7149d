/*
 * Builds the ready-made bench configurations and the default rate table. The presets all start
 * from none(), which fills in the per-port spread, and then change model, serials or version text;
 * Preset picks one by its lower-cased name. SensitivityDbm joins the two tables, adding the port's
 * offset to the segment's level.
 */
#include "bench.h"

#include <cctype>
#include <cmath>

namespace sim {

namespace {

// Airtime of a 1000-octet OFDM packet: 20 us preamble and header, then
// 4 us symbols carrying service bits, payload and tail.
double OfdmAirtimeUs(double dataBitsPerSymbol) {
    const double bits = 16.0 + 8.0 * 1000.0 + 6.0;
    // A partly filled symbol still takes its full 4 us: at 24 bits per symbol, 8022 bits need
    // 334.25, hence 335 symbols and 1360 us.
    return 20.0 + 4.0 * std::ceil(bits / dataBitsPerSymbol);
}

// DUT ports differ by a few tenths of a dB.
constexpr double kPortSpreadDb[4] = {0.0, 0.3, -0.2, 0.4};
constexpr double kPortTxErrorDb[4] = {0.1, -0.15, 0.05, -0.1};

Bench WithDut(Bench b) {
    for (int p = 0; p < 4; ++p) {
        b.dut[p].sensitivityOffsetDb = kPortSpreadDb[p];
        b.dut[p].txErrorDb = kPortTxErrorDb[p];
    }
    return b;
}

}  // namespace

std::vector<WaveSegment> DefaultSegments() {
    struct Rate {
        double mbps, bitsPerSymbol, sensitivity;
    };
    // Bits per symbol is the rate times the 4 us symbol time: 54 Mb/s carries 216.
    const Rate rates[] = {{6, 24, -91},  {9, 36, -90},   {12, 48, -88},  {18, 72, -86},
                          {24, 96, -83}, {36, 144, -79}, {48, 192, -75}, {54, 216, -73}};
    std::vector<WaveSegment> segments;
    for (const Rate& r : rates)
        segments.push_back({r.mbps, OfdmAirtimeUs(r.bitsPerSymbol), 34.0, r.sensitivity});
    return segments;
}

double Bench::SensitivityDbm(int port, unsigned segment) const {
    // A segment past the table counts as 0 dBm, and the port index wraps, so port 4 reads port 0.
    double base = segment < segments.size() ? segments[segment].sensitivityDbm : 0.0;
    return base + dut[static_cast<size_t>(port & 3)].sensitivityOffsetDb;
}

Bench Bench::none() {
    return WithDut(Bench{});
}

Bench Bench::pb() {
    Bench b = none();
    b.model = Model::PB;
    b.versionText = "duved 3.2.1 (sim)\nFirmware: 1.4.2\nSN: HXP00123\n";
    return b;
}

namespace {
// A box model: the tester reports the box's serial as the hardware serial.
Bench WithBox(Model model, const char* serial) {
    Bench b = Bench::none();
    b.model = model;
    b.serial = b.boxSerial = serial;
    return b;
}
}  // namespace

Bench Bench::et() {
    return WithBox(Model::ET, "HXEX1234");
}
Bench Bench::mimo() {
    return WithBox(Model::MIMO, "HXMM0042");
}
Bench Bench::zelb() {
    return WithBox(Model::Zelb, "ZELB0007");
}

bool Bench::Preset(const std::string& name, Bench& out) {
    struct Named {
        const char* name;
        Bench (*make)();
    };
    const Named presets[] = {
        {"none", none}, {"pb", pb}, {"et", et}, {"mimo", mimo}, {"zelb", zelb}};
    std::string lower;
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char c : name)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const Named& p : presets)
        if (lower == p.name) {
            // Written only on a match, so an unknown name leaves the caller's bench as it was.
            out = p.make();
            return true;
        }
    return false;
}

}  // namespace sim
