// Checks and scaling of captured I/Q samples in the tester handle's capture
// data.
#pragma once

#include "duved.h"

namespace dizevizi {

// VSAs of the capture data.
constexpr int kCaptureVsas = 4;

// True when VSA `vsa` of `data` holds samples that can be read: a positive
// length and both arrays present.
bool HasSamples(const DuvedCaptureData* data, int vsa);

// True when no VSA of `data` (null: none) holds a sample whose I or Q value
// is not a finite number: such samples are no measurement.
bool SamplesFinite(const DuvedCaptureData* data);

// The amplitude factor of a gain of `db` decibels.
double AmplitudeFactor(double db);

// Multiplies the I and Q values of samples [begin, end) of VSA `vsa` by
// `factor`, in place.
void ScaleSamples(DuvedCaptureData& data, int vsa, int begin, int end, double factor);

}  // namespace dizevizi
