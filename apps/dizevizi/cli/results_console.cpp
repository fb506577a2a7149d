/*
 * Keeps a duplicate of the original standard output for the results and points descriptor 1 at
 * standard error. The constructor publishes its stream through a file-wide pointer, which
 * ResultsStream reads and the destructor clears. If the redirection fails, no stream is made and
 * both accessors fall back to std::cout.
 */
#include "cli/results_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace bench_tool {

namespace {

std::ostream* made = nullptr;

// Writes through to a descriptor; a failed write makes the stream bad.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(data_, data_ + sizeof data_); }
    ~DescriptorBuffer() override { Flush(); }

protected:
    int_type overflow(int_type c) override {
        if (!Flush()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Flush() ? 0 : -1; }

private:
    // A write may take only part of the data, so the loop goes on from where it stopped. On
    // failure the pending bytes are dropped.
    bool Flush() {
        const char* at = pbase();
        while (at < pptr()) {
            const ssize_t n = write(fd_, at, static_cast<size_t>(pptr() - at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                setp(data_, data_ + sizeof data_);
                return false;
            }
            at += n;
        }
        setp(data_, data_ + sizeof data_);
        return true;
    }

    int fd_;
    char data_[4096];
};

}  // namespace

ResultsConsole::ResultsConsole() {
    // Text already buffered must leave before descriptor 1 changes its target.
    std::fflush(stdout);
    results_ = dup(STDOUT_FILENO);
    if (results_ < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return;
    // The library's lines keep their order with the tool's messages.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    buffer_ = std::make_unique<DescriptorBuffer>(results_);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
    made = stream_.get();
}

ResultsConsole::~ResultsConsole() {
    // The buffer must outlive the stream, and the descriptor the buffer, whose destructor flushes
    // once more.
    if (stream_ != nullptr) stream_->flush();
    made = nullptr;
    stream_.reset();
    buffer_.reset();
    if (results_ >= 0) close(results_);
}

std::ostream& ResultsConsole::out() {
    return stream_ != nullptr ? *stream_ : std::cout;
}

std::ostream& ResultsStream() {
    return made != nullptr ? *made : std::cout;
}

}  // namespace bench_tool
