/*
 * Hands the fuzz input to the library line by line through one cursor that the overrides share, so
 * the order of the library's calls decides which line each call gets. NextLine is the one place
 * that takes a line; FillNext adds the buffer rules for text replies, and OperationResult adds the
 * choice whether an operation takes a line at all. LLVMFuzzerInitialize runs once before the first
 * input and sets up the process: output, log permission and clock.
 */
#include "fuzz_tester.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os_clock.h"

FuzzTester::FuzzTester(const uint8_t* data, size_t size, Mode mode)
    : data_(data), size_(size), mode_(mode) {}

// The block keeps its own order but goes ahead of replies still waiting, so a second Prepend is
// answered before the first.
void FuzzTester::Prepend(std::initializer_list<const char*> replies) {
    preamble_.insert(preamble_.begin(), replies.begin(), replies.end());
}

void FuzzTester::Prepend(const std::vector<std::string>& replies) {
    preamble_.insert(preamble_.begin(), replies.begin(), replies.end());
}

FuzzTester::Line FuzzTester::NextLine() {
    if (!preamble_.empty()) {
        // current_ owns the text because the returned Line only points at it; the pointer holds
        // until the next fixed reply is taken.
        current_ = preamble_.front();
        preamble_.pop_front();
        const bool refused = !current_.empty() && current_[0] == '!';
        const size_t skip = refused ? 1 : 0;
        return {reinterpret_cast<const uint8_t*>(current_.data()) + skip, current_.size() - skip,
                refused, true};
    }
    if (holdInput) return {reinterpret_cast<const uint8_t*>(""), 0, false, true};
    if (mode_ == Mode::Whole) return {data_, size_, false, true};
    if (pos_ >= size_) return {nullptr, 0, false, false};
    const uint8_t* start = data_ + pos_;
    const void* end = std::memchr(start, '\n', size_ - pos_);
    const size_t length = end != nullptr
                              ? static_cast<size_t>(static_cast<const uint8_t*>(end) - start)
                              : size_ - pos_;
    // Steps over the newline as well: for ab, newline, !c the first line leaves pos_ at 3, and the
    // second is refused with the text c and leaves it at 5.
    pos_ += length + (end != nullptr ? 1 : 0);
    if (length > 0 && start[0] == '!') return {start + 1, length - 1, true, true};
    return {start, length, false, true};
}

bool FuzzTester::FillNext(char* text, int size) {
    const Line line = NextLine();
    // The line is taken before this test, so a call without a buffer still uses one up.
    if (text == nullptr || size <= 0) return !line.refused;
    const size_t room = static_cast<size_t>(size);
    // With size 4, abcd fills the buffer without a terminator, while abc still gets one.
    if (line.size >= room) {
        std::memcpy(text, line.data, room);  // full, no terminator
    } else {
        if (line.size > 0) std::memcpy(text, line.data, line.size);
        text[line.size] = '\0';
    }
    return !line.refused;
}

int FuzzTester::MiscReqParm(const char*, char* reply, int replySize, void*, int) {
    ++commands;
    return FillNext(reply, replySize) ? 0 : -1;
}

int FuzzTester::GetVersion(char* text, int size) {
    return FillNext(text, size) ? 0 : -1;
}

bool FuzzTester::ZelbGetSerialNumber(char* text, int size) {
    return FillNext(text, size);
}

bool FuzzTester::Exhausted() const {
    return preamble_.empty() && (mode_ == Mode::Whole || pos_ >= size_);
}

int FuzzTester::MiscSendCmd(const char* data, int) {
    if (data == nullptr || std::strpbrk(data, "\r\n") != nullptr) std::abort();
    return 0;
}

int FuzzTester::MiscMwCmd(const char*, int, double) {
    return NextLine().refused ? -1 : 0;
}

bool FuzzTester::TxDone(int* status) {
    if (status != nullptr) *status = 0;
    const Line line = NextLine();
    // A missing line counts as done, so a loop that polls ends once the input is used up.
    return !line.present || (line.size > 0 && line.data[0] == '1');
}

int FuzzTester::OperationResult() {
    // No line is taken here, so setting operationsFromInput shifts which lines the later commands
    // get.
    if (!operationsFromInput) return 0;
    return NextLine().refused ? -1 : 0;
}

int FuzzTester::Capture() {
    return OperationResult();
}
int FuzzTester::Capture(HXV_CAPTURE_TYPE_ENUM) {
    return OperationResult();
}
int FuzzTester::ContCapture(HXV_DC_CONT_ENUM, int) {
    return OperationResult();
}
int FuzzTester::SetWave(const char*, bool) {
    return OperationResult();
}
int FuzzTester::ZelbEnable() {
    return OperationResult() == 0 ? 1 : 0;
}
int FuzzTester::ZelbSetupSwitchCapture(ZELB_TX_TEST*) {
    return OperationResult() == 0 ? 1 : 0;
}
int FuzzTester::ZelbSetAttn(double, double, double actualDb[4]) {
    if (!operationsFromInput) {
        if (actualDb != nullptr)
            for (int i = 0; i < 4; ++i) actualDb[i] = 17.0;
        return 0;
    }
    const Line line = NextLine();
    if (line.refused) return -1;
    if (actualDb == nullptr) return 0;
    // strtod and strchr need a terminator, which the slice of the input lacks.
    const std::string text(reinterpret_cast<const char*>(line.data), line.size);
    const char* field = text.c_str();
    for (int i = 0; i < 4 && *field != '\0'; ++i) {
        char* end = nullptr;
        const double value = std::strtod(field, &end);
        // An empty field converts nothing and keeps the port's value: 10,,nan sets ports 0 and 2
        // only.
        if (end != field) actualDb[i] = value;
        const char* comma = std::strchr(field, ',');
        if (comma == nullptr) break;
        field = comma + 1;
    }
    return 0;
}
int FuzzTester::SetRx() {
    return OperationResult();
}
int FuzzTester::SetTx() {
    return OperationResult();
}
int FuzzTester::SetTxRx() {
    return OperationResult();
}

namespace {
bool logAllowed = false;
}

bool FuzzLogAllowed() {
    return logAllowed;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Without the null device the console lines simply stay on the console.
#ifdef _WIN32
    static_cast<void>(std::freopen("NUL", "w", stdout));
#else
    static_cast<void>(std::freopen("/dev/null", "w", stdout));
#endif
    struct stat info;
    logAllowed = stat("log", &info) != 0;
    OsUseVirtualClock(1'000'000);
    return 0;
}
