// Keeps the shared C++ runtime loaded for the rest of the process once a
// module of ours has loaded it. libstdc++-6.dll allocates its emergency
// exception buffer when it loads and never frees it, so a host that unloads
// the library after every step would lose that buffer on every cycle.
// libgcc_s_dw2-1.dll (and the libwinpthread-1.dll it imports) already stays
// loaded for good after its first load; pinning libstdc++ beside it makes the
// runtime a one-time cost of the process, while our own DLLs unload fully.
#include <windows.h>

namespace {

struct PinCxxRuntime {
    PinCxxRuntime() {
        HMODULE runtime = nullptr;
        // A failure only means the runtime is linked statically or is not
        // loaded under this name; nothing then is left to pin.
        (void)GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "libstdc++-6.dll", &runtime);
    }
};

const PinCxxRuntime pinCxxRuntime;

}  // namespace
