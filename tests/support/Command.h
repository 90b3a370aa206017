#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct CommandResult {
    int exitCode = -1;     // the code, or 128 + signal; -1 when the program could not start
    std::string output;    // standard output and standard error together
    bool overran = false;  // still running at the limit: ended, and its state described in `output`
};

// This process's environment with the "NAME=value" entries of `variables` in place of any
// variable of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& variables);

// Runs a program found on PATH with these arguments (no shell) and waits for it; `variables`
// ("NAME=value") are set for it over this process's environment. With a `limit`, a program still
// running then is described (describeProcess) and killed, so a hang fails in seconds with its cause.
CommandResult runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& variables = {},
                         std::chrono::seconds limit = std::chrono::seconds::zero());

// What a running process waits on: each thread's kernel wait, the files it holds open and, where
// gdb is on PATH, every thread's stack.
std::string describeProcess(pid_t pid);

}  // namespace testsupport
