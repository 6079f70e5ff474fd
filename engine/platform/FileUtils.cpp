/*
 * Finds assets under a root and its search folders, and reads, replaces and removes files in one
 * writable directory. A name meant for that directory passes through resolveInWritable(), which
 * turns it into a full path or refuses it with an empty string. Writes, direct or queued on
 * BackgroundWriter, end in writeTarget(); reads and removals first wait for the queued writes of
 * the same file. mutex_ guards the paths, the asset cache, the claim and the failure list. It is
 * not recursive, so methods must not hold it while they call one another or wait for the writer
 * thread. A claim belongs to one folder and has to be taken after the path is set.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/platform/BackgroundWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Guards only the creation and the reset of the instance. A pointer from getInstance() is no
// longer valid after resetInstance().
std::mutex g_instanceMutex;
std::unique_ptr<FileUtils> g_instance;

// Guards both test hooks: a test sets them on its own thread, and whichever thread writes reads
// them.
std::mutex g_hookMutex;
std::function<void(const std::string&)> g_beforeRenameHook;
std::function<int(const std::string&)> g_writeFault;

// Logs from the thread that writes: the writer thread keeps its lines for the game's.
#define FILES_SAY(level, ...) BackgroundWriter::say(level, "files", __VA_ARGS__)

// An empty string stays empty, so "no folder" never turns into the root "/".
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// With an empty folder the bare name comes back, which then resolves against the working
// directory: "" and "a.png" give "a.png", "res" and "a.png" give "res/a.png".
std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return withSlash(dir) + name;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d", so the result is always a
// folder that can be opened or created.
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p; true when the directory exists afterwards. On false, errno says why (a part of
// the path that is a file gives ENOTDIR), so that the message names the real error.
// Files the disk refused to take (full, read-only), logged once until a write succeeds
// again: the game saves the same files at every stage, and one line says it all.
std::mutex g_refusedMutex;
// Full target paths. The set belongs to the process, not to a FileUtils object, so resetInstance()
// does not clear it.
std::set<std::string> g_refused;

// insert() reports true only when the path was not in the set yet, so the first failure in a row
// is logged and the repeats stay quiet.
bool firstRefusal(const std::string& target) {
    std::lock_guard<std::mutex> lock(g_refusedMutex);
    return g_refused.insert(target).second;
}

// Runs after a rename went through, so that the next failure of this file is logged again.
void writeTaken(const std::string& target) {
    std::lock_guard<std::mutex> lock(g_refusedMutex);
    g_refused.erase(target);
}

// Walks the path one prefix at a time: "/a/b" gives "" (skipped), then "/a", then "/a/b". The loop
// ends when pos passes the end of the text.
bool makeDirs(const std::string& dir) {
    if (dir.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string partial;
    size_t pos = 0;
    while (pos <= dir.size()) {
        size_t next = dir.find('/', pos);
        if (next == std::string::npos) next = dir.size();
        partial = dir.substr(0, next);
        if (!partial.empty()) {
            struct stat st {};
            if (stat(partial.c_str(), &st) != 0) {
                // EEXIST is no failure: another thread or process may have made the folder between
                // the stat and the mkdir.
                if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
            } else if (!S_ISDIR(st.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
        }
        pos = next + 1;
    }
    // The whole path is looked at once more, because what caused an accepted EEXIST could also be
    // a file.
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// write() may take fewer bytes than it was given, so the pointer and the size move on by what it
// took: if 6 of 10 bytes went out, the next call gets the last 4. On false, errno is still that of
// the failed write, for the caller to report.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// True when the file already holds exactly these bytes. Saves often write back what is
// there (an empty record over an empty record); such a write would only cost a sync.
bool holdsExactly(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The sizes are compared first, so a file of another length is told apart without reading it.
    // Two empty contents match without entering the loop.
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == bytes.size();
    char buffer[4096];
    size_t at = 0;
    while (same && at < bytes.size()) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, bytes.size() - at));
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes means the file became shorter after the fstat; it counts as different,
        // which also ends the loop.
        if (n <= 0 || std::memcmp(buffer, bytes.data() + at, static_cast<size_t>(n)) != 0) same = false;
        else at += static_cast<size_t>(n);
    }
    ::close(fd);
    return same;
}

// The fsync of a file does not cover its entry in the folder, so the rename needs this second sync
// to last through a power cut. A failure is ignored: the new file is already in place by then.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // The constructor is private, so std::make_unique could not call it.
    if (!g_instance) g_instance.reset(new FileUtils());
    return g_instance.get();
}

void FileUtils::resetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance.reset();
}

// Releasing drains the writer thread first. Queued jobs hold this object as a raw pointer, so they
// must be done before its members are destroyed.
FileUtils::~FileUtils() { releaseWritablePath(); }

bool FileUtils::claimWritablePath(std::string& error) {
    // Fetched before the lock is taken, because getWritablePath() locks mutex_ itself.
    const std::string dir = getWritablePath();
    std::lock_guard<std::mutex> lock(mutex_);
    // A repeated claim must not open the file again: flock() locks belong to the open file, so a
    // second descriptor would be refused by this process's own first lock.
    if (claimFd_ >= 0) return true;
    const std::string lockPath = dir + kLockFileName;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EROFS) {
        // A read-only disk: the game runs on the stored values and writes nothing, so it
        // cannot wipe another game's progress. A lock file left there still keeps two such
        // runs apart (a lock needs no write access); without one there is nothing to lock.
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            logTagged(LogLevel::Warn, "files", "the data folder %s is on a read-only disk; nothing is saved", dir.c_str());
            // claimFd_ stays -1 here although the answer is true, so there is nothing to release
            // later and isWritablePathIntact() keeps saying true.
            return true;
        }
    }
    if (fd < 0) {
        error = "cannot open " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    // An advisory lock the kernel lets go of when this process ends, however it ends: a game
    // that was killed never keeps the next one out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied at once, since the pread() and close() below may change errno.
        const int why = errno;
        std::string holder;
        char buffer[32] = {};
        // The holder leaves its process number in the file. One byte less than the buffer is read,
        // so the text stays zero-terminated.
        if (::pread(fd, buffer, sizeof buffer - 1, 0) > 0) holder = buffer;
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        ::close(fd);
        if (why == EWOULDBLOCK) {
            error = "the data folder " + dir + " is in use by another running Glimzo" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") +
                    "; close that one first, or give this one another folder with --data-dir";
        } else {
            error = "cannot lock " + lockPath + ": " + std::strerror(why);
        }
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, so that a shorter number leaves no digits of a longer one: "789\n" written
    // over "123456\n" would read "789\n56\n". The number only serves the message above; the claim
    // rests on the lock, so a failure here does not matter.
    if (::ftruncate(fd, 0) == 0) (void)::pwrite(fd, pid.data(), pid.size(), 0);
    // Device and inode identify the folder itself rather than its name. isWritablePathIntact()
    // compares them later to notice that the path leads somewhere else.
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        claimedDevice_ = static_cast<uint64_t>(st.st_dev);
        claimedInode_ = static_cast<uint64_t>(st.st_ino);
    }
    claimFd_ = fd;
    // A new claim may log the loss of its folder once more.
    folderGoneLogged_ = false;
    return true;
}

// The drain has to come before mutex_ is locked: a background job locks it to record a failure, so
// waiting with it held would deadlock. Without a claim this still waits for the queue and then
// does nothing.
void FileUtils::releaseWritablePath() {
    // The claim holds until the last queued write is on disk: no other game may start on
    // the folder while this one still writes to it.
    BackgroundWriter::instance().drain();
    std::lock_guard<std::mutex> lock(mutex_);
    if (claimFd_ < 0) return;
    ::close(claimFd_);  // closing lets go of the lock
    claimFd_ = -1;
}

bool FileUtils::isWritablePathIntact() const {
    // The claim is copied under the lock and the stat runs without it, so a slow disk does not
    // hold up other users of mutex_.
    std::string dir;
    uint64_t device = 0, inode = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (claimFd_ < 0) return true;
        dir = writablePath_;
        device = claimedDevice_;
        inode = claimedInode_;
    }
    struct stat st {};
    // A missing folder and a different folder under the same name both count as lost.
    const bool same = ::stat(dir.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == device &&
                      static_cast<uint64_t>(st.st_ino) == inode;
    if (!same) {
        // Locked again to test and set the flag in one step; of two threads that both notice the
        // loss, one logs it.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!folderGoneLogged_) {
            folderGoneLogged_ = true;
            FILES_SAY(LogLevel::Error, "the data folder %s was moved or removed while the game ran; nothing more is saved there",
                      dir.c_str());
        }
    }
    return same;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    assetRoot_ = dir;
    // The cached paths were found under the old root and would otherwise keep leading there.
    foundAssets_.clear();
}

std::string FileUtils::getAssetRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return assetRoot_;
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A folder already listed keeps its place in the order. The comparison is by text, so "res"
    // and "res/" count as two folders.
    for (const auto& existing : searchPaths_)
        if (existing == path) return;
    searchPaths_.push_back(path);
    foundAssets_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = paths;
    foundAssets_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

// stat() follows symbolic links, so a link to a file counts while a folder does not. An empty path
// gives false, which lets callers pass on a refused name as it is.
bool FileUtils::regularFileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return regularFileExists(name) ? name : std::string();

    // Root and folders are copied, so that the search touches the disk without holding mutex_.
    std::string root;
    std::vector<std::string> searchPaths;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = foundAssets_.find(name);
        if (found != foundAssets_.end()) return found->second;
        root = assetRoot_;
        searchPaths = searchPaths_;
    }
    // If the root or the folders changed during the search, the cache was cleared meanwhile;
    // storing this result would bring back a path from the old setup. The caller still gets the
    // path that was found.
    auto remember = [&](const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only while the root and paths are those the search used.
        if (assetRoot_ == root && searchPaths_ == searchPaths) foundAssets_.emplace(name, path);
        return path;
    };
    std::string candidate = joinPath(root, name);
    if (regularFileExists(candidate)) return remember(candidate);
    // With root "/g", folder "res" and name "a.png", the tries are "/g/a.png", "/g/res/a.png" and
    // last "a.png" in the working directory. An absolute folder is used without the root.
    for (const auto& folder : searchPaths) {
        std::string dir = (!folder.empty() && folder.front() == '/') ? folder : joinPath(root, folder);
        candidate = joinPath(dir, name);
        if (regularFileExists(candidate)) return remember(candidate);
    }
    // Not remembered, because it depends on the working directory. Misses are not remembered
    // either, so a file that appears later is found.
    if (regularFileExists(name)) return name;
    return {};
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const {
    return !fullPathForFilename(nameOrPath).empty();
}

// On a failure, even one halfway through, `out` ends up empty, so no caller sees part of a file.
// An empty file also leaves it empty but returns true.
bool FileUtils::readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        logTagged(LogLevel::Debug, "files", "no such file: %s", name.c_str());
        return data;
    }
    if (!readWholeFile(path, data))
        logTagged(LogLevel::Warn, "files", "cannot read %s: %s", path.c_str(), std::strerror(errno));
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::resolveDefaultWritablePath(const std::optional<std::string>& cliDir) {
    if (cliDir && !cliDir->empty()) return withSlash(*cliDir);
    const char* env = std::getenv("GLIMZO_DATA_DIR");
    if (env && *env) return withSlash(env);
    env = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is skipped, while GLIMZO_DATA_DIR may be relative; the callers that
    // store the result make it absolute.
    if (env && *env == '/') return withSlash(joinPath(env, "glimzo"));
    // The home folder comes from HOME, then from the user database, and at last falls back to the
    // working directory.
    std::string home;
    env = std::getenv("HOME");
    if (env && *env) {
        home = env;
    } else if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home.assign(1, '.');  // not = ".": GCC 12 at -O3 warns falsely (-Wrestrict) on that form
    }
    return withSlash(joinPath(home, ".local/share/glimzo"));
}

// The first call chooses and creates the folder, later ones return the stored text, so changing
// the environment afterwards has no effect. If the folder cannot be created the path is kept all
// the same.
std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (writablePath_.empty()) {
        writablePath_ = resolveDefaultWritablePath(std::nullopt);
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(writablePath_, ec);
        if (!ec) writablePath_ = withSlash(absolute.lexically_normal().string());
        errno = 0;
        if (!makeDirs(writablePath_.substr(0, writablePath_.size() - 1)))
            logTagged(LogLevel::Error, "files", "cannot create the data directory %s: %s",
                      writablePath_.c_str(), std::strerror(errno));
    }
    return writablePath_;
}

// Releasing the claim also drains the queue, so writes meant for the old folder land there before
// the path changes. The new folder is unclaimed until claimWritablePath() is called again.
void FileUtils::setWritablePath(const std::string& dir) {
    releaseWritablePath();  // a claim is for one folder
    // Kept absolute, so full paths built from it stay valid whatever the working directory.
    std::string chosen = dir.empty() ? resolveDefaultWritablePath(std::nullopt) : dir;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(chosen, ec);
    // The tidy form matters because resolveInWritable() compares text: "/d/x/../y" is stored as
    // "/d/y/".
    if (!ec) chosen = absolute.lexically_normal().string();
    std::string path = withSlash(chosen);
    if (!makeDirs(path.substr(0, path.size() - 1)))
        logTagged(LogLevel::Error, "files", "cannot create the data directory %s: %s", path.c_str(),
                  std::strerror(errno));
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = path;
}

// Looks at the name one component at a time, and only a component that is exactly ".." refuses it:
// "a/../b" fails, "a..b" and "..a" pass. A zero byte is refused because the C file calls would end
// the path there. A trailing slash names a folder, not a file.
bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    size_t pos = 0;
    while (pos <= name.size()) {
        size_t next = name.find('/', pos);
        if (next == std::string::npos) next = name.size();
        if (name.compare(pos, next - pos, "..") == 0 && next - pos == 2) return false;
        pos = next + 1;
    }
    return name.back() != '/';
}

std::string FileUtils::resolveInWritable(const std::string& name, bool logRefusal) const {
    std::string base = getWritablePath();
    std::string relative = name;
    if (!name.empty() && name.front() == '/') {
        // A full path the caller built from getWritablePath() is fine; anything else is not.
        if (name.compare(0, base.size(), base) == 0) relative = name.substr(base.size());
        else relative.clear();
    }
    if (!isSafeRelativeName(relative)) {
        if (logRefusal)
            logTagged(LogLevel::Error, "files", "refused a path outside the data directory: %s", name.c_str());
        return {};
    }
    return base + relative;
}

std::string FileUtils::writablePathFor(const std::string& name) const { return resolveInWritable(name, true); }

bool FileUtils::writeFileAtomically(const std::string& name, const std::vector<uint8_t>& bytes) {
    return writeFileAtomically(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool FileUtils::writeFileAtomically(const std::string& name, std::string_view bytes) {
    std::string target = resolveInWritable(name, true);
    if (target.empty()) return false;
    // After the writes of this file already queued, never before them.
    BackgroundWriter::instance().waitFor(target);
    return writeTarget(target, bytes, nullptr);
}

bool FileUtils::writeFileInBackground(const std::string& name, std::string bytes, WriteCheck check) {
    std::string target = resolveInWritable(name, true);
    if (target.empty()) return false;
    // Known at once: no job for a folder that is gone (the writer checks again at its turn).
    // The game still learns of it the way it learns of the writer's failures.
    if (!isWritablePathIntact()) {
        std::lock_guard<std::mutex> lock(mutex_);
        failures_.push_back({name, "the data folder was moved or removed"});
        return false;
    }
    // The job owns its bytes and its check, so the caller's data may go away. The full path is
    // settled here rather than when the job runs.
    BackgroundWriter::instance().post(target, [this, name, target, bytes = std::move(bytes), check = std::move(check)] {
        std::string why = check ? check(target) : std::string();
        // An empty `why` stands for success throughout. A reason from the check skips the write,
        // and "not written" fills in for a failure that left no text.
        if (why.empty() && !writeTarget(target, bytes, &why) && why.empty()) why = "not written";
        if (why.empty()) return;
        std::lock_guard<std::mutex> lock(mutex_);
        failures_.push_back({name, why});
    });
    return true;
}

std::vector<FileUtils::WriteFailure> FileUtils::takeWriteFailures() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<WriteFailure> taken;
    // Taken and emptied in one step under the lock, so each failure is handed out once.
    taken.swap(failures_);
    return taken;
}

void FileUtils::waitForWrite(const std::string& name) const {
    const std::string target = resolveInWritable(name, false);
    // A refused name has no queued write to wait for, so this returns at once.
    if (!target.empty()) BackgroundWriter::instance().waitFor(target);
}

void FileUtils::finishWrites() const {
    BackgroundWriter::instance().drain();
}

// The order carries the guarantee: the bytes are written and synced under a temporary name, then
// renamed over the target, then the folder is synced. A rename before the fsync could leave the
// target name on incomplete data after a crash.
bool FileUtils::writeTarget(const std::string& target, std::string_view bytes, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // A folder moved away under the running game must not be made again at the old place:
    // the game's state would end up split between the two.
    if (!isWritablePathIntact()) return fail("the data folder was moved or removed");
    std::string dir = parentOf(target);
    if (!makeDirs(dir)) {
        const std::string reason = std::strerror(errno);
        FILES_SAY(LogLevel::Error, "cannot create %s: %s", dir.c_str(), reason.c_str());
        return fail(reason);
    }
    if (holdsExactly(target, bytes)) return true;
    // Beside the target, because rename() replaces a file in one step only within one file system.
    // mkostemp() fills in the X's with a unique ending and makes the file accessible to its owner
    // alone, a mode the rename keeps.
    std::string temp = target + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int saved = errno;
        if (firstRefusal(target))
            FILES_SAY(LogLevel::Error, "cannot create a temporary file for %s: %s", target.c_str(), std::strerror(saved));
        return fail(std::strerror(saved));
    }
    int fault = 0;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        if (g_writeFault) fault = g_writeFault(target);
    }
    // Stops at the first step that fails. With a fault set by a test nothing is written, and its
    // value takes the place of errno.
    bool ok = fault == 0 && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int savedErrno = fault != 0 ? fault : errno;
    // Some file systems report a write error only at close(), so this counts as a failed write
    // too. An earlier error keeps its own errno.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        if (firstRefusal(target))
            FILES_SAY(LogLevel::Error, "cannot write %s: %s", target.c_str(), std::strerror(savedErrno));
        return fail(std::strerror(savedErrno));
    }
    {
        // The hook is copied and then called without the lock, so it may itself set or clear the
        // hooks.
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> lock(g_hookMutex);
            hook = g_beforeRenameHook;
        }
        if (hook) hook(temp);
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        savedErrno = errno;
        ::unlink(temp.c_str());
        FILES_SAY(LogLevel::Error, "cannot replace %s: %s", target.c_str(), std::strerror(savedErrno));
        return fail(std::strerror(savedErrno));
    }
    syncDirectory(dir);
    writeTaken(target);
    return true;
}

bool FileUtils::writeStringToFile(const std::string& name, const std::string& text) {
    return writeFileAtomically(name, std::string_view(text));
}

bool FileUtils::removeFile(const std::string& name) {
    std::string path = resolveInWritable(name, true);
    if (path.empty()) return false;
    // Without this wait, a write still queued would create the file again after the unlink.
    BackgroundWriter::instance().waitFor(path);
    if (::unlink(path.c_str()) != 0) {
        if (errno != ENOENT)
            logTagged(LogLevel::Warn, "files", "cannot remove %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::isFileExistInWritablePath(const std::string& name) const {
    const std::string path = resolveInWritable(name, false);
    if (!path.empty()) BackgroundWriter::instance().waitFor(path);
    return regularFileExists(path);
}

std::vector<uint8_t> FileUtils::getDataFromWritablePath(const std::string& name) const {
    std::vector<uint8_t> data;
    std::string path = resolveInWritable(name, true);
    if (!path.empty()) BackgroundWriter::instance().waitFor(path);
    // The existence test keeps a missing file out of the log; only a file that is there but cannot
    // be read gives a warning.
    if (!path.empty() && regularFileExists(path) && !readWholeFile(path, data))
        logTagged(LogLevel::Warn, "files", "cannot read %s: %s", path.c_str(), std::strerror(errno));
    return data;
}

std::string FileUtils::getStringFromWritablePath(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromWritablePath(name);
    return std::string(data.begin(), data.end());
}

void FileUtils::setBeforeRenameHookForTests(std::function<void(const std::string& tempPath)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_beforeRenameHook = std::move(hook);
}

// writeTarget() calls this function with g_hookMutex held, so it must not call either of the hook
// setters.
void FileUtils::setWriteFaultForTests(std::function<int(const std::string& target)> fault) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_writeFault = std::move(fault);
}

}  // namespace engine
