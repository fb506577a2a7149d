#include "record/message_lines.h"

#include "record/run_record.h"

namespace bench_tool {

MessageLines::int_type MessageLines::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    to_.put(ch);
    Take(ch);
    return c;
}

std::streamsize MessageLines::xsputn(const char* s, std::streamsize n) {
    to_.write(s, n);
    for (std::streamsize i = 0; i < n; ++i) Take(s[i]);
    return n;
}

int MessageLines::sync() {
    to_.flush();
    return 0;
}

void MessageLines::Take(char c) {
    if (c != '\n') {
        // A line is a message, not a log: a bound keeps it one.
        if (line_.size() < 1000) line_ += c;
        return;
    }
    // The tester's own text has a field of its own in the record.
    if (line_.rfind("dizevizi", 0) == 0 && line_.rfind("dizevizi: tester: ", 0) != 0)
        RecordToolMessage(line_);
    line_.clear();
}

}  // namespace bench_tool
