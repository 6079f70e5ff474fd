// What a save costs the game's own thread, before and after the writer thread: the game
// record written durably where it is made (write, fsync, rename, directory fsync: what
// every save cost the frame before), against the same record handed to the writer thread
// (the frame's part: enciphering, Base64, queueing). The same for a flush of the settings
// store: its commit waited for on the game's thread, against the flush handed over.
// Between iterations the writer is left to finish (not timed), as between two stage ends.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/persistence/SaveGame.h"
#include "game/persistence/SaveRecords.h"

namespace {

void useFreshDataFolder() {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "glimzo-bench-save-XXXXXX").string();
        if (!mkdtemp(d.data())) std::abort();
        return d;
    }();
    engine::FileUtils::getInstance()->setWritablePath(dir);
}

// A game record whose score changes, so that no write finds its bytes already on disk.
save::GameRecord recordFor(int64_t n) {
    save::GameRecord record;
    record.words.fill(save::kEmptyCell);
    record.words[save::kWordStage] = 3;
    record.words[save::kWordScore] = static_cast<int32_t>(n % 1000000);
    return record;
}

template <class F>
double timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SaveWrittenOnTheGameThread(benchmark::State& state) {
    useFreshDataFolder();
    int64_t n = 0;
    for (auto _ : state) {
        const auto bytes = recordFor(++n).toBytes();
        const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        state.SetIterationTime(timed([&] { engine::FileUtils::getInstance()->writeFileAtomically(save::kSaveFile, text); }));
    }
}

void BM_SaveHandedToTheWriterThread(benchmark::State& state) {
    useFreshDataFolder();
    int64_t n = 0;
    for (auto _ : state) {
        const save::GameRecord record = recordFor(++n);
        state.SetIterationTime(timed([&] { save::writeGameRecord(save::kSaveFile, record); }));
        engine::FileUtils::getInstance()->finishWrites();
    }
}

void BM_SettingsFlushWaitedFor(benchmark::State& state) {
    useFreshDataFolder();
    auto* store = engine::UserDefault::getInstance();
    int n = 0;
    for (auto _ : state) {
        store->setIntegerForKey("luckystars", ++n);
        // The flush and whatever it queued for the writer (a checkpoint), waited for.
        state.SetIterationTime(timed([&] {
            store->flush();
            engine::BackgroundWriter::instance().drain();
        }));
    }
}

void BM_SettingsFlushHandedToTheWriterThread(benchmark::State& state) {
    useFreshDataFolder();
    auto* store = engine::UserDefault::getInstance();
    int n = 0;
    for (auto _ : state) {
        store->setIntegerForKey("luckystars", ++n);
        state.SetIterationTime(timed([&] { store->flush(); }));
        engine::BackgroundWriter::instance().drain();
    }
}

}  // namespace

BENCHMARK(BM_SaveWrittenOnTheGameThread)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveHandedToTheWriterThread)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsFlushWaitedFor)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsFlushHandedToTheWriterThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
