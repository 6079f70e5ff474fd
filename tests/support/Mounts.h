// Read-only and small disks for the tests: bind mounts and tmpfs need root; they are made
// in a mount namespace of the calling thread, so nothing shows outside the test program.
#pragma once

#include <string>

namespace testsupport {

// Empty when this thread may mount (its own namespace, set up on the first call), else the
// reason a test gives for skipping.
std::string mountsUnavailable();

// `dir` bound onto itself read-only; unmounted again by unmountDir. False with errno set.
bool mountReadOnly(const std::string& dir);
bool unmountDir(const std::string& dir);

}  // namespace testsupport
