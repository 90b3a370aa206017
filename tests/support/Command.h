#pragma once
#include <string>
#include <vector>

namespace testsupport {

struct CommandResult {
    int exitCode = -1;   // the code, or 128 + signal; -1 when the program could not start
    std::string output;  // standard output and standard error together
};

// Runs a program found on PATH with these arguments (no shell) and waits for it.
CommandResult runCommand(const std::vector<std::string>& argv);

}  // namespace testsupport
