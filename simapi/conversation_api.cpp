// The C API of recordings and replays: a recording tester around a caller's
// handle, or a replay tester from a file, behind one opaque record.
#include <cstdio>
#include <memory>
#include <string>

#include "DIzevIziSim.h"
#include "last_error.h"
#include "recording_tester.h"
#include "replay_tester.h"

using simapi::Fail;
using simapi::Guarded;

// The replay's own code and the public constant are defined separately, so the build stops if they
// drift apart.
static_assert(recording::kReplayDiverged == DZSIM_REPLAY_DIVERGED, "one divergence code");

// Each start function fills exactly one of the two pointers, and which one is set tells a
// recording from a replay. The record owns that tester, so a handle taken from tester() is valid
// only as long as the record.
struct DZSIM_Conversation {
    std::unique_ptr<recording::RecordingTester> recorder;
    std::unique_ptr<recording::ReplayTester> replay;
    duvedHndl* tester() {
        // The cast gives both branches the common base type; the two tester classes have no other
        // conversion between them here.
        return recorder != nullptr ? static_cast<duvedHndl*>(recorder.get()) : replay.get();
    }
};

extern "C" {

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_RecordStart(duvedHndl* tester, const char* path,
                                                     DZSIM_Conversation** recording) {
    return Guarded([&] {
        if (recording == nullptr)
            return Fail(DZSIM_ERR_NULL, "DZSIM_RecordStart: recording is null");
        *recording = nullptr;
        // The out pointer is already cleared at this point, so a caller that ignores the status of
        // a later failure finds null, not a stale record.
        if (tester == nullptr || path == nullptr)
            return Fail(DZSIM_ERR_NULL, "DZSIM_RecordStart: tester and path must be given");
        auto conversation = std::make_unique<DZSIM_Conversation>();
        conversation->recorder = std::make_unique<recording::RecordingTester>(*tester);
        std::string error;
        // The record is released to the caller only once the file is open; until then the
        // unique_ptr frees it on every early return.
        if (!conversation->recorder->Open(path, error))
            return Fail(DZSIM_ERR_FILE, "%s", error.c_str());
        *recording = conversation.release();
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ReplayStart(const char* path,
                                                     DZSIM_Conversation** replay) {
    return Guarded([&] {
        if (replay == nullptr) return Fail(DZSIM_ERR_NULL, "DZSIM_ReplayStart: replay is null");
        *replay = nullptr;
        if (path == nullptr) return Fail(DZSIM_ERR_NULL, "DZSIM_ReplayStart: path is null");
        std::string error;
        auto conversation = std::make_unique<DZSIM_Conversation>();
        conversation->replay = recording::ReplayTester::FromFile(path, error);
        // Success is judged by the pointer alone; the error text is used only when there is no
        // tester.
        if (conversation->replay == nullptr)
            return Fail(DZSIM_ERR_RECORDING, "the recording is refused: %s", error.c_str());
        *replay = conversation.release();
        return DZSIM_OK;
    });
}

// Lends the tester without giving up ownership: the caller must not delete it, nor use it after
// DZSIM_ConversationEnd.
DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ConversationTester(DZSIM_Conversation* conversation,
                                                            duvedHndl** tester) {
    return Guarded([&] {
        if (conversation == nullptr || tester == nullptr)
            return Fail(DZSIM_ERR_NULL,
                        "DZSIM_ConversationTester: conversation and tester must be given");
        *tester = conversation->tester();
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ReplayDivergence(DZSIM_Conversation* conversation,
                                                          char* buffer, int bufferSize,
                                                          int* diverged) {
    return Guarded([&] {
        if (conversation == nullptr || buffer == nullptr || bufferSize < 1 || diverged == nullptr)
            return Fail(DZSIM_ERR_NULL,
                        "DZSIM_ReplayDivergence: conversation, diverged and a buffer of at least "
                        "1 byte must be given");
        const recording::ReplayTester* replay = conversation->replay.get();
        // A recording has no replay tester, so it reports an empty text and diverged 0 and still
        // succeeds.
        const std::string report = replay != nullptr ? replay->divergenceReport() : "";
        *diverged = report.empty() ? 0 : 1;
        // The flag is set before the text is copied, so it is right even when the buffer is too
        // small. snprintf then cuts the text and still terminates it.
        std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", report.c_str());
        // The terminator needs a byte too: a report of 10 characters fits in 11 bytes, while a
        // buffer of 10 receives 9 characters and DZSIM_ERR_BUFFER.
        if (report.size() >= static_cast<size_t>(bufferSize))
            return Fail(DZSIM_ERR_BUFFER, "the buffer of %d bytes is too small for %u characters",
                        bufferSize, static_cast<unsigned>(report.size()));
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ConversationEnd(DZSIM_Conversation* conversation) {
    return Guarded([&] {
        if (conversation == nullptr)
            return Fail(DZSIM_ERR_NULL, "DZSIM_ConversationEnd: conversation is null");
        // Ownership is taken back before the recorder is checked, so the record is freed on the
        // error path as well. The caller must not end it a second time after DZSIM_ERR_FILE.
        std::unique_ptr<DZSIM_Conversation> ended(conversation);
        if (ended->recorder != nullptr && !ended->recorder->ok())
            return Fail(DZSIM_ERR_FILE, "the recording is incomplete: %s",
                        ended->recorder->writeError().c_str());
        return DZSIM_OK;
    });
}

}  // extern "C"
