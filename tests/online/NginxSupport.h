// nginx for the online tests: Debian's nginx started on a loopback port of its own with the
// project's configuration (dist/nginx/nginx-local.conf.in around dist/nginx/glimzo-events.conf),
// serving a published tree. It runs unprivileged: pid, logs and temporary files live in a
// scratch prefix, and a test running as root starts it as "nobody" (the tree and the prefix
// are opened up to that user first).
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OnlineTestSupport.h"

namespace online_test {

// The nginx program: `nginx` on PATH, else /usr/sbin/nginx; "" when there is none.
inline std::string findNginx() {
    std::vector<std::string> candidates;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream dirs(path);
        std::string dir;
        while (std::getline(dirs, dir, ':'))
            if (!dir.empty()) candidates.push_back(dir + "/nginx");
    }
    candidates.push_back("/usr/sbin/nginx");
    for (const auto& candidate : candidates)
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    return "";
}

// Lets "nobody" read a tree (and walk into it) when the tests run as root.
inline void openToNobody(const std::string& dir, bool writable) {
    if (geteuid() != 0) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    auto open = [&](const fs::path& p) {
        if (writable) {
            if (chown(p.c_str(), 65534, 65534) != 0) return;
        } else {
            fs::permissions(p, fs::is_directory(p, ec) ? fs::perms(0755) : fs::perms(0644), ec);
        }
    };
    open(dir);
    // The scratch folders it lies in, up to the temporary directory, must let nobody pass.
    const fs::path temp = fs::temp_directory_path();
    for (fs::path up = fs::path(dir).parent_path(); up.string().size() > temp.string().size() &&
                                                    up.string().rfind(temp.string(), 0) == 0;
         up = up.parent_path())
        fs::permissions(up, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        open(it->path());
}

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class NginxProcess {
public:
    explicit NginxProcess(const std::string& root) {
        binary_ = findNginx();
        if (binary_.empty()) return;
        openToNobody(root, false);
        for (const char* sub : {"logs", "temp/body", "temp/proxy", "temp/fastcgi", "temp/uwsgi", "temp/scgi"})
            std::filesystem::create_directories(prefix_ / sub);
        const std::string source = std::string(GLIMZO_SOURCE_DIR) + "/dist/nginx/";
        const std::string tmpl = readFile(source + "nginx-local.conf.in");
        // The rules go beside the configuration, unchanged: the source tree may lie where
        // "nobody" cannot read.
        const std::string rules = prefix_ / "glimzo-events.conf";
        writeFile(rules, readFile(source + "glimzo-events.conf"));
        // A port found free may be taken before nginx binds it: a few tries.
        for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
            const int port = unusedPort();
            std::string conf = tmpl;
            conf = replaceAll(conf, "@PREFIX@", prefix_.path());
            conf = replaceAll(conf, "@ADDRESS@", "127.0.0.1:" + std::to_string(port));
            conf = replaceAll(conf, "@ROOT@", root);
            conf = replaceAll(conf, "@RULES@", rules);
            conf = replaceAll(conf, "@WORKERS@", "1");
            writeFile(prefix_ / "nginx.conf", conf);
            openToNobody(prefix_.path(), true);
            if (start() && waitListening(port)) port_ = port;
            else stop();
        }
    }
    ~NginxProcess() { stop(); }
    NginxProcess(const NginxProcess&) = delete;
    NginxProcess& operator=(const NginxProcess&) = delete;

    bool found() const { return !binary_.empty(); }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string errorLog() const { return readFile(prefix_ / "logs/error.log"); }
    std::string accessLog() const { return readFile(prefix_ / "logs/access.log"); }

private:
    bool start() {
        const std::string prefix = prefix_.path() + "/";
        const std::string conf = prefix_ / "nginx.conf";
        const std::string errors = prefix_ / "logs/error.log";
        std::vector<std::string> args = {binary_, "-p", prefix, "-c", conf, "-e", errors, "-g", "daemon off;"};
        pid_ = fork();
        if (pid_ == 0) {
            if (geteuid() == 0) {
                // Never as root: the web server of the tests is an ordinary process.
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
            }
            // After the change of user, which clears it: nginx ends with the test program.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid_ > 0;
    }
    bool waitListening(int port) {
        for (int waited = 0; waited < 10000; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;  // ended: the port was taken or the configuration refused
                return false;
            }
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(static_cast<uint16_t>(port));
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            close(fd);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);  // nginx's fast shutdown, workers included
        for (int waited = 0; waited < 10000; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    std::string binary_;
    TempDir prefix_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace online_test
