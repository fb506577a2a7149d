// The stations and conversations this library made and has not freed yet.
// Every call checks its pointer here first, so a stale or repeated pointer
// gets a code instead of touching freed memory; and before a tester handle
// is freed, whatever still works on it lets go of it.
#pragma once

#include "DIzevIziSim.h"

namespace simapi {

void AddLive(DZSIM_Station* station);
void AddLive(DZSIM_Conversation* conversation);
bool IsLive(const DZSIM_Station* station);
bool IsLive(const DZSIM_Conversation* conversation);
// False when the pointer was not live (nothing changes).
bool RemoveLive(DZSIM_Station* station);
bool RemoveLive(DZSIM_Conversation* conversation);

// Before `tester` is freed: DIzevIzi lets go of it (HXEXT_Release), and a
// live recording that wraps it goes on without an instrument.
void LetGo(duvedHndl* tester);

// 301 with the reason when the pointer is null or not live; 0 otherwise.
int CheckLive(const char* function, const DZSIM_Station* station);
int CheckLive(const char* function, const DZSIM_Conversation* conversation);

}  // namespace simapi
