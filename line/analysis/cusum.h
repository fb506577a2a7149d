// The one-sided CUSUM of standardised values and its design: the threshold
// that gives a stated mean run between false alarms, and the mean delay to
// detect a shift, from Siegmund's approximation of the average run length.
#pragma once

namespace line {

// Mean number of values until a one-sided CUSUM with reference `k` and
// threshold `h` (both in units of the values' standard deviation) alarms,
// when the values' mean is `mean` (same units).
double CusumRunLength(double k, double h, double mean);

// The threshold h whose in-control run length (mean 0) is `runLength`.
double CusumThreshold(double k, double runLength);

// S = max(0, S + x - k); alarms (and restarts) when S exceeds h. Also
// tracks where the excursion that alarmed began.
class OneSidedCusum {
public:
    OneSidedCusum(double k, double h) : k_(k), h_(h) {}
    // True when this value raised S above h; then onset() and sum() tell
    // the excursion (index counted from 1, sum of its values) and S is 0.
    bool Add(double x);
    int onset() const { return alarmOnset_; }
    int length() const { return alarmLength_; }
    double sum() const { return alarmSum_; }
    double statistic() const { return s_; }

private:
    double k_, h_;
    double s_ = 0.0;
    int count_ = 0, start_ = 1, length_ = 0;
    double excursionSum_ = 0.0;
    int alarmOnset_ = 0, alarmLength_ = 0;
    double alarmSum_ = 0.0;
};

}  // namespace line
