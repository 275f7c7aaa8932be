// A private folder per test for profile files, and the places of the shipped data.
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/JsonFile.h"
#include "support/SourceTree.h"

namespace velnor7::testing {

namespace fs = std::filesystem;

// Test data checked into the source tree.
inline fs::path TestDataDirectory() { return SourceTree() / "tests" / "data"; }

// The default profile data shipped in the source tree.
inline fs::path ShippedDefaultData() { return SourceTree() / "DefaultData"; }

class ProfileFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the suite and the test, so no two tests share a folder.
        folder_ = fs::temp_directory_path() / (std::string("velnor7_profiles_") + info->test_suite_name() + "_" + info->name());
        // Clears whatever an earlier run left under the same name before the test starts.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    void WriteText(const std::string& name, const std::string& text) const {
        // Binary mode writes the bytes unchanged, so NULs and exact text reach the file as given.
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    // Returns the file's text, so tests can compare bytes before and after a call.
    std::string ReadText(const std::string& name) const { return readjsonFile(PathOf(name)); }
    // A default profile file whose device document is `device`.
    std::string WriteDefaults(const Json::Value& device) const {
        Json::Value file;
        file["Device"][0] = device;
        // Always default.Json, so a second call replaces the defaults a test set up earlier.
        wirtejsonFile(PathOf("default.Json"), file);
        return PathOf("default.Json");
    }

    fs::path folder_;
};

}  // namespace velnor7::testing
