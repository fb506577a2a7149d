#include "frame/library_state.h"

namespace dizevizi {

namespace {
// Holds the state for the life of the process; the only resource it owns
// beyond plain values, the Zelb port list, is released at unload.
struct StateHolder {
    LibraryState state;
    ~StateHolder() {
        delete[] state.zelbPortList;
        state.zelbPortList = nullptr;
    }
};
}  // namespace

LibraryState& State() {
    static StateHolder holder;
    return holder.state;
}

}  // namespace dizevizi
