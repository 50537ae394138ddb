/*
 * Starts a program with fork and execve, its output going to a file, then polls it, waits for it
 * or kills it by process group. A failed setup or execve in the child comes back to the
 * constructor through a pipe and is thrown there. Once the process is reaped, its wait status is
 * kept in status_, which later calls consult before they touch the pid. The free functions at the
 * end put a wait status into words and build the environment for a start.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// The pointers lead into `strings`, which must outlive the result and stay unchanged. Two strings
// give three pointers, the last one null, as execve expects.
std::vector<char*> NullTerminated(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void BecomeChild(const char* program, char* const* argv, char* const* envp,
                              const char* directory, int output, int errorPipe,
                              const std::vector<int>& inherited, pid_t parent)
{
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before prctl took effect would send no death signal; the changed parent
    // pid shows that case.
    if (getppid() != parent)
        _exit(127);
    int error = 0;
    if (directory[0] != '\0' && chdir(directory) != 0)
        error = errno;
    const int input = open("/dev/null", O_RDONLY);
    if (error == 0 &&
        (input < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0))
        error = errno;
    if (error == 0) {
        // Descriptors from 3 to 1023 are closed unless listed as inherited. The error pipe stays
        // open to report a failing execve; a successful one closes it.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != errorPipe &&
                std::find(inherited.begin(), inherited.end(), fd) == inherited.end())
                close(fd);
        }
        execve(program, argv, envp);
        error = errno;
    }
    [[maybe_unused]] const ssize_t written = write(errorPipe, &error, sizeof error);
    _exit(127);
}

} // namespace

ChildProcess::ChildProcess(const LaunchOptions& options) : outputFile_(options.outputFile)
{
    if (options.arguments.empty())
        throw std::invalid_argument("no program to start");
    // Copied because execve wants writable strings, and before the fork because the child must not
    // allocate.
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = options.environment;
    std::vector<char*> argv = NullTerminated(arguments);
    std::vector<char*> envp = NullTerminated(environment);
    const std::string directory = options.workingDirectory.string();

    const int output = open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0)
        throw std::runtime_error("cannot create " + outputFile_.string());
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        close(output);
        throw std::runtime_error("pipe2 failed");
    }

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0)
        BecomeChild(argv[0], argv.data(), envp.data(), directory.c_str(), output, errorPipe[1],
                    options.inheritedDescriptors, parent);
    close(output);
    // With this end still open in the parent, the read below would never see the end of the pipe.
    close(errorPipe[1]);
    if (pid_ < 0) {
        close(errorPipe[0]);
        throw std::runtime_error("fork failed");
    }
    // Done here as well as in the child, so that the group exists whichever of the two runs first.
    setpgid(pid_, pid_);

    int childError = 0;
    // Blocks until the child has either started the program, which closes the pipe and gives 0
    // bytes, or sent its errno.
    const ssize_t got = read(errorPipe[0], &childError, sizeof childError);
    close(errorPipe[0]);
    if (got == sizeof childError) {
        // Reaps the child here, since the destructor does not run for an object whose constructor
        // throws.
        WaitForExit(std::chrono::seconds(5));
        throw std::runtime_error("cannot start " + options.arguments[0] + ": " +
                                 std::strerror(childError));
    }
}

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::Running()
{
    // After reaping, the system may give the pid to another process, so it is not asked about
    // again.
    if (status_)
        return false;
    int status = 0;
    const pid_t reaped = waitpid(pid_, &status, WNOHANG);
    if (reaped == pid_) {
        status_ = status;
        // Whatever the program left behind in its group goes with it.
        kill(-pid_, SIGKILL);
        return false;
    }
    // 0 means still running. An error (-1) counts as not running and leaves status_ empty.
    return reaped == 0;
}

// Polls every 5 ms. The process is looked at before the deadline, so a timeout of zero still gives
// the status of one that has ended.
std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

void ChildProcess::Stop(std::chrono::milliseconds grace)
{
    if (pid_ <= 0 || !Running())
        return;
    if (grace.count() > 0) {
        kill(-pid_, SIGTERM);
        // The wait goes through Running, which kills the rest of the group when it reaps the
        // process.
        if (WaitForExit(grace))
            return;
    }
    kill(-pid_, SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_)
        status_ = status;
}

std::string ChildProcess::Output() const
{
    std::ifstream in(outputFile_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DescribeWaitStatus(int status)
{
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides,
                                         const std::vector<std::string>& removed)
{
    // "A=b=c" gives "A"; an entry without "=" gives the whole text.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> names = removed;
    for (const std::string& entry : overrides)
        names.push_back(nameOf(entry));
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (std::find(names.begin(), names.end(), nameOf(text)) == names.end())
            result.push_back(text);
    }
    // Inherited entries of these names were dropped above, so the new values do not compete with
    // old ones. A name that is also in `removed` still gets its override.
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}
