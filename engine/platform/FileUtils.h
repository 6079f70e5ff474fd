// File utilities: where assets are found (asset root, then search folders such as "res")
// and the one writable directory where the game keeps its data. Writes into the writable
// directory replace files atomically so that a crash during a save never leaves a torn file.
// Depends on: engine/base/Log.h, BackgroundWriter. Thread-safe (the HTTP workers, the writer
// thread and game threads may read).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Resolves asset names and owns the writable directory; one per process.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the singleton (search paths, asset root and writable path) so tests start clean.
    static void resetInstance();

    // --- assets ---
    // The folder against which asset names and relative search paths are resolved.
    void setAssetRoot(const std::string& dir);
    std::string getAssetRoot() const;
    // Adds a folder searched after the asset root (relative paths are taken under the root).
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    // The folders as added (not resolved), in search order after the asset root.
    std::vector<std::string> getSearchPaths() const;

    // The full path of an asset: asset root, then each search folder, then the name as given
    // (relative to the working directory, or an absolute path). "" when nothing exists; this
    // logs nothing, callers say what was missing.
    std::string fullPathForFilename(const std::string& name) const;
    // True for an asset name that resolves, or a path to an existing regular file.
    bool isFileExist(const std::string& nameOrPath) const;
    // The whole file as bytes; empty (and logged) when it cannot be read.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // --- writable directory ---
    // The data directory, always ending with '/', created when missing. Until the runner sets
    // it, resolveDefaultWritablePath(nullopt) is used.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // One running game per data directory: takes an advisory lock on kLockFileName in it
    // (released by the kernel when the process ends, however it ends) and remembers which
    // folder it is. False, with a sentence for the player in `error`, when another process
    // holds it. Released by releaseWritablePath() or when the singleton is dropped.
    static constexpr const char* kLockFileName = "glimzo.lock";
    bool claimWritablePath(std::string& error);
    void releaseWritablePath();
    // False once the claimed folder has been moved or removed (logged once); writes then stop,
    // so the game's state is never split between the old folder and a new one of that name.
    // True while nothing is claimed.
    bool isWritablePathIntact() const;
    // --data-dir, else $GLIMZO_DATA_DIR, else $XDG_DATA_HOME/glimzo, else
    // ~/.local/share/glimzo; ends with '/'. Creates nothing.
    static std::string resolveDefaultWritablePath(const std::optional<std::string>& cliDir);

    // Names for the writable directory are relative ("save.dat", "events/a.json"); an
    // absolute path is accepted only when it lies inside the writable directory. Names with a
    // ".." component or leaving the directory are refused (false, logged).
    // Writes a temporary file beside the target, flushes it to disk and renames it over the
    // target, so readers see either the old or the new content.
    // These write on the calling thread, after any write of that file still queued.
    bool writeFileAtomically(const std::string& name, const std::vector<uint8_t>& bytes);
    bool writeFileAtomically(const std::string& name, std::string_view bytes);
    bool writeStringToFile(const std::string& name, const std::string& text);

    // The same write handed to the writer thread (BackgroundWriter), so the caller never
    // waits for the disk: false only when the name is refused or the folder is gone (both
    // known at once, logged); a failure the disk reports later is logged there once per
    // file, as above, and kept for takeWriteFailures(). `check`, when given, runs on the
    // writer thread just before the write with the full path, and refuses it by returning
    // the reason ("" lets it go on).
    using WriteCheck = std::function<std::string(const std::string& target)>;
    bool writeFileInBackground(const std::string& name, std::string bytes, WriteCheck check = {});
    struct WriteFailure {
        std::string name;    // as given to writeFileInBackground
        std::string reason;  // what the disk said
    };
    // The background writes that failed since the last call, oldest first.
    std::vector<WriteFailure> takeWriteFailures();
    // Returns once no write of the file is queued or running.
    void waitForWrite(const std::string& name) const;
    // Returns once every queued write (files and the settings store's) is on disk.
    void finishWrites() const;

    // Removes a file of the writable directory; false when it was not there or was refused.
    bool removeFile(const std::string& name);
    bool isFileExistInWritablePath(const std::string& name) const;
    // Reads a file of the writable directory (after its queued writes); empty when missing
    // (not logged) or refused.
    std::vector<uint8_t> getDataFromWritablePath(const std::string& name) const;
    std::string getStringFromWritablePath(const std::string& name) const;
    // The full path of a name in the writable directory, or "" when the name is refused.
    std::string writablePathFor(const std::string& name) const;

    // Test hook: called after the temporary file is written and synced, before the rename,
    // with the temporary file's path. A test may end the process there to show that the old
    // file survives. Empty function = none.
    static void setBeforeRenameHookForTests(std::function<void(const std::string& tempPath)> hook);
    // Test hook: a disk error for a write, as an errno value the write of the temporary file
    // fails with (0: none), asked with the target's full path. Empty function = none.
    static void setWriteFaultForTests(std::function<int(const std::string& target)> fault);

    // True when the name has no ".." component, is not empty and is not absolute.
    static bool isSafeRelativeName(const std::string& name);

    ~FileUtils();

private:
    FileUtils() = default;
    std::string resolveInWritable(const std::string& name, bool logRefusal) const;
    static bool regularFileExists(const std::string& path);
    static bool readWholeFile(const std::string& path, std::vector<uint8_t>& out);
    // The atomic replacement itself, on whichever thread writes; `why` gets the reason.
    bool writeTarget(const std::string& target, std::string_view bytes, std::string* why);

    mutable std::mutex mutex_;
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    // Assets do not change while the game runs, and a sound or picture is looked up every
    // time it is used: names found under the asset root keep their path until the root or
    // the search paths change.
    mutable std::unordered_map<std::string, std::string> foundAssets_;
    mutable std::string writablePath_;  // resolved lazily
    int claimFd_ = -1;                  // holds the data directory's lock
    uint64_t claimedDevice_ = 0;
    uint64_t claimedInode_ = 0;
    mutable bool folderGoneLogged_ = false;
    std::vector<WriteFailure> failures_;
};

}  // namespace engine
