// Standard output holds the tool's results and nothing else. The library
// writes its console lines (warnings, logs) to the process's standard
// output; the tool keeps its own copy of that descriptor for the results
// and points descriptor 1 at standard error, so the library's lines land
// there without the library behaving differently for other hosts.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>

namespace bench_tool {

class ResultsConsole {
public:
    ResultsConsole();
    ~ResultsConsole();
    ResultsConsole(const ResultsConsole&) = delete;
    ResultsConsole& operator=(const ResultsConsole&) = delete;

    // The results; a write that failed (a closed pipe, a full disk) leaves
    // it bad.
    std::ostream& out();

private:
    int results_ = -1;  // the original standard output
    std::unique_ptr<std::streambuf> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

// The results stream of the console made, else std::cout.
std::ostream& ResultsStream();

}  // namespace bench_tool
