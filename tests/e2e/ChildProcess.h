#pragma once

// A program the end-to-end tests start: it runs in a process group of its own
// and is killed with that group when the object goes away, also when a test
// fails half-way. Should the test process itself die, the kernel kills the
// child too (parent-death signal).

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct LaunchOptions
{
    std::vector<std::string> arguments; // arguments[0] is the program
    std::filesystem::path workingDirectory;
    std::vector<std::string> environment; // complete, as NAME=value
    std::filesystem::path outputFile;     // standard output and error go here
    std::vector<int> inheritedDescriptors;
};

class ChildProcess
{
public:
    explicit ChildProcess(const LaunchOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    const std::filesystem::path& OutputFile() const { return outputFile_; }

    // True while the process has not ended; reaps it when it has.
    bool Running();
    // The wait status (as waitpid gives it) once the process has ended, or
    // nothing if it still runs after the timeout.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // Ends the whole group: SIGTERM, up to `grace` for it to go, then SIGKILL.
    void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(0));

    std::string Output() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path outputFile_;
};

// "exited with status N" or "killed by signal N".
std::string DescribeWaitStatus(int status);

// The current environment with the given NAME=value entries put in and the
// named variables taken out.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides,
                                         const std::vector<std::string>& removed = {});
