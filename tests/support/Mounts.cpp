/*
 * Moves the calling thread into its own mount namespace once, then binds directories onto
 * themselves read-only and detaches them; mountsUnavailable must have returned empty before
 * mountReadOnly, or the mounts land in the shared namespace.
 */
#include "support/Mounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/BackgroundWriter.h"

namespace testsupport {

std::string mountsUnavailable() {
    if (geteuid() != 0) return "mounting a read-only or small disk needs root (chmod cannot stand in for root)";
    static const std::string why = [] {
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        // A new namespace can inherit shared propagation, which would carry later mounts back
        // outside.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making the mounts private: ") + std::strerror(errno);
        // The writer thread must see these mounts too: it starts anew from this thread.
        engine::BackgroundWriter::instance().restartThread();
        return std::string();
    }();
    return why;
}

bool mountReadOnly(const std::string& dir) {
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    // A bind ignores MS_RDONLY when first made, so read-only takes this second remount.
    if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) return true;
    // umount2 may overwrite errno; the caller needs the remount's reason.
    const int error = errno;
    umount2(dir.c_str(), MNT_DETACH);
    errno = error;
    return false;
}

// MNT_DETACH succeeds even while files below are still open.
bool unmountDir(const std::string& dir) { return umount2(dir.c_str(), MNT_DETACH) == 0; }

}  // namespace testsupport
