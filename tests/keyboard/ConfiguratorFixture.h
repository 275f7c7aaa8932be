// A keyboard configurator over the simulated keyboard, with a profile made from the shipped
// default profile in a folder of the test's own.
#pragma once

#include "support/SimulatedKeyboard.h"
#include "support/SourceTree.h"

#include "keyboard/KeyboardConfigurator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace velnor7::testing {

namespace fs = std::filesystem;

inline fs::path ShippedKeyboardProfile() { return SourceTree() / "DefaultData" / "keyboard.Json"; }

class KeyboardConfiguratorTest : public SimulatedKeyboardTest {
protected:
    void SetUp() override {
        SimulatedKeyboardTest::SetUp();
        // The folder name joins the process id and the test name so that parallel runs and
        // separate tests never share a folder. Parameterised test names contain '/', which would
        // otherwise split the name into subfolders.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
        folder_ = fs::temp_directory_path() / ("velnor7-kbconf-" + std::to_string(::getpid()) + "-" + name);
        // Any folder left by an earlier run with the same process id and name is removed first, so
        // the profile never starts from stale files.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The default path must be set before SetProfileFile is called. The profile is then loaded
        // from the path that SetProfileFile chose.
        profile_.SetDefaultPath(ShippedKeyboardProfile().string());
        ASSERT_TRUE(profile_.SetProfileFile(folder_.string() + "/", "test"));
        profile_.Load(profile_.GetPath());
        // The channel is opened before the configurator is built, because the configurator is
        // given this channel and this profile.
        OpenChannel(channel_);
        configurator_ = std::make_unique<CKeyboardConfigurator>(channel_, profile_, folder_);
    }
    void TearDown() override {
        // The transport is closed before the folder is removed.
        channel_.Transport().Close();
        fs::remove_all(folder_);
        SimulatedKeyboardTest::TearDown();
    }
    // Counts every request the simulated keyboard has received. Tests clear the record first when
    // they want to count only one transaction.
    int Requests() const { return static_cast<int>(keyboard_->ReceivedRequests().size()); }

    fs::path folder_;
    CDeviceCommandChannel channel_;
    CKeyboardProfiledata profile_;
    std::unique_ptr<CKeyboardConfigurator> configurator_;
};

}  // namespace velnor7::testing
