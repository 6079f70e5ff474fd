// The program's dynamic loader and C library are one installation's. They share private
// structures (the thread stacks' lists and locks among them), so a loader of one glibc build
// with the C library of another (what `qemu-aarch64 -L /usr/aarch64-linux-gnu` gives: the
// cross sysroot's loader, and Debian's arm64 libc.so.6 that ld.so.cache points it to) runs
// until the first thread starts and then spins in pthread_create: the HTTP client's first
// request, and the loopback server of the HTTP tests, never got past starting a thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The folders of the mapped files whose names start with `prefix`, from /proc/self/maps
// (under qemu-user it lists the files the emulator really mapped for the program).
std::set<std::string> foldersOfMapped(const std::string& prefix) {
    std::set<std::string> folders;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::filesystem::path file = line.substr(slash);
        if (file.filename().string().rfind(prefix, 0) != 0) continue;
        std::error_code ec;
        const auto real = std::filesystem::canonical(file, ec);
        folders.insert((ec ? file : real).parent_path().string());
    }
    return folders;
}

}  // namespace

TEST(Runtime, LoaderAndCLibraryComeFromOneInstallation) {
    const std::set<std::string> loader = foldersOfMapped("ld-linux");
    const std::set<std::string> libc = foldersOfMapped("libc.so");
    ASSERT_EQ(loader.size(), 1u) << "the loader is mapped once";
    ASSERT_EQ(libc.size(), 1u) << "the C library is mapped once";
    // Fatal: with a mismatched pair the thread below would never start.
    ASSERT_EQ(*loader.begin(), *libc.begin())
        << "the loader and the C library come from different installations; under qemu-user, run without -L "
           "(the target's libraries are installed through multiarch)";
    // And with them a thread starts and ends, as the HTTP client's worker must.
    bool ran = false;
    std::thread([&] { ran = true; }).join();
    EXPECT_TRUE(ran);
}
