/*
 * Starts a program without a shell, collects its output through a pipe and turns its end into an
 * exit code. runCommand() builds the environment with environmentWith(), reads until end of file
 * or the limit, and always reaps a child it started. On an overrun it asks describeProcess() for
 * the child's state, and that function in turn uses runCommand() to run gdb.
 */
#include "tests/support/Command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace testsupport {

std::vector<std::string> environmentWith(const std::vector<std::string>& variables) {
    const auto replaced = [&](std::string_view entry) {
        for (const auto& v : variables) {
            const auto eq = v.find('=');
            // The comparison includes the equals sign, so "PATH=x" replaces PATH but leaves a
            // longer name such as PATHEXT alone.
            if (eq != std::string::npos && entry.substr(0, eq + 1) == std::string_view(v).substr(0, eq + 1))
                return true;
        }
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    env.insert(env.end(), variables.begin(), variables.end());
    return env;
}

CommandResult runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& variables,
                         std::chrono::seconds limit) {
    CommandResult result;
    if (argv.empty()) return result;
    int fds[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 below
    // stay open in it.
    if (pipe2(fds, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    // A program that reads its input gets end of file at once instead of waiting on a terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> args = argv;
    std::vector<char*> ptrs;
    // These pointers refer to the strings in args, which must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    for (auto& a : args) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);

    std::vector<std::string> env = environmentWith(variables);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, ptrs[0], &actions, nullptr, ptrs.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or read() would never report end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        result.output = "cannot start " + argv[0];
        return result;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    char buf[4096];
    for (;;) {
        if (limit > std::chrono::seconds::zero()) {
            // The time left is measured against a fixed deadline, so steady output does not extend
            // the limit. With a limit of zero this block is skipped and read() waits as long as
            // needed.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{fds[0], POLLIN, 0};
            const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                result.overran = true;
                // The state is taken before the kill, while the process still has its threads and
                // open files.
                result.output += "\n" + argv[0] + " still running after " + std::to_string(limit.count()) +
                                 " s, ended; it was waiting on:\n" + describeProcess(pid);
                ::kill(pid, SIGKILL);
                break;
            }
        }
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) {
            result.output.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    // Waiting comes after the output is drained, since a child blocked on a full pipe would never
    // exit.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by SIGKILL, signal 9, gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string describeProcess(pid_t pid) {
    namespace fs = std::filesystem;
    const fs::path proc = "/proc/" + std::to_string(pid);
    const auto line = [](const fs::path& file) {
        std::ifstream in(file);
        std::string text;
        std::getline(in, text);
        return text;
    };
    std::ostringstream out;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(proc / "task", ec))
        out << "  thread " << task.path().filename().string() << " " << line(task.path() / "comm") << ": waits in "
            << line(task.path() / "wchan") << "\n";
    for (const auto& fd : fs::directory_iterator(proc / "fd", ec)) {
        const auto target = fs::read_symlink(fd.path(), ec);
        // Sockets and pipes read as names like "socket:[123]", which are not absolute paths, so
        // they are left out.
        if (!ec && target.is_absolute()) out << "  holds " << target.string() << "\n";
    }
    // The debugger's own wait is bounded too; its stack lines alone.
    const auto gdb = runCommand({"gdb", "-batch", "-p", std::to_string(pid), "-ex", "thread apply all bt"}, {},
                                std::chrono::seconds(60));
    std::istringstream lines(gdb.output);
    // Only thread headings and stack frames are kept, cut to 200 characters. Without gdb the
    // output has no such lines and adds nothing.
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("Thread ", 0) == 0 || l.rfind("#", 0) == 0) out << "  " << l.substr(0, 200) << "\n";
    return out.str();
}

}  // namespace testsupport
