// A fresh writable directory for one test: the file utilities and the settings store are
// pointed at it and the directory is removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

class TempDataDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimzo-persist-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::UserDefault::resetInstance();
        engine::FileUtils::resetInstance();
        engine::FileUtils::getInstance()->setWritablePath(dir);
    }
    void TearDown() override {
        engine::UserDefault::resetInstance();
        engine::FileUtils::resetInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string fileText(const std::string& name) const {
        return engine::FileUtils::getInstance()->getStringFromWritablePath(name);
    }

    std::string dir;
};
