/*
 * Runs a command as a child process with its standard output sent to a file, and measures it.
 * RunMeasured prepares the arguments, forks, lets ExecChild become the program, and waits for that
 * one child, whose exit status and resource usage arrive together. A failed start, wait or exit
 * throws, so only successful runs yield figures.
 */
#include "bench/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tabscribe {

namespace {

constexpr int kExecFailed = 127;

std::string CommandText(const std::vector<std::string>& argv)
{
    std::string text;
    for (const auto& arg : argv)
        text += (text.empty() ? "" : " ") + arg;
    return text;
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void ExecChild(const std::vector<char*>& args, const char* stdoutFile)
{
    const int out = ::open(stdoutFile, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0)
        ::_exit(kExecFailed);
    ::close(out);
    ::execvp(args[0], args.data());
    ::_exit(kExecFailed);
}

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

} // namespace

TChildMeasure RunMeasured(const std::vector<std::string>& argv, const std::string& stdoutFile)
{
    // Built before the fork because allocating memory in the child is not async-signal-safe. The
    // pointers refer to the strings in argv, and execvp needs the closing null.
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(std::string("Cannot start a process: ") + std::strerror(errno));
    if (pid == 0)
        ExecChild(args, stdoutFile.c_str());

    int status = 0;
    rusage usage{};
    // A signal can interrupt the wait; the loop then waits again.
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            throw std::runtime_error(std::string("Cannot wait for a process: ") + std::strerror(errno));
    const auto end = std::chrono::steady_clock::now();

    // A child that could not open the output file or start the program exits with 127 and is
    // reported here too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("\"" + CommandText(argv) + "\" failed"
                                 + (WIFEXITED(status) ? " with exit code " + std::to_string(WEXITSTATUS(status))
                                                      : std::string(" by a signal")));
    TChildMeasure measure;
    measure.WallSeconds = std::chrono::duration<double>(end - start).count();
    measure.CpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    measure.MaxRssKiB = usage.ru_maxrss;
    return measure;
}

} // namespace tabscribe
