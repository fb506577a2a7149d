#include "frame/library_state.h"

namespace dizevizi {

LibraryState& State() {
    static LibraryState state;
    return state;
}

}  // namespace dizevizi
