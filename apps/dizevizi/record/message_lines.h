// The tool's error stream, passed through, with its last "dizevizi..." line
// kept in the run under way: the record of a run that failed says in words
// what stderr said.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace bench_tool {

class MessageLines : public std::streambuf {
public:
    explicit MessageLines(std::ostream& to) : to_(to) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void Take(char c);

    std::ostream& to_;
    std::string line_;
};

}  // namespace bench_tool
