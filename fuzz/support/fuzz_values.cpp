/*
 * Turns small draws into call arguments: a first draw chooses the kind of value and a second the
 * value, save for ports, which take one draw from a table. Used-up input draws the minimum each
 * time, so FuzzNumber then gives low, FuzzCount 0 and FuzzPort 2.
 */
#include "fuzz_values.h"

#include <climits>
#include <limits>

double FuzzNumber(FuzzInput& in, double low, double high) {
    static const double kOdd[] = {-999.0,
                                  0.0,
                                  -0.0,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e308,
                                  -1e308,
                                  std::numeric_limits<double>::denorm_min(),
                                  2147483648.0};
    constexpr int kOddCount = sizeof kOdd / sizeof kOdd[0];
    const int64_t choice = in.IntInRange(0, 15);
    if (choice < 12) {
        // From -100 to -30 there are 280 steps, so draw 0 gives -100 and draw 280 gives -30.
        const int64_t steps = static_cast<int64_t>((high - low) * 4.0);
        return low + 0.25 * static_cast<double>(in.IntInRange(0, steps));
    }
    if (choice == 15) return in.RawDouble(0.0);
    return kOdd[in.IntInRange(0, kOddCount - 1)];
}

int FuzzCount(FuzzInput& in, int typicalMax) {
    switch (in.IntInRange(0, 11)) {
        case 8:
            return -1;
        case 9:
            return typicalMax + 1;
        case 10:
            return in.Bool() ? INT_MAX : INT_MIN;
        case 11:
            return static_cast<int>(in.IntInRange(typicalMax, 100000));
        default:
            return static_cast<int>(in.IntInRange(0, typicalMax));
    }
}

int FuzzPort(FuzzInput& in) {
    // The doubled 2 and 3 weight the draw; a changed table maps existing inputs to other ports.
    static const int kPorts[] = {2, 3, 6, 7, 2, 3, 1, 4, 0, -1, 5, 9999, INT_MIN};
    return kPorts[in.IntInRange(0, sizeof kPorts / sizeof kPorts[0] - 1)];
}
