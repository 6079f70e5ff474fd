// Missing versus unreadable save files, keeping damaged ones aside, the high-score file and
// the clean-up of temporary files left by killed writes.
#include "game/persistence/SaveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/FileUtils.h"
#include "game/content/LanguageUtil.h"
#include "game/persistence/Base64.h"
#include "game/persistence/SaveRecords.h"

namespace save {

namespace {

const char* kTag = "save";

// lstat looks at the name itself, so a symbolic link whose target is gone still counts as taken.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The save files the game writes itself; only their temporary files are ever removed.
std::vector<std::string> ownFileNames() {
    // A save file missing from this list keeps its leftover temporary files, because
    // removeStaleTemporaryFiles matches against these names alone.
    return {kSaveFile, kSaveBonusFile, kHiScoreFile, kItemFile, activitySaveFile(1), bonusRecordFile(1)};
}

}  // namespace

ReadStatus readWritableFile(const std::string& name, std::string& bytes, std::string* why) {
    bytes.clear();
    const std::string path = engine::FileUtils::getInstance()->writablePathFor(name);
    if (path.empty()) return ReadStatus::Missing;  // a refused name names no file of ours
    // A save still on its way to the disk is what the file holds next: read after it.
    engine::FileUtils::getInstance()->waitForWrite(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        if (why) *why = std::strerror(errno);
        return ReadStatus::Unreadable;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            if (why) *why = std::strerror(errno);
            ::close(fd);
            bytes.clear();
            return ReadStatus::Unreadable;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Read;
}

std::string keepAside(const std::string& name, const std::string& why) {
    const std::string path = engine::FileUtils::getInstance()->writablePathFor(name);
    if (path.empty()) return {};
    engine::FileUtils::getInstance()->waitForWrite(name);
    const std::tm day = engine::Clock::localTime();
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &day);
    const std::string base = name + ".bad-" + date;
    std::string aside = base;
    for (int n = 2; exists(engine::FileUtils::getInstance()->writablePathFor(aside)) && n < 1000; ++n)
        aside = base + "-" + std::to_string(n);
    const std::string asidePath = engine::FileUtils::getInstance()->writablePathFor(aside);
    if (asidePath.empty() || std::rename(path.c_str(), asidePath.c_str()) != 0) {
        engine::logTagged(engine::LogLevel::Error, kTag, "%s %s and cannot be kept aside (%s); it is not written over",
                          name.c_str(), why.c_str(), std::strerror(errno));
        return {};
    }
    engine::logTagged(engine::LogLevel::Warn, kTag, "%s %s; kept it as %s", name.c_str(), why.c_str(), aside.c_str());
    return aside;
}

engine::FileUtils::WriteCheck keepAsideIfUnreadable(const std::string& name) {
    // The date is the game clock's, taken now on the game's thread.
    const std::tm day = engine::Clock::localTime();
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &day);
    return [name, date = std::string(date)](const std::string& target) -> std::string {
        std::string reason;
        const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return {};
            reason = std::strerror(errno);
        } else {
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0) continue;
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) reason = std::strerror(errno);
                break;
            }
            ::close(fd);
            if (reason.empty()) return {};
        }
        // As keepAside does, on the writer thread: the name is free before it is written.
        const std::string base = target + ".bad-" + date;
        std::string aside = base;
        for (int n = 2; exists(aside) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
        const std::string shortAside = name + aside.substr(target.size());
        if (std::rename(target.c_str(), aside.c_str()) != 0) {
            engine::BackgroundWriter::say(engine::LogLevel::Error, kTag,
                                          "%s cannot be read (%s) and cannot be kept aside (%s); it is not written over",
                                          name.c_str(), reason.c_str(), std::strerror(errno));
            return "cannot be read (" + reason + ") nor kept aside";
        }
        engine::BackgroundWriter::say(engine::LogLevel::Warn, kTag, "%s cannot be read (%s); kept it as %s", name.c_str(),
                                      reason.c_str(), shortAside.c_str());
        return {};
    };
}

// Reads the file only to learn whether it can be read. Missing files and readable ones with
// damaged content both pass, since judging the content is left to the reading functions. False
// means an unreadable file could not be moved, and the caller must not write.
bool prepareForWriting(const std::string& name) {
    std::string bytes;
    std::string why;
    if (readWritableFile(name, bytes, &why) != ReadStatus::Unreadable) return true;
    return !keepAside(name, "cannot be read (" + why + ")").empty();
}

// Sets `value` only when it returns true, so the caller's own default survives a missing or
// rejected file.
bool readHiScoreFile(int& value) {
    std::string text;
    std::string why;
    switch (readWritableFile(kHiScoreFile, text, &why)) {
        case ReadStatus::Missing: return false;
        case ReadStatus::Unreadable: keepAside(kHiScoreFile, "cannot be read (" + why + ")"); return false;
        case ReadStatus::Read: break;
    }
    std::vector<unsigned char> digits;
    if (!base64::decodeExact(text, digits)) {
        keepAside(kHiScoreFile, "is not Base64 text (truncated or damaged)");
        return false;
    }
    long long score = 0;
    // At most ten digits are summed up, which keeps the total well inside a long long: "120" gives
    // 1, 12, 120. Once `ok` is false the sum stops growing.
    bool ok = !digits.empty() && digits.size() <= 10;
    for (unsigned char c : digits) {
        if (c < '0' || c > '9') ok = false;
        if (ok) score = score * 10 + (c - '0');
    }
    if (!ok || score > kMaxScore) {
        keepAside(kHiScoreFile, "does not hold a high score");
        return false;
    }
    value = static_cast<int>(score);
    return true;
}

bool writeHiScoreFile(int value) {
    const std::string digits = stringFormat("%d", value);
    std::string text = base64::encode(reinterpret_cast<const unsigned char*>(digits.data()), digits.size());
    return engine::FileUtils::getInstance()->writeFileInBackground(kHiScoreFile, std::move(text),
                                                                   keepAsideIfUnreadable(kHiScoreFile));
}

int removeStaleTemporaryFiles() {
    // A write of this run owns its temporary file until its rename.
    engine::FileUtils::getInstance()->finishWrites();
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    if (error) return 0;
    const std::vector<std::string> own = ownFileNames();
    int removed = 0;
    for (const auto& entry : it) {
        const std::string file = entry.path().filename().string();
        for (const std::string& name : own) {
            const std::string prefix = name + ".tmp-";
            // The atomic writer's mkostemp suffix is six characters.
            if (file.size() != prefix.size() + 6 || file.compare(0, prefix.size(), prefix) != 0) continue;
            std::error_code ignored;
            if (entry.is_regular_file(ignored) && std::filesystem::remove(entry.path(), ignored)) ++removed;
        }
    }
    if (removed > 0)
        engine::logTagged(engine::LogLevel::Info, kTag, "removed %d temporary file(s) left by an interrupted save", removed);
    return removed;
}

}  // namespace save
