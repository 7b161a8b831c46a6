// The command-line rule both programs keep, as other Linux tools do: --help and --version print
// and exit 0; any usage error is one line on standard error (the program, what is wrong, where
// to look) and exit code 2, CLI11's own errors included (which would otherwise exit 104 to 109
// after a longer text).
#pragma once

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

namespace app {

inline constexpr int kUsageError = 2;

// Writes the one line of a usage error and gives its exit code.
inline int UsageError(const std::string& program, std::string message) {
    // A message of CLI11's may run over several lines; a usage error stays one.
    for (char& c : message)
        if (c == '\n') c = ' ';
    std::cerr << program << ": " << message << " (see " << program << " --help)\n";
    return kUsageError;
}

// Parses the command line; an exit code when the program is to end at once (help, version, an
// error), nothing when it runs.
inline std::optional<int> Parse(CLI::App& cli, const std::string& program, int argc, char** argv) {
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
        return UsageError(program, e.what());
    }
    return std::nullopt;
}

}  // namespace app
