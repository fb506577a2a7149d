// Scaling of captured I/Q samples in the tester handle's capture data.
#pragma once

#include "duved.h"

namespace dizevizi {

// True when VSA `vsa` of `data` holds samples that can be read: a positive
// length and both arrays present.
bool HasSamples(const DuvedCaptureData* data, int vsa);

// The amplitude factor of a gain of `db` decibels.
double AmplitudeFactor(double db);

// Multiplies the I and Q values of samples [begin, end) of VSA `vsa` by
// `factor`, in place.
void ScaleSamples(DuvedCaptureData& data, int vsa, int begin, int end, double factor);

}  // namespace dizevizi
