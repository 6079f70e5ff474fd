// Helpers of the online tests: the real event-server program started on a free loopback
// port over a scratch folder, a scratch directory, a log capture, and a free port with
// nothing listening (for refused connections).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "support/Scratch.h"

namespace online_test {

// The shared scratch folder, file helpers and log capture, under this suite's names.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("glimzo-online") {}
};
using testsupport::LogCapture;
using testsupport::readFile;
using testsupport::writeFile;

// A loopback port with nothing listening (bound once, then released).
inline int unusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Runs the program with the arguments; its stdout is read by a thread into output().
class Process {
public:
    explicit Process(const std::vector<std::string>& args) {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        // A cross build's programs run under the emulator, as the test program does.
        std::vector<std::string> words;
        std::istringstream emulator(GLIMZO_TEST_EMULATOR);
        for (std::string w; emulator >> w;) words.push_back(w);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (const auto& a : words) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            // The child ends with the test program even when the test crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(pipeFds[1], STDOUT_FILENO);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        if (pid_ < 0) {
            close(pipeFds[0]);
            throw std::runtime_error("cannot start " + args[0]);
        }
        reader_ = std::thread([this, fd = pipeFds[0]] {
            char buffer[4096];
            for (;;) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(mutex_);
                output_.append(buffer, static_cast<size_t>(n));
            }
            close(fd);
        });
    }
    ~Process() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitExit(10000);
            if (!exited_) {
                kill(pid_, SIGKILL);
                waitExit(10000);
            }
        }
        if (reader_.joinable()) reader_.join();
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    std::string output() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }
    // Waits up to `ms` for the output to contain `text`.
    bool waitForOutput(const std::string& text, int ms = 10000) const {
        for (int waited = 0; waited < ms; waited += 5) {
            if (output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return output().find(text) != std::string::npos;
    }
    // Waits up to `ms` for the process to end; its exit code, or -1 when it is still running.
    int waitExit(int ms) {
        for (int waited = 0; waited <= ms && !exited_; waited += 5) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exited_ ? exitCode_ : -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string output_;
};

// The event-server program over `dir` on a port the system chooses.
class EventServerProcess {
public:
    explicit EventServerProcess(const std::string& dir)
        : process_({GLIMZO_EVENT_SERVER, "--dir", dir, "--port", "0", "--host", "127.0.0.1"}) {
        const std::string marker = "listening on http://127.0.0.1:";
        if (!process_.waitForOutput(marker)) return;
        const std::string out = process_.output();
        port_ = std::atoi(out.c_str() + out.find(marker) + marker.size());
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    Process& process() { return process_; }

private:
    Process process_;
    int port_ = 0;
};

}  // namespace online_test
