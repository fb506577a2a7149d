/* A station host that unloads the library after every step: LoadLibrary,
 * three calls, FreeLibrary, a thousand times. Whatever our DLLs take from the
 * process comes back at unload. The first load brings in the shared compiler
 * runtime, which stays loaded for the rest of the process with its one TLS
 * index; from then on the next free TLS index must not move, and the working
 * set must stay within a few pages of where the first cycle left it. A second
 * round does the same with a station behind the library: each load detects
 * a simulated ET switch, whose driver must go with the unload. */
#include <stdio.h>
#include <string.h>
/* psapi.h needs the types of windows.h before it. */
/* clang-format off */
#include <windows.h>
#include <psapi.h>
/* clang-format on */

typedef int(__cdecl* GetVersionFn)(char* buffer, int bufferSize);
typedef int(__cdecl* NoArgFn)(void);
typedef int(__cdecl* InitFn)(void* tester);
typedef int(__cdecl* DetectFn)(int* modelType, char* serial, int serialSize);
typedef int(__cdecl* SimCreateFn)(const char* preset, void** station);
typedef int(__cdecl* SimTesterFn)(void* station, void** tester);

enum { kCycles = 1000, kPageBytes = 4096, kSlackPages = 4, kRuntimeTlsIndexes = 1 };

/* The lowest TLS index nobody holds: every index a DLL keeps raises it. */
static DWORD NextFreeTlsIndex(void) {
    DWORD index = TlsAlloc();
    if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
    return index;
}

static SIZE_T WorkingSetBytes(void) {
    PROCESS_MEMORY_COUNTERS counters;
    memset(&counters, 0, sizeof counters);
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.WorkingSetSize;
}

/* The tester of the simulated station the second round detects; null in
 * the first round. */
static void* stationTester;
static int Detect(HMODULE dll, int n);

/* One step of the host: 0 when the DLL loaded, answered and unloaded. */
static int Cycle(int n) {
    HMODULE dll = LoadLibraryA("DIzevIzi.dll");
    if (dll == NULL) {
        printf("cycle %d: LoadLibrary failed: error %lu\n", n, (unsigned long)GetLastError());
        return 1;
    }
    GetVersionFn getVersion = (GetVersionFn)(void*)GetProcAddress(dll, "HXEXT_GetVersion");
    NoArgFn startTimer = (NoArgFn)(void*)GetProcAddress(dll, "HXEXT_StartDIzevIziTimer");
    NoArgFn stopTimer = (NoArgFn)(void*)GetProcAddress(dll, "HXEXT_StopDIzevIziTimer");
    int rc = 1;
    char version[128];
    if (getVersion == NULL || startTimer == NULL || stopTimer == NULL) {
        printf("cycle %d: an export is missing\n", n);
    } else if (getVersion(version, (int)sizeof version) != 0 ||
               strncmp(version, "DIzevIzi: ", 10) != 0) {
        printf("cycle %d: HXEXT_GetVersion failed\n", n);
    } else if (startTimer() != 0 || stopTimer() != 0) {
        printf("cycle %d: the timer calls failed\n", n);
    } else if (stationTester != NULL && Detect(dll, n) != 0) {
        /* Detect said why. */
    } else {
        rc = 0;
    }
    if (!FreeLibrary(dll)) {
        printf("cycle %d: FreeLibrary failed: error %lu\n", n, (unsigned long)GetLastError());
        rc = 1;
    }
    return rc;
}

/* Init and detection on the station: 0 when the ET switch was found. */
static int Detect(HMODULE dll, int n) {
    InitFn init = (InitFn)(void*)GetProcAddress(dll, "HXEXT_Init");
    DetectFn detect = (DetectFn)(void*)GetProcAddress(dll, "HXEXT_MpsInitialize");
    int model = -1;
    char serial[32];
    if (init == NULL || detect == NULL || init(stationTester) != 0 ||
        detect(&model, serial, (int)sizeof serial) != 0 || model != 2) {
        printf("cycle %d: detection on the simulated ET station failed (model %d)\n", n, model);
        return 1;
    }
    return 0;
}

/* Loads the simulator's DLL for good and opens an ET station on it. */
static int OpenStation(void) {
    HMODULE sim = LoadLibraryA("dizevizi_sim.dll");
    if (sim == NULL) {
        printf("LoadLibrary dizevizi_sim.dll failed: error %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    SimCreateFn create = (SimCreateFn)(void*)GetProcAddress(sim, "DZSIM_Create");
    SimTesterFn tester = (SimTesterFn)(void*)GetProcAddress(sim, "DZSIM_GetTester");
    void* station = NULL;
    if (create == NULL || tester == NULL || create("et", &station) != 0 ||
        tester(station, &stationTester) != 0 || stationTester == NULL) {
        printf("the simulated ET station could not be opened\n");
        return 1;
    }
    return 0;
}

/* A thousand cycles; 0 when no TLS index and (within a few pages) no working
 * set stayed behind after the first. */
static int Round(const char* name) {
    const DWORD tlsAtStart = NextFreeTlsIndex();
    const SIZE_T workingSetAtStart = WorkingSetBytes();
    if (Cycle(0) != 0) return 1;
    const DWORD tlsBefore = NextFreeTlsIndex();
    const SIZE_T workingSetBefore = WorkingSetBytes();
    printf("%s, first cycle: next free TLS index %lu -> %lu, working set %lu kB -> %lu kB\n", name,
           (unsigned long)tlsAtStart, (unsigned long)tlsBefore,
           (unsigned long)(workingSetAtStart / 1024), (unsigned long)(workingSetBefore / 1024));
    for (int n = 1; n < kCycles; ++n) {
        if (Cycle(n) != 0) return 1;
    }
    const DWORD tlsAfter = NextFreeTlsIndex();
    const SIZE_T workingSetAfter = WorkingSetBytes();
    const long long growth = (long long)workingSetAfter - (long long)workingSetBefore;
    printf("%s, %d more cycles: next free TLS index %lu -> %lu, working set %lu kB -> %lu kB\n",
           name, kCycles - 1, (unsigned long)tlsBefore, (unsigned long)tlsAfter,
           (unsigned long)(workingSetBefore / 1024), (unsigned long)(workingSetAfter / 1024));
    int status = 0;
    if (tlsBefore > tlsAtStart + kRuntimeTlsIndexes) {
        printf("the first cycle kept %lu TLS indexes, more than the runtime's %d\n",
               (unsigned long)(tlsBefore - tlsAtStart), (int)kRuntimeTlsIndexes);
        status = 1;
    }
    if (tlsAfter != tlsBefore) {
        printf("TLS indexes left behind: %ld\n", (long)tlsAfter - (long)tlsBefore);
        status = 1;
    }
    if (workingSetBefore == 0 || growth > (long long)kSlackPages * kPageBytes) {
        printf("working set grew by %lld bytes, more than %d pages\n", growth, (int)kSlackPages);
        status = 1;
    }
    return status;
}

int main(void) {
    if (Round("no station") != 0) return 1;
    if (OpenStation() != 0) return 1;
    return Round("ET station");
}
