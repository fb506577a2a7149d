#include "live_handles.h"

#include <set>

#include "conversation.h"
#include "last_error.h"

namespace simapi {

namespace {

// Process-wide, like the library's own state; the C API is called from one
// thread at a time.
std::set<const DZSIM_Station*>& Stations() {
    static std::set<const DZSIM_Station*> live;
    return live;
}

std::set<DZSIM_Conversation*>& Conversations() {
    static std::set<DZSIM_Conversation*> live;
    return live;
}

}  // namespace

void AddLive(DZSIM_Station* station) {
    Stations().insert(station);
}

void AddLive(DZSIM_Conversation* conversation) {
    Conversations().insert(conversation);
}

bool IsLive(const DZSIM_Station* station) {
    return Stations().count(station) != 0;
}

bool IsLive(const DZSIM_Conversation* conversation) {
    return Conversations().count(const_cast<DZSIM_Conversation*>(conversation)) != 0;
}

bool RemoveLive(DZSIM_Station* station) {
    return Stations().erase(station) != 0;
}

bool RemoveLive(DZSIM_Conversation* conversation) {
    return Conversations().erase(conversation) != 0;
}

void LetGo(duvedHndl* tester) {
    if (tester == nullptr) return;
    // 2 when the library did not hold it: nothing to let go of.
    HXEXT_Release(tester);
    for (DZSIM_Conversation* conversation : Conversations())
        if (conversation->recorder != nullptr && conversation->recorder->Wraps(tester))
            conversation->recorder->Unplug();
}

int CheckLive(const char* function, const DZSIM_Station* station) {
    if (station == nullptr) return Fail(DZSIM_ERR_NULL, "%s: station is null", function);
    if (!IsLive(station))
        return Fail(DZSIM_ERR_NULL,
                    "%s: not a live station (destroyed already, or not made by DZSIM_Create)",
                    function);
    return DZSIM_OK;
}

int CheckLive(const char* function, const DZSIM_Conversation* conversation) {
    if (conversation == nullptr) return Fail(DZSIM_ERR_NULL, "%s: conversation is null", function);
    if (!IsLive(conversation))
        return Fail(DZSIM_ERR_NULL,
                    "%s: not a live conversation (ended already, or not made by "
                    "DZSIM_RecordStart or DZSIM_ReplayStart)",
                    function);
    return DZSIM_OK;
}

}  // namespace simapi
