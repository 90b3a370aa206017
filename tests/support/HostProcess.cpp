/*
 * Runs a host executable as a child process for a test: it writes a settings file, starts the
 * child with its standard output on a pipe, and reads that pipe until the child reports its port.
 * The constructor returns only once that port is known, so url() can be used straight after it.
 * Startup and shutdown both append what they read to output_. Reaping the child sets pid_ to -1
 * and stores the exit status, which is how later calls know that there is nothing left to signal.
 */
#include "tests/support/HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

HostProcess::HostProcess(const std::filesystem::path& executable, const Options& options) : dir_("host") {
    nlohmann::json settings = {{"address", "127.0.0.1"},
                               {"port", 0},
                               {"requestThreads", options.requestThreads},
                               {"maxBodyBytes", options.maxBodyBytes},
                               {"connectionTimeoutSeconds", 10},
                               {"stopTimeoutSeconds", options.stopTimeoutSeconds},
                               {"admissionWaitMilliseconds", options.admissionWaitMilliseconds},
                               {"libraries", nlohmann::json::object()}};
    for (const auto& [segment, file] : options.libraries) settings["libraries"][segment] = file.string();
    // Top-level keys given here replace the ones above whole, so an extra "libraries" object would
    // drop the entries just added. Text that is not valid JSON throws before anything is started.
    settings.update(nlohmann::json::parse(options.extraSettings));
    const auto settingsFile = dir_ / "erp-host.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child opens it.
    std::ofstream(settingsFile) << settings.dump(2);

    int pipeFds[2];
    // Close-on-exec keeps the two original descriptors out of the child's program; the copies dup2
    // makes on its standard streams do not carry the flag and stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (options.errorsInOutput) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const auto& [name, value] : options.environment) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    // These pointers lead into the strings of env, so env must not change from here until the
    // spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string exe = executable.string(), flag = "--settings", file = settingsFile.string();
    char* argv[] = {exe.data(), flag.data(), file.data(), nullptr};
    const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, reading would never report end of file after the
    // child's exit.
    close(pipeFds[1]);
    stdout_ = pipeFds[0];
    // A constructor that throws gets no destructor call, so the read end is closed here.
    if (rc != 0) {
        close(stdout_);
        throw std::runtime_error("cannot start " + exe);
    }
    readUntilListening();
}

HostProcess::~HostProcess() {
    if (pid_ > 0) {
        try {
            stop();
        } catch (...) {}
    }
    if (stdout_ >= 0) close(stdout_);
}

std::string HostProcess::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HostProcess::readUntilListening() {
    const std::string marker = "ouvindo em http://127.0.0.1:";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto at = output_.find(marker);
        // The newline must have arrived too, or a read that ends inside the number would give a
        // wrong port: "40" of "40123". stoi then stops at the first character that is not a digit.
        if (at != std::string::npos && output_.find('\n', at) != std::string::npos) {
            port_ = static_cast<uint16_t>(std::stoi(output_.substr(at + marker.size())));
            return;
        }
        pollfd p{stdout_, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buffer[4096];
            const ssize_t n = read(stdout_, buffer, sizeof buffer);
            // End of file means that the child closed its output, usually by exiting, so waiting
            // out the deadline is pointless.
            if (n <= 0) break;
            output_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Ends and reaps the child, and also collects its last output for the message below.
    stop();
    throw std::runtime_error("erp-host did not start: " + output_);
}

// Takes what is in the pipe now without waiting: a zero poll time-out returns at once when there
// is nothing to read.
void HostProcess::drain() {
    for (;;) {
        pollfd p{stdout_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return;
        char buffer[4096];
        const ssize_t n = read(stdout_, buffer, sizeof buffer);
        if (n <= 0) return;
        output_.append(buffer, static_cast<std::size_t>(n));
    }
}

bool HostProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // A child ended by SIGTERM (15) gives 143, one that returned 3 gives 3.
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Once reaped, the number may be given to another process, so it must not be signalled
        // again.
        pid_ = -1;
        return false;
    }
    return true;
}

int HostProcess::stop() {
    if (pid_ <= 0) return exitStatus_;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (running()) {
        // A child blocked on writing to a full pipe could not finish its shutdown, so the pipe is
        // emptied while waiting.
        drain();
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            exitStatus_ = 128 + SIGKILL;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    drain();
    return exitStatus_;
}

std::vector<pid_t> childProcesses(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string text;
        std::getline(in, text);
        const auto close = text.rfind(')');  // after the command, which may hold anything
        if (close == std::string::npos) continue;
        // In "812 (a) b) S 800 ..." the last ')' is the one before " S", and two characters
        // further on the fields are "S" and the parent 800. A process that ended since the listing
        // leaves text empty and was skipped above.
        std::istringstream fields(text.substr(close + 2));
        std::string state;
        pid_t of = 0;
        if (fields >> state >> of && of == parent) children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

}  // namespace testsupport
