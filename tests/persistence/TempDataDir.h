// A fresh writable directory for one test, started as a new process on it (the file
// utilities and the settings store point at it); the directory is removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/GameProcess.h"

class TempDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimzo-persist-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        gametest::startFreshProcess(dir, nullptr, /*loggedInToday=*/false);
    }
    void TearDown() override {
        gametest::stopProcess();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string fileText(const std::string& name) const {
        return engine::FileUtils::getInstance()->getStringFromWritablePath(name);
    }

    std::string dir;
};
