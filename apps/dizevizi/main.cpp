// dizevizi: the bench tool. Parses the command line and runs one subcommand;
// nothing thrown leaves it.
#include <csignal>
#include <exception>
#include <iostream>

#include "cli/options.h"
#include "cli/results_console.h"
#include "cli/stop_signals.h"
#include "commands/commands.h"
#include "line/line_command.h"

int main(int argc, char** argv) {
    // A reader that went away (dizevizi ... | head -1) fails the writes to
    // standard output instead of ending the process: the run still
    // completes and writes its files. Windows has no such signal: a write
    // to a closed pipe fails there anyway.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    bench_tool::InstallStopSignals();
    try {
        // "dizevizi line ...": the line's results store, its own command line.
        if (argc > 1 && std::string(argv[1]) == "line")
            return bench_tool::RunLine(argc, argv, std::cout, std::cerr);
        bench_tool::ResultsConsole console;
        std::ostream& out = console.out();
        bench_tool::Options options;
        int status = bench_tool::ParseCommandLine(argc, argv, options, out, std::cerr);
        if (status < 0) status = bench_tool::RunCommand(options, out, std::cerr);
        // A table that did not reach its reader (a full disk, a closed pipe)
        // is a failure too.
        out.flush();
        if (out || status == bench_tool::kExitStopped) return status;
        std::cerr << "dizevizi: writing the standard output failed\n";
    } catch (const std::exception& e) {
        std::cerr << "dizevizi: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "dizevizi: unexpected failure\n";
    }
    return bench_tool::kExitFailure;
}
