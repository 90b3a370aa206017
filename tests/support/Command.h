#pragma once
#include <string>
#include <vector>

namespace testsupport {

struct CommandResult {
    int exitCode = -1;   // the code, or 128 + signal; -1 when the program could not start
    std::string output;  // standard output and standard error together
};

// This process's environment with the "NAME=value" entries of `variables` in place of any
// variable of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& variables);

// Runs a program found on PATH with these arguments (no shell) and waits for it; `variables`
// ("NAME=value") are set for it over this process's environment.
CommandResult runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& variables = {});

}  // namespace testsupport
