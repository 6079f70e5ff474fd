// Reading event replies: a full lottery list of 1000 rows as the server sends it, and the
// hostile 8 MB list of empty rows that is refused at its 1001st row before a tree is built.
// Both run on an HTTP worker in the game; these rows say what one costs that worker.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"

namespace {

std::string fullLottery() {
    std::string body = "[";
    for (int i = 0; i < 1000; ++i) {
        if (i) body += ",";
        body += R"({"type": 3, "level": 3000, "award": 5, "props": 1, "times": 3, "begin": "2026-01-01-00-00", "end": "2036-01-01-00-00"})";
    }
    return body + "]";
}

std::string emptyRows(size_t bytes) {
    std::string body = "[{}";
    body.reserve(bytes);
    while (body.size() + 4 <= bytes) body += ",{}";
    return body + "]";
}

void BM_LotteryListOf1000Rows(benchmark::State& state) {
    const std::string body = fullLottery();
    for (auto _ : state) {
        std::vector<lotteryItem> rows;
        std::string why;
        benchmark::DoNotOptimize(Lottery::parseDownload(body, rows, why));
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_LotteryListOf1000Rows);

void BM_EightMegabytesOfEmptyRowsRefused(benchmark::State& state) {
    const std::string body = emptyRows(8388001);
    for (auto _ : state) {
        std::vector<lotteryItem> rows;
        std::string why;
        benchmark::DoNotOptimize(Lottery::parseDownload(body, rows, why));
    }
}
BENCHMARK(BM_EightMegabytesOfEmptyRowsRefused);

}  // namespace

BENCHMARK_MAIN();
