// dizevizi: the bench tool. Parses the command line and runs one subcommand;
// nothing thrown leaves it.
#include <exception>
#include <iostream>

#include "cli/options.h"
#include "commands/commands.h"
#include "line/line_command.h"

int main(int argc, char** argv) {
    try {
        // "dizevizi line ...": the line's results store, its own command line.
        if (argc > 1 && std::string(argv[1]) == "line")
            return bench_tool::RunLine(argc, argv, std::cout, std::cerr);
        bench_tool::Options options;
        int status = bench_tool::ParseCommandLine(argc, argv, options, std::cout, std::cerr);
        if (status < 0) status = bench_tool::RunCommand(options, std::cout, std::cerr);
        // A table that did not reach its reader (a full disk, a closed pipe)
        // is a failure too.
        std::cout.flush();
        if (std::cout) return status;
        std::cerr << "dizevizi: writing the standard output failed\n";
    } catch (const std::exception& e) {
        std::cerr << "dizevizi: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "dizevizi: unexpected failure\n";
    }
    return bench_tool::kExitFailure;
}
