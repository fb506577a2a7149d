// Puts the whole library back to its load values: the procedures' tables,
// the frame's state, the active driver. Internal: for tests, not exported.
#pragma once

namespace dizevizi {

void LibraryResetForTests();

}  // namespace dizevizi
