// The shared set-up of the fuzz targets.
#include "FuzzEnv.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Engine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/NullRenderer.h"

namespace fuzzenv {

namespace {

std::string g_scratch;

void removeScratch() {
    if (g_scratch.empty()) return;
    // The store keeps its database open until it is dropped.
    engine::UserDefault::resetInstance();
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}

}  // namespace

void setUp() {
    if (!g_scratch.empty()) return;
    // In memory where the machine has a tmpfs: every input writes a file or a database
    // (whose commits sync), and on a disk that sync would be most of an execution's time.
    // GLIMZO_FUZZ_SCRATCH names the folder to make it in: scripts/fuzz gives each run one and
    // removes it afterwards, since the fuzzing jobs it ends never remove their own.
    std::error_code shm;
    const char* given = std::getenv("GLIMZO_FUZZ_SCRATCH");
    const std::filesystem::path base =
        given && *given && std::filesystem::is_directory(given, shm) ? std::filesystem::path(given)
        : std::filesystem::is_directory("/dev/shm", shm) && access("/dev/shm", W_OK) == 0
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "glimzo-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    g_scratch = pattern + "/";
    std::atexit(removeScratch);

    const char* verbose = std::getenv("GLIMZO_FUZZ_LOG");
    if (!verbose || std::string(verbose) != "1") {
        // Millions of inputs each log a line or two; stderr would be most of the run.
        engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    }

    auto* director = engine::Director::getInstance();
    director->reset();
    director->setRenderer(std::make_unique<engine::NullRenderer>());
    auto* files = engine::FileUtils::getInstance();
    files->setAssetRoot(GLIMZO_FUZZ_ASSETS);
    files->addSearchPath("res");
    files->setWritablePath(g_scratch);
    engine::AudioEngine::getInstance()->useSilentBackend();
}

const std::string& scratchDir() { return g_scratch; }

void writeScratchFile(const std::string& name, const uint8_t* data, std::size_t size) {
    std::ofstream out(g_scratch + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void removeKeptAside() {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(g_scratch, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(".bad-") != std::string::npos || name.find(".broken-") != std::string::npos) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

}  // namespace fuzzenv
