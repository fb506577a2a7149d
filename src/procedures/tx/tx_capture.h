// The TX capture's initiation and finish behind HXEXT_MpsInitiateCapture and
// HXEXT_MpsFinishCapture, for a receive sequence that runs a capture inside
// itself (debug switch): the sweep is no caller from outside.
#pragma once

namespace dizevizi {

// The codes of HXEXT_MpsInitiateCapture and HXEXT_MpsFinishCapture.
int InitiateCapture();
int FinishCapture();

}  // namespace dizevizi
