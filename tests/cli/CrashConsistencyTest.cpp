// velnor7ctl ended at every file write of a verb, as a crash or a power cut would end it: once the
// next run has finished or dropped what it left, every key plays the macro it played (the same
// macro file) or its default, and every macro and profile the lists name has its file.
#include "cli/VerbOutcome.h"
#include "common/JsonFile.h"
#include "common/Paths.h"
#include "keyboard/MacroDeletion.h"
#include "macros/MacroFiles.h"
#include "platform/files/FileWrite.h"
#include "profiles/CKeyboardProfiledata.h"
#include "support/CliRun.h"
#include "support/SimulatedKeyboard.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velnor7 {
namespace {

namespace fs = std::filesystem;

constexpr int kEndedByTheTest = 99;
int writesLeft = 0;

void EndAfterTheLastAllowedWrite(const std::string&) {
    if (--writesLeft == 0) ::_exit(kEndedByTheTest);
}

// Key `key` of profile `uuid`.
using KeyOfProfile = std::pair<std::string, int>;

class CrashConsistencyTest : public testing::SimulatedKeyboardTest {
protected:
    void SetUp() override {
        SimulatedKeyboardTest::SetUp();
        fs::create_directories(home_ / "data");
        ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        SimulatedKeyboardTest::TearDown();
    }

    static testing::CliRun Cli(const std::vector<std::string>& words) { return testing::RunCli(words); }
    std::string Folder() const { return UserDataDirectory("keyboard"); }
    Json::Value List() const { return LoadJsonFile(Folder() + "ProfileList.ini"); }
    std::vector<std::string> MacroGuids() const {
        std::vector<std::string> guids;
        for (const MacroListEntry& entry : MacroListFromDocument(LoadJsonFile(Folder() + "macro.config"))) {
            guids.push_back(entry.guid);
        }
        return guids;
    }
    std::vector<KeyListEntry> Keys(const std::string& uuid) const {
        CKeyboardProfiledata profile;
        profile.Load(Folder() + uuid + ".Json");
        return profile.ReadKeyList();
    }
    void Assign(int profile, int key, int assignment) const {
        const std::string file = Folder() + List()["profilelist"][profile]["profileUUID"].asString() + ".Json";
        Json::Value document = LoadJsonFile(file);
        document["Device"][0]["KeyList"][key]["Assignment"] = assignment;
        ASSERT_EQ(wirtejsonFile(file, document), 0);
    }

    // Four macros, three profiles; keys of the first two play macros 0, 1 and 3.
    void MakeFiles() const {
        for (const char* name : {"m1", "m2", "m3", "m4"}) ASSERT_EQ(Cli({"macros", "add", name}).status, kExitOk);
        ASSERT_EQ(Cli({"profile", "add"}).status, kExitOk);
        ASSERT_EQ(Cli({"profile", "add"}).status, kExitOk);
        Assign(0, 10, 0x700100);
        Assign(0, 11, 0x710305);
        Assign(1, 10, 0x700000);
        Assign(1, 11, 0x700100);
        Assign(1, 12, 0x700300);
    }
    // Every key that plays a macro, with that macro's file name.
    std::map<KeyOfProfile, std::string> MacroKeys() const {
        std::map<KeyOfProfile, std::string> keys;
        const std::vector<std::string> guids = MacroGuids();
        for (const Json::Value& entry : List()["profilelist"]) {
            const std::string uuid = entry["profileUUID"].asString();
            const std::vector<KeyListEntry> list = Keys(uuid);
            for (size_t k = 0; k < list.size(); ++k) {
                const KeyCode& code = list[k].current.code;
                if (code.type != 0x70 && code.type != 0x71) continue;
                keys[{uuid, static_cast<int>(k)}] = code.p1 < guids.size() ? guids[code.p1] : "(none)";
            }
        }
        return keys;
    }

    // Runs `words` in a child process that ends after its `allowed`-th file write; false when the
    // verb came to its end before that.
    bool RunEndedAfter(const std::vector<std::string>& words, int allowed) const {
        const pid_t child = ::fork();
        if (child == 0) {
            writesLeft = allowed;
            SetReplacedFileObserver(EndAfterTheLastAllowedWrite);
            Cli(words);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == kEndedByTheTest;
    }

    // What the consistency rule asks of the files, for a verb that deletes no macro.
    void ExpectEveryListedFile(const std::string& when) const {
        SCOPED_TRACE(when);
        for (const std::string& guid : MacroGuids()) EXPECT_TRUE(fs::exists(Folder() + guid + ".mac")) << guid;
        for (const Json::Value& entry : List()["profilelist"]) {
            EXPECT_TRUE(LoadJsonFile(Folder() + entry["profileUUID"].asString() + ".Json").isObject())
                << entry["profilename"];
        }
    }

    // Runs the verb cut off after 1, 2, ... writes from the same files each time, then once whole;
    // `check` looks at the files after the next run has taken them up.
    template <typename Check>
    void CutAtEveryWrite(const std::vector<std::string>& words, Check check) {
        const fs::path data = home_ / "data";
        const fs::path original = home_ / "original";
        fs::copy(data, original, fs::copy_options::recursive);
        int cuts = 0;
        for (int allowed = 1;; ++allowed) {
            fs::remove_all(data);
            fs::copy(original, data, fs::copy_options::recursive);
            const bool cut = RunEndedAfter(words, allowed);
            // The next run of any keyboard verb finishes or drops what was left.
            ASSERT_EQ(Cli({"macros", "list"}).status, kExitOk);
            check("after write " + std::to_string(allowed) + (cut ? "" : " (the verb had ended)"));
            if (!cut) break;
            ++cuts;
        }
        EXPECT_GE(cuts, 1);
    }

    testing::TestFolder scratch_{"crash"};
    const fs::path home_ = scratch_.Path();
};

TEST_F(CrashConsistencyTest, DeletingAMacroLeavesEveryKeyOnItsOwnMacroOrItsDefault) {
    MakeFiles();
    const std::map<KeyOfProfile, std::string> before = MacroKeys();
    const std::string deleted = MacroGuids()[1];
    CutAtEveryWrite({"macros", "delete", "m2", "--force"}, [&](const std::string& when) {
        SCOPED_TRACE(when);
        ExpectEveryListedFile(when);
        const std::vector<std::string> guids = MacroGuids();
        const bool gone = std::find(guids.begin(), guids.end(), deleted) == guids.end();
        EXPECT_FALSE(fs::exists(Folder() + std::string(kMacroDeletionJournal)));
        for (const auto& [key, guid] : before) {
            const std::vector<KeyListEntry> keys = Keys(key.first);
            const KeyListEntry& entry = keys[static_cast<size_t>(key.second)];
            const bool plays = entry.current.code.type == 0x70 || entry.current.code.type == 0x71;
            if (guid == deleted && gone) {
                EXPECT_EQ(entry.current, entry.defaults) << "key " << key.second;
            } else {
                ASSERT_TRUE(plays) << "key " << key.second;
                ASSERT_LT(entry.current.code.p1, guids.size());
                EXPECT_EQ(guids[entry.current.code.p1], guid) << "key " << key.second << " plays another macro";
            }
        }
    });
}

TEST_F(CrashConsistencyTest, AddingAMacroOrChangingProfilesLeavesNoEntryWithoutItsFile) {
    MakeFiles();
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"macros", "add", "m5"}, {"profile", "add"}, {"profile", "copy"},
                                               {"profile", "delete", "2"}, {"profile", "select", "3"}}) {
        SCOPED_TRACE(words[0] + " " + words[1]);
        const std::map<KeyOfProfile, std::string> before = MacroKeys();
        CutAtEveryWrite(words, [&](const std::string& when) {
            ExpectEveryListedFile(when);
            for (const auto& [key, guid] : MacroKeys()) {
                if (before.count(key) != 0) {
                    EXPECT_EQ(before.at(key), guid) << when;
                }
            }
        });
        fs::remove_all(home_ / "original");
    }
}

}  // namespace
}  // namespace velnor7
