/*
 * Runs the command-line verbs end to end against a simulated keyboard on a simulated bus. Each
 * test runs a verb in-process through RunCommand with string streams, or through RunCli with the
 * words a user types. It then checks the exit status, stdout and stderr, any JSON, the keyboard's
 * parameter, key map and macro memory, and the profile and macro files. KeyboardCommandsTest gives
 * each test its own data folder through XDG_DATA_HOME, and ProfilesAndMacrosTest adds access to
 * each profile's file. Faults injected on the keyboard, such as silence or a refusing status, show
 * that partial writes are reported and later finished.
 */
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/VerbOutcome.h"
#include "common/JsonFile.h"
#include "common/Paths.h"
#include "core/DeviceInformation.h"
#include "core/DeviceSyncMark.h"
#include "macros/MacroLibrary.h"
#include "keyboard/DefaultKeyTable.h"
#include "profiles/ProfileList.h"
#include "profiles/CKeyboardProfiledata.h"
#include "support/CliRun.h"
#include "support/SimulatedKeyboard.h"
#include "support/OtherProgramsLock.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <set>
#include <sstream>

#include <unistd.h>

namespace velnor7 {
namespace {

using CommandsTest = testing::SimulatedKeyboardTest;

// Only the command is set, for the verbs called directly without the parser.
CliOptions Options(const char* command) {
    CliOptions options;
    options.command = command;
    return options;
}

TEST_F(CommandsTest, InfoOfASilentDeviceSaysSoAndFails) {
    // Only the first request goes unanswered, which is enough to stop info before it prints any
    // key count.
    keyboard_->InjectNoAnswer(1);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunInfo(Options("info"), out, err), 1);
    EXPECT_NE(err.str().find("does not answer"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("keys"), std::string::npos);
}

TEST_F(CommandsTest, InfoWithoutADeviceFails) {
    // With the keyboard unplugged, info fails while list still succeeds and says the bus is empty.
    bus_->Unplug(busNumber_);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunInfo(Options("info"), out, err), 1);
    EXPECT_NE(err.str().find("no supported device"), std::string::npos);
    EXPECT_EQ(RunList(Options("list"), out, err), 0);
    EXPECT_NE(out.str().find("no HID interfaces found"), std::string::npos);
}

TEST_F(CommandsTest, InfoRunsOneTransactionPerKeyboard) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunInfo(Options("info"), out, err), 0) << err.str();
    // info must send exactly three requests, and byte 3 of each must follow the order 0x01, 0x03,
    // 0x02.
    const auto sent = keyboard_->ReceivedRequests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0][3], 0x01);
    EXPECT_EQ(sent[1][3], 0x03);
    EXPECT_EQ(sent[2][3], 0x02);
    // The transaction leaves the keyboard out of configuration mode afterwards.
    EXPECT_FALSE(keyboard_->InConfiguration());
}

TEST(CliOptions, WordsAreParsedOrRefusedWithAReason) {
    std::string error;
    // Global flags may stand before or after the command word.
    const auto options = ParseCliOptions({"--json", "info", "--simulate"}, error);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->json);
    EXPECT_TRUE(options->simulate);
    EXPECT_EQ(options->command, "info");
    // A verb that takes no arguments refuses a stray word, and flags without a command give "no
    // command given".
    EXPECT_FALSE(ParseCliOptions({"list", "extra"}, error));
    EXPECT_NE(error.find("takes no arguments"), std::string::npos);
    EXPECT_FALSE(ParseCliOptions({"--simulate"}, error));
    EXPECT_EQ(error, "no command given");
}

}  // namespace
}  // namespace velnor7

namespace velnor7 {
namespace {

// The commands as a user runs them, with the profiles in a folder of the test's own.
Json::Value ParseJson(const std::string& text) {
    Json::Value parsed;
    std::istringstream stream(text);
    // EXPECT, because a helper that returns a value cannot use ASSERT; on failure the text is
    // printed and the test goes on with whatever the reader filled in.
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &parsed, nullptr)) << text;
    return parsed;
}

class KeyboardCommandsTest : public testing::SimulatedKeyboardTest {
protected:
    void SetUp() override {
        SimulatedKeyboardTest::SetUp();
        // The folder is named after the process id and the test, so tests in parallel processes do
        // not share files. Parameterised names contain '/', which would make a sub-folder, so it
        // is replaced.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        home_ = std::filesystem::temp_directory_path() / ("velnor7-cli-" + std::to_string(::getpid()) + "-" + name);
        // Anything left by an earlier run of the same test is cleared first.
        std::filesystem::remove_all(home_);
        // XDG_DATA_HOME points here for this test alone, so the profiles and macros the commands
        // write land in home_.
        std::filesystem::create_directories(home_);
        ::setenv("XDG_DATA_HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        // The variable is unset before the folder goes, so later tests in the process do not
        // inherit a path that no longer exists.
        std::filesystem::remove_all(home_);
        SimulatedKeyboardTest::TearDown();
    }

    using Run = testing::CliRun;
    Run Command(std::vector<std::string> words, bool json = false) const {
        CliOptions options;
        // The first word is the verb and the rest are its arguments, as the parser would split
        // them; --json comes in as a flag rather than as a word.
        options.command = words.front();
        options.arguments.assign(words.begin() + 1, words.end());
        options.json = json;
        std::ostringstream out;
        std::ostringstream err;
        // Runs in-process, so the command sees the test's simulated keyboard and environment.
        const int status = RunCommand(options, out, err);
        return {status, out.str(), err.str()};
    }
    // Through the full command line, so global flags such as --json are parsed as a user's would
    // be.
    Run Cli(const std::vector<std::string>& words) const { return testing::RunCli(words); }
    Json::Value ProfileLight() const {
        const std::string folder = UserDataDirectory("keyboard");
        const Json::Value list = LoadJsonFile(folder + "ProfileList.ini");
        // profileselect is an index into profilelist; its entry's UUID names the selected
        // profile's file, whose first device holds LightInfo.
        const Json::Value& entry = list["profilelist"][list["profileselect"].asInt()];
        return LoadJsonFile(folder + entry["profileUUID"].asString() + ".Json")["Device"][0]["LightInfo"];
    }
    // Bytes 1..8 of the active light record: mode, brightness, speed, direction, multicolour, RGB.
    std::vector<uint8_t> LightRecord() const {
        const std::vector<uint8_t> parameters = keyboard_->ParameterMemory();
        // Index i of the result is parameter byte i + 1, which is why the light test prints i + 1.
        return {parameters.begin() + 1, parameters.begin() + 9};
    }
    // A macro with one event in the keyboard's list, so that "macros write" has something to send.
    void AddMacro() const {
        MacroLibrary library(UserDataDirectory("keyboard"));
        library.LoadList();
        // ASSERT inside a void helper returns only from the helper; the calling test carries on.
        ASSERT_EQ(library.SaveMacroEvents(library.AddMacro().index, {MacroEvent{kMacroKey, "down", 4, 10}}), MacroStatus::Ok);
    }

    // Removed in TearDown with everything the commands wrote there.
    std::filesystem::path home_;
};

// Each parameter is one command line, run against a keyboard that never answers.
class SilentKeyboard : public KeyboardCommandsTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(SilentKeyboard, EveryVerbExitsWithStatus1AndTheReasonInTextAndJson) {
    AddMacro();
    // 1000 unanswered requests outlast any verb, so both runs below meet only silence.
    keyboard_->InjectNoAnswer(1000);
    const Run text = Command(GetParam());
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.err.find("no answer from the device"), std::string::npos) << text.err;
    // A verb must not claim to have written anything when the device never answered.
    EXPECT_EQ(text.out.find("written"), std::string::npos) << text.out;

    const Run json = Command(GetParam(), true);
    EXPECT_EQ(json.status, 1);
    Json::Value parsed;
    std::istringstream stream(json.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &parsed, nullptr)) << json.out;
    // With --json the failure is still valid JSON on stdout, carrying ok false and the same
    // reason.
    EXPECT_EQ(parsed["ok"], false);
    EXPECT_NE(parsed["error"].asString().find("no answer from the device"), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(Verbs, SilentKeyboard,
                         ::testing::Values(std::vector<std::string>{"info"},
                                           std::vector<std::string>{"light", "set", "--mode", "3"},
                                           std::vector<std::string>{"light", "get"}, std::vector<std::string>{"light", "off"},
                                           std::vector<std::string>{"keymap", "get"},
                                           std::vector<std::string>{"keymap", "set", "A", "200005"},
                                           std::vector<std::string>{"macros", "write"}),
                         [](const auto& info) {
                             // gtest names may hold only letters, digits and '_': {"light", "set",
                             // "--mode", "3"} becomes "lightset__mode3".
                             std::string name;
                             for (const std::string& word : info.param) {
                                 for (char c : word) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(KeyboardCommandsTest, AKeyMapWriteRefusedMidwaySaysHowFarItGotAndTheProfileKeepsTheAssignment) {
    // A clean read first shows that the keyboard answers before any fault is armed.
    ASSERT_EQ(Command({"keymap", "get"}).status, 0);
    // The read-out takes 13 requests, then ReadDeviceInfo, BeginConfig and the key map chunks.
    keyboard_->InjectStatus(0xFE, 13 + 2 + 3);
    // The count places the refusal on the third key map chunk: the message reports two of seven
    // chunks written and names chunk 3.
    const Run run = Command({"keymap", "set", "A", "200005"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("key map was written only in part (2 of 7 chunks had been written): WriteKeyMap at chunk 3 of 7: the device refused it (status 0xFE)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the profile keeps the assignment"), std::string::npos) << run.err;
    // Even a refused write ends configuration mode, and the fault does not outlast this command.
    EXPECT_FALSE(keyboard_->InConfiguration());
    // Written on the next try.
    EXPECT_EQ(Command({"keymap", "set", "A", "200005"}).status, 0);
}

TEST_F(KeyboardCommandsTest, SuccessfulVerbsSayOkInJson) {
    // --colour alone changes only the colour, and JSON echoes it as six lower-case hex digits.
    const Run set = Command({"light", "set", "--colour", "ff8000"}, true);
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.out.find("\"ok\" : true"), std::string::npos) << set.out;
    EXPECT_NE(set.out.find("\"colour\" : \"ff8000\""), std::string::npos) << set.out;
    // With no macro in the list, macros write still succeeds and reports 0 macros.
    const Run macros = Command({"macros", "write"}, true);
    ASSERT_EQ(macros.status, 0) << macros.err;
    EXPECT_NE(macros.out.find("\"macros\" : 0"), std::string::npos) << macros.out;
}

TEST_F(KeyboardCommandsTest, ProfileCommandsManageTheProfilesAndASwitchRewritesTheKeyboard) {
    ASSERT_EQ(Command({"profile", "add"}).status, 0);
    ASSERT_EQ(Command({"profile", "rename", "Game"}).status, 0);  // the new one is selected
    // The second profile lights in mode 9 and makes A a B.
    const std::string folder = UserDataDirectory("keyboard");
    Json::Value list = LoadJsonFile(folder + "ProfileList.ini");
    const std::string game = folder + list["profilelist"][1]["profileUUID"].asString() + ".Json";
    Json::Value file = LoadJsonFile(game);
    // Changed in the file directly, so only a profile switch can bring these values to the
    // keyboard.
    file["Device"][0]["LightInfo"]["SelectItem"] = 9;
    // KeyList entry 64 is key A, as the comment above says, and 0x200005 is the code that makes it
    // a B.
    file["Device"][0]["KeyList"][64]["Assignment"] = 0x200005;
    ASSERT_EQ(wirtejsonFile(game, file), 0);

    // The slot of A holds A's factory code until the switch.
    const std::vector<uint8_t> factory = keyboard_->KeyMapMemory();
    const std::vector<uint8_t> codeOfA{0x20, 0x00, 0x04};
    // The key map holds three bytes per key; A's slot is found by its code and must lie on a
    // three-byte boundary, not across two entries.
    const size_t slotOfA = static_cast<size_t>(std::search(factory.begin(), factory.end(), codeOfA.begin(), codeOfA.end()) - factory.begin());
    ASSERT_EQ(slotOfA % 3, 0u);

    // Profile names are matched without regard to case: "GAME" selects "Game".
    const Run selected = Command({"profile", "select", "GAME"});
    ASSERT_EQ(selected.status, 0) << selected.err;
    EXPECT_EQ(selected.out, "profile \"Game\" selected; the keyboard was written\n");
    // Parameter byte 1 is the light mode, now the 9 set in the file.
    EXPECT_EQ(keyboard_->ParameterMemory()[1], 9);
    const std::vector<uint8_t> keyMap = keyboard_->KeyMapMemory();
    // A's slot now holds 0x20 0x00 0x05, the assignment written into the file.
    EXPECT_EQ(std::vector<uint8_t>(keyMap.begin() + slotOfA, keyMap.begin() + slotOfA + 3), (std::vector<uint8_t>{0x20, 0x00, 0x05}));

    // The JSON list holds one object per profile in file order, with selected true only for the
    // current one.
    const Run listed = Command({"profile", "list"}, true);
    Json::Value parsed;
    std::istringstream stream(listed.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &parsed, nullptr)) << listed.out;
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[1]["name"], "Game");
    EXPECT_EQ(parsed[1]["selected"], true);
    EXPECT_EQ(parsed[0]["selected"], false);

    // Deleting the selected profile selects the one before it and writes that to the keyboard.
    const Run deleted = Command({"profile", "delete", "2"});
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_NE(deleted.out.find("the keyboard was written"), std::string::npos) << deleted.out;
    // The remaining profile's mode, not 9, was written to the keyboard.
    EXPECT_NE(keyboard_->ParameterMemory()[1], 9);
    // Refusing to delete the last profile gives status 1; an unknown profile name below is a wrong
    // call with status 2.
    EXPECT_EQ(Command({"profile", "delete", "1"}).status, 1) << "the last profile stays";
    EXPECT_EQ(Command({"profile", "select", "nosuch"}).status, 2);
}

TEST_F(KeyboardCommandsTest, ExportNeverReplacesAFileAndImportAddsUnderAFreeName) {
    const std::string target = (home_ / "exported.json").string();
    // export writes the selected profile to a path outside the data folder.
    ASSERT_EQ(Command({"profile", "export", target}).status, 0);
    const Run again = Command({"profile", "export", target});
    // A second export to the same path fails with status 1 rather than overwriting the file.
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("exists already; it was not replaced"), std::string::npos) << again.err;
    const Run imported = Command({"profile", "import", target});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The import takes the first free name built from its own: "profile1" is taken, so it becomes
    // "profile1(1)".
    EXPECT_EQ(imported.out, "profile \"profile1(1)\" imported\n");
}

TEST_F(KeyboardCommandsTest, ASwitchWithASilentKeyboardIsStillMadeAndSaysTheKeyboardWasNotWritten) {
    ASSERT_EQ(Command({"profile", "add"}).status, 0);
    // The keyboard goes silent after the second profile was added, so only the switch meets the
    // silence.
    keyboard_->InjectNoAnswer(1000);
    const Run selected = Command({"profile", "select", "1"});
    // Status 1 because the keyboard was not written, yet the selection is saved: profileselect is
    // 0, the index of "profile1".
    EXPECT_EQ(selected.status, 1);
    EXPECT_NE(selected.err.find("profile \"profile1\" selected; the keyboard was not written whole (the light record and the key map were not written: "), std::string::npos)
        << selected.err;
    EXPECT_EQ(LoadJsonFile(UserDataDirectory("keyboard") + "ProfileList.ini")["profileselect"].asInt(), 0);
}

// The key repeat options are left out: they would set the repeat of the desktop the tests run on.
TEST_F(KeyboardCommandsTest, SettingsSetStoresTheFlagsAndRateAndWritesThemInTheLightRecord) {
    // Polling rates run from 0 to 3, and the switches take on or off.
    const Run set = Command({"settings", "set", "--polling-rate", "2", "--win-lock", "on", "--key6", "on"});
    ASSERT_EQ(set.status, 0) << set.err;
    // The three settings land in parameter bytes 20 to 22 of the light record.
    const std::vector<uint8_t> parameters = keyboard_->ParameterMemory();
    EXPECT_EQ(parameters[20], 1);  // Key6Flag
    EXPECT_EQ(parameters[21], 1);  // WinFlag
    EXPECT_EQ(parameters[22], 2);  // PollingRate
    const Run get = Command({"settings", "get"}, true);
    EXPECT_NE(get.out.find("\"pollingRate\" : 2"), std::string::npos) << get.out;
    EXPECT_NE(get.out.find("\"winLock\" : true"), std::string::npos) << get.out;

    // Each wrong call gives status 2: a rate past 3, a switch value other than on or off, no
    // option at all, an option without its value, and a misspelt sub-verb.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"settings", "set", "--polling-rate", "4"}, {"settings", "set", "--win-lock", "yes"},
          {"settings", "set"}, {"settings", "set", "--key6"}, {"settings", "sett"}}) {
        EXPECT_EQ(Command(wrong).status, 2) << wrong.back();
    }
    // With the keyboard silent, set fails with status 1, but the profile keeps the new value.
    keyboard_->InjectNoAnswer(1000);
    const Run silent = Command({"settings", "set", "--wflag", "on"});
    EXPECT_EQ(silent.status, 1);
    EXPECT_NE(silent.err.find("(the profile keeps the new settings)"), std::string::npos) << silent.err;
}

// The version declared in CMakeLists.txt, which --version must print: the digits and dots after
// the marker, or "?" when the marker is missing, so that the expectation fails visibly.
std::string ProjectVersion() {
    std::ifstream file(testing::SourceTree() / "CMakeLists.txt");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string marker = "project(velnor7 VERSION ";
    const size_t start = text.find(marker);
    if (start == std::string::npos) return "?";
    const size_t from = start + marker.size();
    // find_first_not_of returns npos at the end of the text, and substr then takes the rest.
    return text.substr(from, text.find_first_not_of("0123456789.", from) - from);
}

TEST_F(KeyboardCommandsTest, HelpAndVersionGoToStdoutWithStatus0) {
    // Every text in shown must appear on stdout and none in notShown may; an empty notShown checks
    // nothing.
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> shown;
        std::vector<std::string> notShown;
    } cases[] = {
        {{"-h"}, {"commands:", "  keymap get", "  -h, --help", "orange ff8000"}, {}},
        {{"help", "--simulate"}, {"commands:", "  help [COMMAND]"}, {}},
        {{"help", "light"}, {"light set [--mode N]", "--no-multicolour", "    1  Wave", "   23  Lights off", "pink ff4080"},
         {"keymap", "Light preset"}},
        {{"light", "set", "--mode", "99", "--help"}, {"light get", "    5  Static"}, {"settings"}},
        {{"settings", "-h"}, {"settings set [--polling-rate 0-3]"}, {"light set"}},
        {{"help", "update"}, {"update check", "update download TARGET DIR", "VELNOR7_UPDATE_URL"}, {"settings"}},
        {{"--version", "light"}, {"velnor7ctl " + ProjectVersion() + "\n"}, {"usage"}},
    };
    // Every help form succeeds with status 0 and empty stderr whatever surrounds it: --help after
    // an invalid mode still shows the light help, and --version after a verb prints only the
    // version.
    for (const auto& c : cases) {
        // Named by the first two words, so a failure shows which case it was.
        SCOPED_TRACE(c.words.front() + (c.words.size() > 1 ? " " + c.words[1] : ""));
        const Run run = Cli(c.words);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        for (const std::string& text : c.shown) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
        for (const std::string& text : c.notShown) EXPECT_EQ(run.out.find(text), std::string::npos) << text;
    }
    // Checked after all the cases: none of them sent a request.
    EXPECT_TRUE(keyboard_->ReceivedRequests().empty()) << "help never talks to the keyboard";
}

TEST_F(KeyboardCommandsTest, WrongCallsGiveAReasonThenTheUsageOnStderr) {
    // The reason is searched for in stderr; some cases include the start of the usage that follows
    // it.
    const struct {
        std::vector<std::string> words;
        std::string reason;
    } cases[] = {
        {{"help", "nosuch"}, "no command is named 'nosuch'; the commands are list, info, light, keymap, macros, profile, settings, update, help"},
        {{"frobnicate"}, "unknown command 'frobnicate'; the commands are list, info,"},
        {{"light", "set", "--colour", "#ff80"}, "--colour takes RRGGBB, #RRGGBB or a colour name (such as ff8000, #ff8000 or orange), not '#ff80'"},
        {{"help", "light", "keymap"}, "'help' takes one command at most"},
        {{"info", "--bogus"}, "velnor7ctl: info takes --raw or nothing\n\nusage: velnor7ctl [--simulate] [--trace] [--json] info ...\n\n  info [--raw]"},
        {{"light", "dim"}, "velnor7ctl: light takes set, get, off or on\n\nusage: velnor7ctl [--simulate] [--trace] [--json] light ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front());
        const Run run = Cli(c.words);
        // Every wrong call gives kExitBadArguments and prints nothing on stdout.
        EXPECT_EQ(run.status, kExitBadArguments);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    // With --json the reason is JSON on stdout and stderr keeps to the one line.
    CliOptions options;
    options.command = "light";
    options.arguments = {"dim"};
    options.json = true;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommand(options, out, err), kExitBadArguments);
    // stderr holds the reason alone, as one line, with no usage after it.
    EXPECT_EQ(err.str(), "velnor7ctl: light takes set, get, off or on\n");
}

TEST_F(KeyboardCommandsTest, LightSetChangesOnlyWhatIsGivenOnKeyboardAndProfile) {
    // base sets every light option, so each case starts from the same record and profile.
    const std::vector<std::string> base{"light", "set", "--mode", "5", "--brightness", "3", "--speed", "1",
                                        "--direction", "1", "--colour", "123456", "--multicolour"};
    const struct {
        std::vector<std::string> options;
        std::set<size_t> recordBytes;  // index into LightRecord()
        std::set<std::string> profileKeys;
    } cases[] = {
        {{"--brightness", "2"}, {1}, {"Light"}},
        {{"--speed", "3"}, {2}, {"Speed"}},
        {{"--direction", "0"}, {3}, {"Fx"}},
        {{"--mode", "9"}, {0}, {"SelectItem"}},
        {{"--no-multicolour"}, {4}, {"MultiColor"}},
        {{"--colour", "Magenta"}, {5, 6, 7}, {"Red", "Green", "Blue"}},
        {{"--colour", "123456", "--multicolour"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.front());
        // Reset to base before each case, so changes from the previous case do not count.
        ASSERT_EQ(Command(base).status, 0);
        const std::vector<uint8_t> before = LightRecord();
        const Json::Value profileBefore = ProfileLight();
        std::vector<std::string> words{"light", "set"};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Run run = Command(words);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<uint8_t> after = LightRecord();
        // A byte must differ exactly when the case names it; LightRecord index i is parameter byte
        // i + 1, hence the message.
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(before[i] != after[i], c.recordBytes.count(i) == 1) << "byte " << i + 1;
        const Json::Value profileAfter = ProfileLight();
        // Every key of the profile's LightInfo is compared, so a change to any key that the case
        // does not name fails; the last case repeats base and must change nothing.
        for (const std::string& key : profileAfter.getMemberNames()) {
            EXPECT_EQ(profileBefore[key] != profileAfter[key], c.profileKeys.count(key) == 1) << key;
        }
    }
}

TEST_F(KeyboardCommandsTest, AModeTheKeyboardDoesNotRunIsRefusedBeforeAnythingIsWritten) {
    // A known state to compare against after the refusals.
    ASSERT_EQ(Command({"light", "set", "--mode", "5"}).status, 0);
    const std::vector<uint8_t> parameters = keyboard_->ParameterMemory();
    const Json::Value profile = ProfileLight();
    // 0 and 22 are hidden entries (presets of the program), 25 is past the list.
    for (const std::string mode : {"99", "0", "22", "25", "-1", "five", ""}) {
        SCOPED_TRACE(mode);
        // Cleared so that the empty check below covers only this refusal.
        keyboard_->ClearReceivedRequests();
        const Run run = Command({"light", "set", "--brightness", "1", "--mode", mode});
        EXPECT_EQ(run.status, kExitBadArguments);
        // Only the first line of stderr is the reason; the usage follows it.
        const std::string reason = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(reason.find("the keyboard has no light mode " + mode + "; its modes are 1 Wave, 2 Fine wave,"),
                  std::string::npos) << reason;
        // The list of modes skips 22, a hidden entry, between 21 and 23.
        EXPECT_NE(reason.find("21 Red show, 23 Lights off, 24 Palette flash"), std::string::npos) << reason;
        EXPECT_EQ(reason.find("Light preset"), std::string::npos) << reason;
        // The refusal comes during argument checking: no request at all reached the keyboard.
        EXPECT_TRUE(keyboard_->ReceivedRequests().empty());
    }
    EXPECT_EQ(keyboard_->ParameterMemory(), parameters);
    EXPECT_EQ(ProfileLight(), profile);

    // Both ends of the list and a mode in between are accepted and written to parameter byte 1.
    for (const uint8_t mode : {1, 20, 24}) {
        const Run run = Command({"light", "set", "--mode", std::to_string(mode)}, true);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(keyboard_->ParameterMemory()[1], mode);
    }
    // The confirmation names mode 23.
    EXPECT_NE(Command({"light", "set", "--mode", "23"}).out.find("mode 23 (Lights off)"), std::string::npos);
}

TEST(Colours, TheFormsAndNamesAreReadAndAnythingElseRefused) {
    const struct {
        const char* text;
        // Empty for text that must be refused.
        std::optional<Rgb> rgb;
    } cases[] = {
        {"ff8000", Rgb{0xff, 0x80, 0x00}}, {"#FF8000", Rgb{0xff, 0x80, 0x00}}, {"aBcDeF", Rgb{0xab, 0xcd, 0xef}},
        {"ff80", std::nullopt},            {"#ff80000", std::nullopt},          {"gg0000", std::nullopt},
        {"#", std::nullopt},               {"redd", std::nullopt},              {"0xff80", std::nullopt},
        {"+f8000", std::nullopt},          {"##ff8000", std::nullopt},          {"ff 800", std::nullopt},
    };
    // Six hex digits, with at most one leading '#' and in any case, are read; wrong lengths,
    // non-hex characters, a 0x prefix, a sign, a doubled '#' or spaces are refused.
    for (const auto& c : cases) EXPECT_EQ(ParseColour(c.text), c.rgb) << '"' << c.text << '"';
    std::set<std::string> names;
    for (const NamedColour& colour : ColourNames()) {
        // Names are matched regardless of case, so each is tried in upper case.
        std::string upper = colour.name;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(ParseColour(upper), colour.rgb) << upper;
        names.insert(colour.name);
    }
    // The common colour names must all be in the list.
    for (const char* name : {"black", "white", "red", "green", "blue", "yellow", "cyan", "magenta", "orange", "purple", "pink"}) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
}

TEST_F(KeyboardCommandsTest, LightingSwitchedOffStaysOffThroughLaterLightRecordWrites) {
    // light off sets parameter byte 15 to 1.
    ASSERT_EQ(Command({"light", "off"}).status, 0);
    EXPECT_EQ(keyboard_->ParameterMemory()[15], 1);
    // Later writes of the light record from light set and settings set keep byte 15 at 1, and the
    // profile keeps LedStaus at 1.
    ASSERT_EQ(Command({"light", "set", "--brightness", "2"}).status, 0);
    ASSERT_EQ(Command({"settings", "set", "--polling-rate", "1"}).status, 0);
    EXPECT_EQ(keyboard_->ParameterMemory()[15], 1);
    EXPECT_EQ(ProfileLight()["LedStaus"].asInt(), 1);
    // What the keyboard's switch says, in text and JSON.
    EXPECT_EQ(Command({"light", "get"}).out.rfind("lights off\n", 0), 0u);
    EXPECT_EQ(ParseJson(Command({"light", "get"}, true).out)["lights"], "off");
    // light on clears the flag, and the next write of the light record sends 0.
    ASSERT_EQ(Command({"light", "on"}).status, 0);
    ASSERT_EQ(Command({"light", "set", "--brightness", "3"}).status, 0);
    EXPECT_EQ(keyboard_->ParameterMemory()[15], 0);
    // rfind(text, 0) == 0 holds only when the output starts with text.
    EXPECT_EQ(Command({"light", "get"}).out.rfind("lights on\n", 0), 0u);
}

TEST_F(KeyboardCommandsTest, InfoDecodesTheBlockAndShowsTheRawBytesOnlyWhenAsked) {
    // Without --raw, the text shows the decoded model and firmware but no information line.
    const Run text = Command({"info"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("  model        VELNOR7 K5004\n  firmware     1.02\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("information"), std::string::npos);
    const Run raw = Command({"info", "--raw"});
    // --raw adds the block as hex bytes separated by spaces.
    EXPECT_NE(raw.out.find("  information  01 0a 08 00 7e 7e 10 00 56 45 4c 4e"), std::string::npos) << raw.out;

    const Run json = Command({"info"}, true);
    Json::Value parsed;
    std::istringstream stream(json.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &parsed, nullptr)) << json.out;
    EXPECT_EQ(parsed[0]["model"], "VELNOR7 K5004");
    EXPECT_EQ(parsed[0]["firmwareVersion"], "1.02");
    EXPECT_EQ(parsed[0]["keys"], 126);
    EXPECT_EQ(parsed[0]["macroCapacity"], 2048);
    // 34 bytes of two hex digits each, with a space between them: 34 * 3 - 1 = 101 characters.
    EXPECT_EQ(parsed[0]["info"].asString().size(), 34u * 3 - 1);
}

TEST(DeviceInformation, TheModelIsPrintableTextAndTheNumbersSitWhereTheKeyboardPutsThem) {
    // Builds a block with the model text from byte 8, the key count in byte 5, the unit count in
    // byte 6 and the firmware in bytes 32 and 33.
    const auto block = [](std::string_view model, uint8_t keys, uint8_t units, uint16_t firmware) {
        std::array<uint8_t, kDeviceInfoSize> bytes{};
        std::copy(model.begin(), model.end(), bytes.begin() + 8);
        bytes[5] = keys;
        bytes[6] = units;
        // Low byte first: 0x0102 is stored as 0x02 then 0x01.
        bytes[32] = static_cast<uint8_t>(firmware & 0xFF);
        bytes[33] = static_cast<uint8_t>(firmware >> 8);
        return bytes;
    };
    const struct {
        std::array<uint8_t, kDeviceInfoSize> bytes;
        std::string model;
        std::string firmware;
        unsigned keys;
        // 128 bytes per unit: 16 units give 2048, and 255 give 32640.
        unsigned macroBytes;
    } cases[] = {
        {block("K5004", 126, 16, 0x0102), "K5004", "1.02", 126, 2048},
        // Sixteen characters leave no room for a NUL; byte 24 lies past the name.
        {block("ABCDEFGHIJKLMNOPQ", 255, 255, 0x1234), "ABCDEFGHIJKLMNOP", "12.34", 255, 255 * 128},
        {block(std::string_view("X\0hidden", 8), 0, 0, 0), "X", "0.00", 0, 0},
        {block("\x1b[2J\x7f\xc3\xa9", 0, 0, 0), "\\x1b[2J\\x7f\\xc3\\xa9", "0.00", 0, 0},
    };
    // Firmware shows the high byte, a dot and the low byte, each as two hex digits, so 0x1234
    // gives "12.34". A NUL ends the model early, and control or non-ASCII bytes show as \xNN
    // escapes.
    for (const auto& c : cases) {
        const DeviceInformation decoded = DecodeDeviceInformation(c.bytes);
        EXPECT_EQ(decoded.model, c.model);
        EXPECT_EQ(FirmwareVersionText(decoded.firmwareVersion), c.firmware);
        EXPECT_EQ(decoded.keys, c.keys);
        EXPECT_EQ(decoded.macroBytes, c.macroBytes);
    }
}


// The macro list from the command line, as the window's macro tab keeps it: a macro deleted
// takes the keys that played it back to their default, and keys of later macros follow.
TEST_F(KeyboardCommandsTest, MacrosAreListedShownRenamedExportedImportedAndDeletedWithTheirKeys) {
    // Macro 0 is "Reload" and macro 1 is "Build"; a name differing only in case is refused with
    // kExitFailed.
    ASSERT_EQ(Cli({"macros", "add", "Reload"}).status, 0);
    ASSERT_EQ(Cli({"macros", "add", "Build"}).status, 0);
    EXPECT_EQ(Cli({"macros", "add", "BUILD"}).status, kExitFailed) << "names differ in more than letter case";
    {
        MacroLibrary library(UserDataDirectory("keyboard"));
        library.LoadList();
        // Macro 1 ("Build") gets a modifier down, a key down and a mouse button up, each with its
        // delay.
        ASSERT_EQ(library.SaveMacroEvents(1, {MacroEvent{kMacroModifierKey, "down", 0x01, 20},
                                              MacroEvent{kMacroKey, "down", 0x04, 30},
                                              MacroEvent{kMacroMouseButton, "up", 0x02, 0}}),
                  MacroStatus::Ok);
    }
    // Macro names are looked up without regard to case.
    const Run shown = Cli({"macros", "show", "build"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, "LCtrl down  20 ms\nA down  30 ms\nright button up  0 ms\n");
    const Json::Value list = ParseJson(Cli({"--json", "macros", "list"}).out);
    ASSERT_EQ(list["macros"].size(), 2u);
    EXPECT_EQ(list["macros"][1]["name"].asString(), "Build");
    EXPECT_EQ(list["macros"][1]["events"].asInt(), 3);

    const std::string copy = (home_ / "build.mac").string();
    // The copy is imported after the rename, so the list holds Reload, Craft and Build, the import
    // being macro 2.
    ASSERT_EQ(Cli({"macros", "export", "Build", copy}).status, 0);
    ASSERT_EQ(Cli({"macros", "rename", "Build", "Craft"}).status, 0);
    ASSERT_EQ(Cli({"macros", "import", copy}).status, 0);
    EXPECT_NE(Cli({"macros", "list"}).out.find("2  "), std::string::npos) << "the import is macro 2";

    // Key A plays macro 0, key B macro 2; the keyboard is attached.
    ASSERT_EQ(Cli({"keymap", "set", "A", "700001"}).status, 0);
    ASSERT_EQ(Cli({"keymap", "set", "B", "710203"}).status, 0);
    // Deleting a macro that a key plays needs --force; without it the command fails and all three
    // macros stay.
    const Run refused = Cli({"macros", "delete", "reload"});
    EXPECT_EQ(refused.status, kExitFailed);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(ParseJson(Cli({"--json", "macros", "list"}).out)["macros"].size(), 3u) << "nothing was deleted";

    // With --force, A returns to its default and B's macro number drops from 2 to 1, the middle
    // byte of its code.
    const Run deleted = Cli({"macros", "delete", "reload", "--force"});
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_NE(deleted.out.find("macro 'Reload' deleted"), std::string::npos) << deleted.out;
    EXPECT_NE(deleted.out.find("written to the keyboard"), std::string::npos) << deleted.out;
    // The current profile's keys, as the file has them.
    CKeyboardProfiledata profile;
    const std::string folder = UserDataDirectory("keyboard");
    // Loads the selected profile's file, to see the keys as they are stored rather than as a
    // command prints them.
    ASSERT_TRUE(profile.SetProfileFile(folder, CProfileList(folder, DefaultDataDirectory() + "keyboard.Json").CurrentUuid()));
    profile.Load(profile.GetPath());
    const std::vector<KeyListEntry> keys = profile.ReadKeyList();
    // Finds a key by name; a missing name records a failure and returns an empty entry, so the
    // checks below fail instead of reading past the list.
    const auto keyNamed = [&](std::string_view id) {
        for (int k = 0; k < kKeyCount; ++k) {
            if (KeyName(k) == id) return keys[static_cast<size_t>(k)];
        }
        ADD_FAILURE() << "no key " << id;
        return KeyListEntry{};
    };
    EXPECT_EQ(keyNamed("keyboard_key_A").current, keyNamed("keyboard_key_A").defaults) << "back to its default";
    EXPECT_EQ(keyNamed("keyboard_key_B").current.code, (KeyCode{0x71, 0x01, 0x03})) << "its macro is number 1 now";
    // Deleting an unknown macro fails.
    EXPECT_EQ(Cli({"macros", "delete", "nosuch"}).status, kExitFailed);
}

// Keys of every profile, and what the files say, for the tests of macros that several profiles use.
class ProfilesAndMacrosTest : public KeyboardCommandsTest {
protected:
    std::string Folder() const { return UserDataDirectory("keyboard"); }
    std::string ProfileFile(int index) const {
        // ProfileList.ini is read anew on every call, so indices follow profiles added during the
        // test.
        const Json::Value list = LoadJsonFile(Folder() + "ProfileList.ini");
        return Folder() + list["profilelist"][index]["profileUUID"].asString() + ".Json";
    }
    // The assignment of key `key` (its index in the key list) in profile `index`'s file.
    int Assignment(int index, int key) const {
        // Reads and edits go straight to the files, bypassing the commands, so state is set up
        // without touching the keyboard.
        return LoadJsonFile(ProfileFile(index))["Device"][0]["KeyList"][key]["Assignment"].asInt();
    }
    void Assign(int index, int key, int assignment) const {
        Json::Value file = LoadJsonFile(ProfileFile(index));
        file["Device"][0]["KeyList"][key]["Assignment"] = assignment;
        ASSERT_EQ(wirtejsonFile(ProfileFile(index), file), 0);
    }
    // Every file of the folder with its bytes: what "nothing changed" means.
    std::map<std::string, std::string> FolderFiles() const {
        // Keyed by file name with the full contents, so comparing two maps catches any file added,
        // removed or changed.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
        return files;
    }
};

TEST_F(ProfilesAndMacrosTest, DeletingAMacroMovesTheKeysOfEveryProfileNotOnlyTheCurrentOne) {
    // m1 to m4 are macros 0 to 3.
    for (const char* name : {"m1", "m2", "m3", "m4"}) ASSERT_EQ(Cli({"macros", "add", name}).status, 0);
    ASSERT_EQ(Cli({"profile", "add"}).status, 0);
    ASSERT_EQ(Cli({"profile", "add"}).status, 0);
    // Profile 1 is current again, while profiles 2 and 3 exist only as files.
    ASSERT_EQ(Cli({"profile", "select", "1"}).status, 0);
    // Profile 1 (current): key 10 plays m2. Profile 2: keys 10, 11, 12 play m1, m2 and m4 (repeated).
    // Profile 3 plays no macro.
    Assign(0, 10, 0x700100);
    Assign(1, 10, 0x700000);
    Assign(1, 11, 0x700100);
    // The middle byte 03 is m4's number, and the last byte is its repeat count.
    Assign(1, 12, 0x710305);
    // Profile 3's key 10 is kept, to check that a profile playing no macro is left alone.
    const int untouched = Assignment(2, 10);

    // Refused without --force; the message counts the keys of each profile that play m1, including
    // profiles that are not current.
    const Run refused = Cli({"macros", "delete", "m1"});
    EXPECT_EQ(refused.status, kExitFailed);
    EXPECT_NE(refused.err.find("1 key(s) of \"profile2\" play 'm1'"), std::string::npos) << refused.err;

    const Run deleted = Cli({"macros", "delete", "m1", "--force"});
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    // Every macro after m1 moves down by one: 0x700100 becomes 0x700000, and 0x710305 becomes
    // 0x710205 with its repeat byte kept.
    EXPECT_EQ(Assignment(0, 10), 0x700000) << "m2 is macro 0 now";
    EXPECT_EQ(Assignment(1, 10), LoadJsonFile(ProfileFile(1))["Device"][0]["KeyList"][10]["DefaultAssignment"].asInt())
        << "the key of the deleted macro takes its default";
    EXPECT_EQ(Assignment(1, 11), 0x700000);
    EXPECT_EQ(Assignment(1, 12), 0x710205) << "m4 is macro 2 now, still repeated 5 times";
    EXPECT_EQ(Assignment(2, 10), untouched);
    EXPECT_NE(deleted.out.find("the keys of profile \"profile2\" follow the macro list"), std::string::npos) << deleted.out;
    // Profile 3 had nothing to change and is not mentioned.
    EXPECT_EQ(deleted.out.find("profile3"), std::string::npos) << deleted.out;
}

// Another program (flock(1) here, the window in real life) owns the keyboard: a verb that would end
// in writing it changes no file, and says so.
TEST_F(ProfilesAndMacrosTest, VerbsThatWriteTheKeyboardChangeNothingWhileAnotherProgramOwnsIt) {
    // The emulator keeps its state in this file, and the lock file next to it is what the other
    // program holds.
    const std::string state = (home_ / "keyboard-state.json").string();
    bus_->Unplug(busNumber_);
    // A fresh emulator on that state file is plugged in place of the default one.
    keyboard_ = std::make_shared<KeyboardEmulator>(state);
    busNumber_ = bus_->Plug(keyboard_);
    // Profiles and macros are set up so that each verb below would end by writing the keyboard.
    ASSERT_EQ(Cli({"macros", "add", "m1"}).status, 0);
    ASSERT_EQ(Cli({"profile", "add"}).status, 0);
    Assign(1, 10, 0x700000);
    const std::map<std::string, std::string> before = FolderFiles();

    // Another process holds the lock while the verbs run; Pid gives the number the message must
    // name.
    testing::OtherProgramsLock other(state + ".lock");
    ASSERT_TRUE(other.Held());
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"profile", "select", "1"}, {"profile", "delete", "2"}, {"profile", "reset"}, {"macros", "delete", "m1", "--force"}}) {
        const Run run = Cli(words);
        SCOPED_TRACE(words[0] + " " + words[1]);
        // Each verb fails with kExitFailed, names the owning program and its pid, and leaves every
        // file in the folder as it was.
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.err, "velnor7ctl: the keyboard is in use by flock, pid " + std::to_string(other.Pid()) +
                               "; nothing was done\n");
        EXPECT_TRUE(FolderFiles() == before) << "nothing changed";
    }
    // No request reached the keyboard while another program owned it.
    EXPECT_EQ(keyboard_->ReceivedRequests().size(), 0u);

    other.Release();
    // After the release the same verb succeeds, so the refusals came from the lock alone.
    ASSERT_EQ(Cli({"profile", "select", "1"}).status, 0);
    // Deleting a profile the keyboard does not have writes nothing to it.
    EXPECT_EQ(Cli({"profile", "delete", "2"}).status, 0);
}

TEST_F(ProfilesAndMacrosTest, AnImportThatIsNoMacroFileIsRefusedWithAReasonAndAddsNothing) {
    // Each file is wrong in its own way: empty, 3 MiB of one byte, not JSON, JSON of the wrong
    // shape, no event list, and an event list with a non-object entry.
    const std::map<std::string, std::string> files = {
        {"empty.mac", ""},
        {"garbage.mac", std::string(3 << 20, '\x9c')},
        {"text.mac", "not json at all"},
        {"array.mac", "[1, 2, 3]"},
        {"noevents.mac", R"({"MacroName": "x"})"},
        {"badevent.mac", R"({"Events": [{"Type": 10, "Action": "down"}, 7]})"},
    };
    // The second element, 7, is event 2, counted from 1.
    const std::map<std::string, std::string> reasons = {
        {"empty.mac", "the file is empty"},
        {"garbage.mac", "far larger than a macro file"},
        {"text.mac", "the file is not JSON"},
        {"array.mac", "no list of macro events"},
        {"noevents.mac", "no list of macro events"},
        {"badevent.mac", "event 2 of the file is not a macro event"},
    };
    const std::map<std::string, std::string> before = FolderFiles();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = (home_ / name).string();
        // Written in home_, outside the data folder, so the test files do not show up in
        // FolderFiles.
        std::ofstream(path, std::ios::binary) << bytes;
        const Run run = Cli({"macros", "import", path});
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_NE(run.err.find(reasons.at(name)), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was imported"), std::string::npos) << run.err;
    }
    // No refused import changed any file.
    EXPECT_TRUE(FolderFiles() == before) << "nothing changed";
    const std::string good = (home_ / "good.mac").string();
    // A Delay given as the string "5" is still accepted.
    std::ofstream(good) << R"({"Events": [{"Type": 10, "Action": "down", "Button": 4, "Delay": "5"}]})";
    EXPECT_EQ(Cli({"macros", "import", good}).status, 0);
}

// A fault at any request of a profile switch: the keyboard is marked out of step, the message says
// what was and was not written, and the next command that uses the keyboard writes it whole.
TEST_F(ProfilesAndMacrosTest, ASwitchCutAtAnyRequestIsFinishedWholeByTheNextUse) {
    ASSERT_EQ(Cli({"macros", "add", "m1"}).status, 0);
    {
        MacroLibrary library(Folder());
        library.LoadList();
        ASSERT_EQ(library.SaveMacroEvents(0, {MacroEvent{kMacroKey, "down", 4, 10}, MacroEvent{kMacroKey, "up", 4, 0}}),
                  MacroStatus::Ok);
    }
    ASSERT_EQ(Cli({"profile", "add"}).status, 0);
    // The two profiles differ in key 64, which plays m1 in profile 2, and in light mode.
    Assign(1, 64, 0x700000);
    Json::Value second = LoadJsonFile(ProfileFile(1));
    second["Device"][0]["LightInfo"]["SelectItem"] = 9;
    ASSERT_EQ(wirtejsonFile(ProfileFile(1), second), 0);

    // What the keyboard holds after a switch that nothing disturbed, and how many requests it takes.
    ASSERT_EQ(Cli({"profile", "select", "1"}).status, 0);
    // Only the requests of the switch to profile 2 are counted.
    keyboard_->ClearReceivedRequests();
    ASSERT_EQ(Cli({"profile", "select", "2"}).status, 0);
    const size_t requests = keyboard_->ReceivedRequests().size();
    const auto memories = [&] {
        return std::make_tuple(keyboard_->ParameterMemory(), keyboard_->KeyMapMemory(), keyboard_->MacroMemory());
    };
    const auto switched = memories();
    // More than ten requests, so the loop below places a fault at many points.
    ASSERT_GT(requests, 10u);

    bool toldInPart = false;
    // Round n refuses the n-th request of the switch, so every request from the first to the last
    // is tried in turn.
    for (size_t fault = 1; fault <= requests; ++fault) {
        SCOPED_TRACE("refused at request " + std::to_string(fault));
        // Back to profile 1 without faults, so each round starts from the same keyboard.
        ASSERT_EQ(Cli({"profile", "select", "1"}).status, 0);
        keyboard_->InjectStatus(0xFE, static_cast<int>(fault));
        const Run cut = Cli({"profile", "select", "2"});
        // Faults are cleared before the next command, so only the switch is disturbed.
        keyboard_->ClearFaults();
        if (cut.status == kExitOk) {
            // A refused EndConfig is asked once more, and then taken.
            EXPECT_TRUE(memories() == switched);
            continue;
        }
        // Otherwise the switch fails with kExitFailed, says the keyboard was not written whole,
        // and leaves the out-of-step marker file.
        EXPECT_EQ(cut.status, kExitFailed);
        EXPECT_NE(cut.err.find("the keyboard was not written whole ("), std::string::npos) << cut.err;
        toldInPart = toldInPart || cut.err.find("only in part") != std::string::npos;
        EXPECT_TRUE(std::filesystem::exists(Folder() + kOutOfStepFileName));

        // The next command that uses the keyboard, here light get, writes the profile whole and
        // removes the marker.
        const Run next = Cli({"light", "get"});
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_FALSE(std::filesystem::exists(Folder() + kOutOfStepFileName));
        EXPECT_TRUE(memories() == switched) << "the keyboard holds what the profile says";
    }
    // In at least one round the fault fell between the chunks of a write.
    EXPECT_TRUE(toldInPart) << "a write stopped between its chunks says so";
}

TEST_F(ProfilesAndMacrosTest, NamesNoListCanShowAndMacrosThatDoNotExistAreWrongCallsThatChangeNothing) {
    ASSERT_EQ(Cli({"profile", "list"}).status, 0);
    ASSERT_EQ(Cli({"macros", "add", "m1"}).status, 0);
    // Copies of profile 1, one with an empty name and one with a name of two lines.
    const std::string nameless = (home_ / "nameless.json").string();
    const std::string twoLines = (home_ / "twolines.json").string();
    {
        Json::Value profile = LoadJsonFile(ProfileFile(0));
        profile["profilename"] = "";
        ASSERT_EQ(wirtejsonFile(nameless, profile), 0);
        profile["profilename"] = "first\nsecond";
        ASSERT_EQ(wirtejsonFile(twoLines, profile), 0);
    }
    // The folder's files before any refused call.
    const std::map<std::string, std::string> before = FolderFiles();
    const struct {
        std::vector<std::string> words;
        const char* reason;
    } refused[] = {
        {{"profile", "import", nameless}, "has no name; it was not imported"},
        {{"profile", "import", twoLines}, "has a name of several lines"},
        {{"profile", "rename", "first\nsecond"}, "A profile name is one line of text"},
        {{"profile", "rename", ""}, "A profile needs a name"},
        {{"macros", "add", ""}, "a macro needs a name, on one line"},
        {{"macros", "add", "first\nsecond"}, "a macro needs a name, on one line"},
        {{"macros", "rename", "m1", "a\tb"}, "a macro needs a name, on one line"},
        {{"keymap", "set", "A", "700300"}, "there is no macro 3: the keyboard's list has 1"},
        {{"keymap", "set", "A", "710100"}, "there is no macro 1"},
    };
    // Each refusal is a wrong call with status kExitBadArguments and leaves every file as it was.
    for (const auto& call : refused) {
        SCOPED_TRACE(call.words[0] + " " + call.words[1]);
        const Run run = Cli(call.words);
        EXPECT_EQ(run.status, kExitBadArguments);
        EXPECT_NE(run.err.find(call.reason), std::string::npos) << run.err;
        EXPECT_TRUE(FolderFiles() == before) << "nothing changed";
    }
    // With one macro in the list, macro 0 is accepted.
    EXPECT_EQ(Cli({"keymap", "set", "A", "700000"}).status, 0);
}

}  // namespace
}  // namespace velnor7
