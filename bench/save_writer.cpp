// What a save costs the game's own thread, before and after the writer thread: the game
// record written durably where it is made (write, fsync, rename, directory fsync: what
// every save cost the frame before), against the same record handed to the writer thread
// (the frame's part: enciphering, Base64, queueing). The same for a flush of the settings
// store: its commit with the checkpoints (the syncs) inside it, against the commit alone
// with the checkpoints on the writer thread. Each reports its worst call too (worst_us).
// Between iterations the writer is left to finish (not timed), as between two stage ends;
// a fixed count of saves, since each waits for the disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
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
    double worst = 0;
    for (auto _ : state) {
        const auto bytes = recordFor(++n).toBytes();
        const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const double t = timed([&] { engine::FileUtils::getInstance()->writeFileAtomically(save::kSaveFile, text); });
        worst = std::max(worst, t);
        state.SetIterationTime(t);
    }
    state.counters["worst_us"] = worst * 1e6;
}

void BM_SaveHandedToTheWriterThread(benchmark::State& state) {
    useFreshDataFolder();
    int64_t n = 0;
    double worst = 0;
    for (auto _ : state) {
        const save::GameRecord record = recordFor(++n);
        const double t = timed([&] { save::writeGameRecord(save::kSaveFile, record); });
        worst = std::max(worst, t);
        state.SetIterationTime(t);
        engine::FileUtils::getInstance()->finishWrites();
    }
    state.counters["worst_us"] = worst * 1e6;
}

// The settings store's flush as it was: the same commit on a connection that syncs at its
// automatic checkpoints (synchronous=NORMAL), every 1000 pages of log, inside a commit.
void BM_SettingsFlushCheckpointingOnTheGameThread(benchmark::State& state) {
    useFreshDataFolder();
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "before.db";
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES('luckystars', 2, ?1)", -1, &upsert,
                       nullptr);
    int n = 0;
    double worst = 0;
    for (auto _ : state) {
        sqlite3_bind_int(upsert, 1, ++n);
        const double t = timed([&] {
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        });
        worst = std::max(worst, t);
        state.SetIterationTime(t);
    }
    state.counters["worst_us"] = worst * 1e6;
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

// The flush now: the same commit, and the checkpoints on the writer thread.
void BM_SettingsFlushCheckpointingOnTheWriterThread(benchmark::State& state) {
    useFreshDataFolder();
    auto* store = engine::UserDefault::getInstance();
    int n = 0;
    double worst = 0;
    for (auto _ : state) {
        store->setIntegerForKey("luckystars", ++n);
        const double t = timed([&] { store->flush(); });
        worst = std::max(worst, t);
        state.SetIterationTime(t);
    }
    state.counters["worst_us"] = worst * 1e6;
    engine::BackgroundWriter::instance().drain();
}

}  // namespace

BENCHMARK(BM_SaveWrittenOnTheGameThread)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveHandedToTheWriterThread)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsFlushCheckpointingOnTheGameThread)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsFlushCheckpointingOnTheWriterThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
