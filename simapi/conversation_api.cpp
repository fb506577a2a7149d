// The C API of recordings and replays: a recording tester around a caller's
// handle, or a replay tester from a file, behind one opaque record.
#include <cstdio>
#include <memory>
#include <string>

#include "DIzevIziSim.h"
#include "conversation.h"
#include "last_error.h"
#include "live_handles.h"

using simapi::Fail;
using simapi::Guarded;

// The replay's own code and the public constant are defined separately, so the build stops if they
// drift apart.
static_assert(recording::kReplayDiverged == DZSIM_REPLAY_DIVERGED, "one divergence code");

extern "C" {

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_RecordStart(duvedHndl* tester, const char* path,
                                                     DZSIM_Conversation** recording) {
    return Guarded([&] {
        if (recording == nullptr)
            return Fail(DZSIM_ERR_NULL, "DZSIM_RecordStart: recording is null");
        *recording = nullptr;
        if (tester == nullptr || path == nullptr)
            return Fail(DZSIM_ERR_NULL, "DZSIM_RecordStart: tester and path must be given");
        auto conversation = std::make_unique<DZSIM_Conversation>();
        conversation->recorder = std::make_unique<recording::RecordingTester>(*tester);
        std::string error;
        if (!conversation->recorder->Open(path, error))
            return Fail(DZSIM_ERR_FILE, "%s", error.c_str());
        simapi::AddLive(conversation.get());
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
        if (conversation->replay == nullptr)
            return Fail(DZSIM_ERR_RECORDING, "the recording is refused: %s", error.c_str());
        simapi::AddLive(conversation.get());
        *replay = conversation.release();
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ConversationTester(DZSIM_Conversation* conversation,
                                                            duvedHndl** tester) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_ConversationTester", conversation)) return rc;
        if (tester == nullptr)
            return Fail(DZSIM_ERR_NULL, "DZSIM_ConversationTester: tester is null");
        *tester = conversation->tester();
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ReplayDivergence(DZSIM_Conversation* conversation,
                                                          char* buffer, int bufferSize,
                                                          int* diverged) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_ReplayDivergence", conversation)) return rc;
        if (buffer == nullptr || bufferSize < 1 || diverged == nullptr)
            return Fail(DZSIM_ERR_NULL,
                        "DZSIM_ReplayDivergence: diverged and a buffer of at least 1 byte must be "
                        "given");
        const recording::ReplayTester* replay = conversation->replay.get();
        const std::string report = replay != nullptr ? replay->divergenceReport() : "";
        *diverged = report.empty() ? 0 : 1;
        std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", report.c_str());
        if (report.size() >= static_cast<size_t>(bufferSize))
            return Fail(DZSIM_ERR_BUFFER, "the buffer of %d bytes is too small for %u characters",
                        bufferSize, static_cast<unsigned>(report.size()));
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ReplayPartial(DZSIM_Conversation* conversation,
                                                       int partial) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_ReplayPartial", conversation)) return rc;
        if (conversation->replay == nullptr)
            return Fail(DZSIM_ERR_VALUE, "DZSIM_ReplayPartial: the conversation is a recording");
        conversation->partial = partial != 0;
        return DZSIM_OK;
    });
}

DIZEVIZI_SIM_API int DIZEVIZI_CALL DZSIM_ConversationEnd(DZSIM_Conversation* conversation) {
    return Guarded([&] {
        if (int rc = simapi::CheckLive("DZSIM_ConversationEnd", conversation)) return rc;
        std::unique_ptr<DZSIM_Conversation> ended(conversation);
        simapi::RemoveLive(conversation);
        simapi::LetGo(ended->tester());
        if (ended->recorder != nullptr && !ended->recorder->ok())
            return Fail(DZSIM_ERR_FILE, "the recording is incomplete: %s",
                        ended->recorder->writeError().c_str());
        const recording::ReplayTester* replay = ended->replay.get();
        if (replay != nullptr && !replay->diverged() && !ended->partial && replay->remaining() > 0)
            return Fail(DZSIM_ERR_REPLAY_SHORT,
                        "the replay asked for %llu of the %llu operations of the recording",
                        static_cast<unsigned long long>(replay->answered()),
                        static_cast<unsigned long long>(replay->answered() + replay->remaining()));
        return DZSIM_OK;
    });
}

}  // extern "C"
