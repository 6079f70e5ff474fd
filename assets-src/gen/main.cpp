// glimzo-assetgen: draws, renders and synthesises the whole asset tree of the game.
//   glimzo-assetgen --inputs <assets-src> --out <dir> [--scan <source dir>]... [--only <prefix>]
//   glimzo-assetgen --assets <dir> [--contact-sheet <pictures.png>] [--font-sheet <fonts.png>] [--mock-screens <png>]
// Output is deterministic: fixed seeds, no clocks, PNGs without time chunks.
#include "Catalog.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstring>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Runs in one of two modes: with a sheet or mock-screen option it hands existing assets to
// contactSheet(), otherwise it generates the tree. Generation loads the texts, collects the
// characters the fonts need, registers all jobs and lets a pool of threads run them into a shared
// Sink. Only after every job has succeeded does the main thread write files, drop stale ones and
// compare the result with the manifest. Exit code 2 means wrong arguments, 1 a failure or a
// missing asset.
void usage() {
    std::fprintf(stderr,
                 "usage: glimzo-assetgen --inputs DIR --out DIR [--scan DIR]... [--only PREFIX] [--threads N] [--stamp FILE]\n"
                 "       glimzo-assetgen --assets DIR [--contact-sheet OUT.png] [--font-sheet OUT.png] [--mock-screens OUT.png]\n");
}

// Returns true if the file was written. Equal content is left alone, which keeps its modification
// time; the bytes are read back only when the sizes already match.
bool writeIfChanged(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::string old = readFile(path.string());
        if (old.size() == bytes.size() && std::memcmp(old.data(), bytes.data(), old.size()) == 0) return false;
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return true;
}

// Used for both the manifest and the list of generated files. Trailing spaces and carriage returns
// are cut, but leading spaces stay, so an indented # does not start a comment. A last line without
// a newline still counts.
std::vector<std::string> manifestLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? text.size() : nl + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        out.push_back(line);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string inputs, out, only, stamp, sheet, fontSheet, mock, assets;
    std::vector<std::string> scans;
    // hardware_concurrency() may return 0 when the count is unknown; the minimum of 2 covers that.
    unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the value after the current option and moves i past it, so the loop does not read
        // it as an option. A missing value ends the program with code 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--inputs") inputs = next();
        else if (a == "--out") out = next();
        else if (a == "--scan") scans.push_back(next());
        else if (a == "--only") only = next();
        else if (a == "--stamp") stamp = next();
        else if (a == "--threads") threads = unsigned(std::max(1, std::atoi(next().c_str())));
        else if (a == "--contact-sheet") sheet = next();
        else if (a == "--font-sheet") fontSheet = next();
        else if (a == "--mock-screens") mock = next();
        else if (a == "--assets") assets = next();
        else {
            usage();
            return 2;
        }
    }
    try {
        // Fontconfig is initialised once here, before any worker thread exists.
        FcInit();
        if (!sheet.empty() || !fontSheet.empty() || !mock.empty()) {
            if (assets.empty()) {
                usage();
                return 2;
            }
            return contactSheet(assets, sheet, fontSheet, mock);
        }
        if (inputs.empty() || out.empty()) {
            usage();
            return 2;
        }
        Context ctx;
        ctx.inputDir = inputs;
        ctx.scanDirs = scans;
        ctx.stringsZh = parseProperties(readFile(inputs + "/text/labelttf.zh.properties"));
        ctx.stringsEn = parseProperties(readFile(inputs + "/text/labelttf.en.properties"));
        ctx.textImages = parseTextImages(readFile(inputs + "/text/text_images.txt"));
        // Printable ASCII, 0x20 to 0x7e, is included even if no text uses it.
        for (char32_t c = 0x20; c < 0x7f; ++c) ctx.fontChars.insert(c);
        for (const auto& [k, v] : ctx.stringsZh) addUtf8Chars(v, ctx.fontChars);
        for (const auto& [k, v] : ctx.stringsEn) addUtf8Chars(v, ctx.fontChars);
        addUtf8Chars(readFile(inputs + "/text/extra_chars.txt"), ctx.fontChars);
        for (const std::string& d : scans) scanSourceChars(d, ctx.fontChars);
        // Line breaks and tabs come in with the texts and sources but have no glyph to draw, so
        // they go after all sources have been added.
        ctx.fontChars.erase(U'\n');
        ctx.fontChars.erase(U'\r');
        ctx.fontChars.erase(U'\t');

        // The jobs hold everything to be made; ctx stays alive in this scope until the workers
        // have been joined.
        Jobs jobs;
        addBlockJobs(ctx, jobs);
        addPictureJobs(ctx, jobs);
        addPanelJobs(ctx, jobs);
        addTextImageJobs(ctx, jobs);
        addFontJobs(ctx, jobs);
        addSoundJobs(ctx, jobs);
        addDataJobs(ctx, jobs);
        // Filters by job name, not output path: names carry a kind first, so "sound " selects all
        // sounds and "sound logo" just one.
        if (!only.empty()) {
            Jobs kept;
            for (Job& j : jobs)
                if (j.name.rfind(only, 0) == 0) kept.push_back(std::move(j));
            jobs.swap(kept);
        }

        Sink sink;
        std::atomic<size_t> nextJob{0};
        std::mutex errMutex;
        std::string firstError;
        auto worker = [&] {
            for (;;) {
                // The atomic increment gives each index to exactly one worker. The counter may
                // pass the end, once per worker, which is how each of them learns to stop.
                size_t i = nextJob++;
                if (i >= jobs.size()) return;
                try {
                    jobs[i].run(sink);
                } catch (const std::exception& e) {
                    // An exception leaving a thread function would end the process, so it is
                    // recorded instead. The other jobs still run, and only the first failure to
                    // arrive is kept.
                    std::lock_guard<std::mutex> lock(errMutex);
                    if (firstError.empty()) firstError = jobs[i].name + ": " + e.what();
                }
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < std::min<size_t>(threads, jobs.size()); ++t) pool.emplace_back(worker);
        // After the joins no worker is left, so firstError and the sink can be read without
        // locking.
        for (auto& t : pool) t.join();
        // Thrown before this function writes anything, so a failed job leaves the files from the
        // last run in place.
        if (!firstError.empty()) throw std::runtime_error(firstError);

        auto files = sink.take();
        size_t changed = 0;
        for (const auto& [path, bytes] : files) changed += writeIfChanged(fs::path(out) / path, bytes);
        // Skipped with --only, because files then holds just a part of the tree and everything
        // else on the old list would look stale and be deleted.
        if (only.empty()) {
            // Files this generator wrote last time but no longer makes are removed, so a
            // renamed asset does not linger; nothing else in the folder is touched.
            fs::path listPath = fs::path(out) / ".assetgen-files";
            if (fs::exists(listPath))
                for (const std::string& old : manifestLines(readFile(listPath.string())))
                    if (!files.count(old) && old.find("..") == std::string::npos) fs::remove(fs::path(out) / old);
            // The new list replaces the old one only after the old one has been used for the
            // removals.
            std::string list;
            for (const auto& entry : files) list += entry.first + "\n";
            writeIfChanged(listPath, std::vector<unsigned char>(list.begin(), list.end()));
        }
        if (only.empty()) {
            // Every asset the game names must have been produced.
            std::vector<std::string> missing;
            // If no job made the atlas, operator[] adds an empty entry, so every frame line is
            // reported as missing. The file list was written earlier and is not affected.
            const auto& atlas = files["plist/blocks.plist"];
            std::string plist(atlas.begin(), atlas.end());
            for (const std::string& line : manifestLines(readFile(inputs + "/manifest.txt"))) {
                // A manifest line is "frame NAME" for a picture in the atlas, "key NAME" for a
                // string needed in both languages, or else a plain output path.
                if (line.rfind("frame ", 0) == 0) {
                    if (plist.find("<key>" + line.substr(6) + "</key>") == std::string::npos) missing.push_back(line);
                } else if (line.rfind("key ", 0) == 0) {
                    std::string key = line.substr(4);
                    if (!ctx.stringsZh.count(key) || !ctx.stringsEn.count(key)) missing.push_back(line);
                } else if (!files.count(line)) {
                    missing.push_back(line);
                }
            }
            if (!missing.empty()) {
                for (const auto& m : missing) std::fprintf(stderr, "glimzo-assetgen: not generated: %s\n", m.c_str());
                // The files are already on disk at this point, but the stamp is not written, so
                // the run does not count as complete.
                return 1;
            }
        }
        std::printf("glimzo-assetgen: %zu files (%zu changed), %zu font characters\n", files.size(), changed,
                    ctx.fontChars.size());
        if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << "ok\n";
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glimzo-assetgen: %s\n", e.what());
        return 1;
    }
}
