// Helpers shared by the platform tests: a scratch directory per test, a log capture, and
// a fixture that points the file utilities and the settings store at a fresh data directory.
#pragma once

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace platform_test {

// The shared scratch folder, file helpers and log capture, under this suite's names.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("glimzo-platform") {}
};
using testsupport::LogCapture;
using testsupport::readFile;
using testsupport::writeFile;

// Every test starts with empty singletons and its own data directory.
class FreshDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        engine::UserDefault::resetInstance();
        engine::FileUtils::resetInstance();
        engine::FileUtils::setBeforeRenameHookForTests({});
        engine::FileUtils::getInstance()->setWritablePath(data.path());
    }
    void TearDown() override {
        engine::FileUtils::setBeforeRenameHookForTests({});
        engine::UserDefault::resetInstance();
        engine::FileUtils::resetInstance();
    }
    // Closes the store and opens it again from the same directory, as a restart would.
    engine::UserDefault* reopenStore() {
        engine::UserDefault::resetInstance();
        return engine::UserDefault::getInstance();
    }

    TempDir data;
};

}  // namespace platform_test
