/*
 * Tests the velnor7ctl update verbs end to end, with the simulated keyboard attached. The fixture
 * starts a loopback HTTP server. Its POST /updates handler records every request body and replies
 * with the JSON stored for that request's app_key, or "{}" when none is stored. Its GET
 * /files/<name> handler serves the text "installer <name>". Each test primes replies with Answer
 * or OfferKeyboardFirmware, runs Cli, then checks the exit status, the stdout and stderr text, the
 * recorded bodies and the scratch folder. Server threads and the test thread share the reply map
 * and body list, so every access takes the same mutex.
 */
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/VerbOutcome.h"
#include "sim/KeyboardEmulator.h"
#include "update/UpdateClient.h"

#include "LoopbackServer.h"
#include "support/TestFolder.h"
#include "SilentServer.h"
#include "support/CliRun.h"
#include "support/SimulatedKeyboard.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace velnor7 {
namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string because
// the stream iterators hit end at once.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// velnor7ctl with the simulated keyboard plugged in, asking an update service on the loopback
// interface (VELNOR7_UPDATE_URL) that answers each target by the key it is sent.
class UpdateCommandsTest : public testing::SimulatedKeyboardTest {
protected:
    // Routes must be registered before Start. The environment variable can only be set once the
    // server is up, because its URL is known only then.
    void SetUp() override {
        SimulatedKeyboardTest::SetUp();
        server_.Routes().Post("/updates", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            bodies_.push_back(request.body);
            const std::string key = request.get_param_value("app_key");
            // count() is checked before operator[] so an unknown key never inserts an empty reply
            // into the map.
            response.set_content(replies_.count(key) != 0 ? replies_[key] : "{}", "application/json");
        });
        // The captured path segment becomes the body, so GET /files/ZK7_103.bin returns "installer
        // ZK7_103.bin", which lets tests tell which name was fetched.
        server_.Routes().Get(R"(/files/(.*))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("installer " + request.matches[1].str(), "application/octet-stream");
        });
        server_.Start();
        ::setenv("VELNOR7_UPDATE_URL", server_.Url().c_str(), 1);
    }
    // Undoes SetUp in reverse, so no later test in the process inherits a URL that points at a
    // stopped server.
    void TearDown() override {
        ::unsetenv("VELNOR7_UPDATE_URL");
        server_.Stop();
        SimulatedKeyboardTest::TearDown();
    }

    void Answer(const std::string& key, const std::string& reply) {
        std::lock_guard lock(mutex_);
        replies_[key] = reply;
    }
    // Returns a copy taken under the lock, so callers can inspect it while handler threads keep
    // appending.
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    // The keyboard's firmware is offered as /files/<name>.
    void OfferKeyboardFirmware(const std::string& name) {
        // The name goes into the URL unescaped, so tests can pass percent escapes, queries or
        // fragments exactly as the service would send them.
        const std::string url = server_.Url("files/" + name);
        Answer("ZELVA_1_ZK7_ZK7_1", R"({"name": "ZK7", "version": "103", "path": ")" + url + "\"}");
    }

    using Run = testing::CliRun;
    Run Cli(const std::vector<std::string>& words) const { return testing::RunCli(words); }
    std::vector<std::string> FolderContents() const {
        std::vector<std::string> names;
        // directory_iterator gives no fixed order, so the names are sorted to make vector
        // comparisons stable.
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::LoopbackServer server_;
    std::mutex mutex_;
    std::map<std::string, std::string> replies_;
    std::vector<std::string> bodies_;
    testing::TestFolder scratch_{"update-cli"};
    // This relies on scratch_ being declared above, since members are initialised in declaration
    // order.
    const std::filesystem::path folder_ = scratch_.Path();
};

// Check posts one request per target in the order ZM7, ZK7, ZP7, AP. Targets with no device
// attached are sent as app_key=NULL&version=0 and receive "{}".
TEST_F(UpdateCommandsTest, CheckAsksForEveryTargetWithTheAttachedKeyboardsAndTheProgramsVersions) {
    OfferKeyboardFirmware("ZK7_103.bin");
    Answer("ZELVA_0_ALL_ZM7,ZK7,ZP7,ZH7_1", R"({"version": "10002", "version_name": "1000.2"})");
    const Run run = Cli({"--simulate", "update", "check", "--json"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    Json::Value parsed;
    std::istringstream stream(run.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &parsed, nullptr)) << run.out;
    ASSERT_EQ(parsed.size(), 4u) << run.out;

    // Row order must match the JSON array order. An empty "{}" reply still counts as up to date,
    // with "V" as the offered version.
    const struct {
        const char* name;
        Json::Value current;
        const char* status;
        Json::Value offered;
    } expected[] = {
        {"ZM7", Json::Value(), "up to date", "V"},  // no mouse attached: asked as "NULL", answered "{}"
        {"ZK7", "V" + std::string("0102"), "update available", "V103"},
        {"ZP7", Json::Value(), "up to date", "V"},
        {"AP", "V" + std::to_string(ApplicationVersion()), "up to date", "1000.2"},
    };
    for (Json::ArrayIndex i = 0; i < parsed.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(parsed[i]["name"], expected[i].name);
        EXPECT_EQ(parsed[i]["current"], expected[i].current);
        EXPECT_EQ(parsed[i]["status"], expected[i].status);
        EXPECT_EQ(parsed[i]["offered"], expected[i].offered);
    }
    // The offered installer's absolute URL is echoed back unchanged in the JSON.
    EXPECT_EQ(parsed[1]["path"], server_.Url("files/ZK7_103.bin"));

    // The request bodies below hard-code this value: firmware 0x0102 is sent as version=102 and
    // shown as V0102.
    ASSERT_EQ(KeyboardEmulator::kFirmwareVersion, 0x0102);
    const std::vector<std::string> bodies = Bodies();
    // Each body ends in a NUL byte, so the literals carry explicit lengths. For example,
    // "app_key=NULL&version=0" is 22 characters plus the NUL, giving 23. Without the length, the
    // constructor would stop at the NUL.
    EXPECT_EQ(bodies, (std::vector<std::string>{std::string("app_key=NULL&version=0\0", 23),
                                                std::string("app_key=ZELVA_1_ZK7_ZK7_1&version=102\0", 38),
                                                std::string("app_key=NULL&version=0\0", 23),
                                                "app_key=ZELVA_0_ALL_ZM7,ZK7,ZP7,ZH7_1&version=" +
                                                    std::to_string(ApplicationVersion()) + '\0'}));

    // Without --json, check prints fixed-width columns, so the expected lines include the padding
    // spaces.
    const Run text = Cli({"--simulate", "update", "check"});
    ASSERT_EQ(text.status, kExitOk) << text.err;
    EXPECT_NE(text.out.find("ZK7   installed V0102     offered V103      update available\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("ZM7   installed unknown   offered V         up to date\n"), std::string::npos) << text.out;
}

TEST_F(UpdateCommandsTest, AServiceThatCannotBeReachedFailsTheCheckNamingItsAddress) {
    // The error message must quote the address exactly as configured, trailing slash included.
    const std::string closed = "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/";
    ::setenv("VELNOR7_UPDATE_URL", closed.c_str(), 1);
    const Run run = Cli({"--simulate", "update", "check"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velnor7ctl: the update service at " + closed + " cannot be reached\n");
    // --json placed before the verb still applies. A failure is reported on stdout as a JSON
    // object with "ok" false.
    const Run json = Cli({"--simulate", "--json", "update", "check"});
    EXPECT_EQ(json.status, kExitFailed);
    EXPECT_NE(json.out.find("\"ok\" : false"), std::string::npos) << json.out;
}

// The target is matched regardless of case ("zk7", then "ZK7"). A second download moves the
// existing file to .old and reports where it went.
TEST_F(UpdateCommandsTest, DownloadSavesTheNewerInstallerUnderItsNameAndKeepsAnEarlierFile) {
    OfferKeyboardFirmware("ZK7_103.bin");
    const Run first = Cli({"--simulate", "update", "download", "zk7", folder_.string()});
    ASSERT_EQ(first.status, kExitOk) << first.err;
    const std::filesystem::path file = folder_ / "ZK7_103.bin";
    EXPECT_EQ(first.out, file.string() + "\n");
    EXPECT_EQ(FileText(file), "installer ZK7_103.bin");

    // The file's contents are changed so the test can tell which copy ends up under which name.
    std::ofstream(file) << "edited by hand";
    const Run second = Cli({"--simulate", "update", "download", "ZK7", folder_.string()});
    ASSERT_EQ(second.status, kExitOk) << second.err;
    EXPECT_EQ(second.out, file.string() + "\nthe file that was there is kept as " + file.string() + ".old\n");
    EXPECT_EQ(FileText(file), "installer ZK7_103.bin");
    EXPECT_EQ(FileText(file.string() + ".old"), "edited by hand");
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"ZK7_103.bin", "ZK7_103.bin.old"}));
}

TEST_F(UpdateCommandsTest, DownloadRefusesAnInstallerNameThatIsNoPlainFileName) {
    // Each name is refused if it decodes to a path part, an empty or hidden name, a NUL, a space
    // or an invalid escape, and nothing may be written.
    for (const std::string name :
         {"..", "a%2Fb", "", ".profile", "a%2F..%2F..%2Fb", "setup%00.exe", "a b.bin", "%zz"}) {
        SCOPED_TRACE(name);
        OfferKeyboardFirmware(name);
        const Run run = Cli({"--simulate", "update", "download", "ZK7", folder_.string()});
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_NE(run.err.find("does not end in a plain file name"), std::string::npos) << run.err;
        EXPECT_TRUE(FolderContents().empty());
    }
    // Escapes of plain characters are plain.
    OfferKeyboardFirmware("ZK7%5F103.bin?from=mirror#top");
    const Run run = Cli({"--simulate", "update", "download", "ZK7", folder_.string()});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"ZK7_103.bin"});
}

TEST_F(UpdateCommandsTest, DownloadWithNothingNewerOrAWrongCallDownloadsNothing) {
    // The service offers "102", which equals the installed 0x0102, so nothing is newer.
    Answer("ZELVA_1_ZK7_ZK7_1", R"({"version": "102", "path": "/files/ZK7_102.bin"})");
    const struct {
        std::vector<std::string> words;
        int status;
        std::string reason;
    } cases[] = {
        {{"ZK7", folder_.string()}, kExitFailed,
         "ZK7 is up to date (V0102, the service offers V102); nothing was downloaded"},
        {{"ZX9", folder_.string()}, kExitBadArguments,
         "no update target is named 'ZX9'; the targets are ZM7, ZK7, ZP7, AP"},
        {{"ZK7", (folder_ / "missing").string()}, kExitFailed, "missing is not a folder"},
        {{"ZK7"}, kExitBadArguments, "update takes check, or download TARGET DIR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Every case shares the same verb prefix; only the arguments after "download" differ.
        std::vector<std::string> words{"--simulate", "update", "download"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const Run run = Cli(words);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // No case, whether a refusal or a usage error, may leave a file behind.
        EXPECT_TRUE(FolderContents().empty());
    }
}

TEST_F(UpdateCommandsTest, ACheckThatNoTargetAnsweredUsablyFails) {
    // Replies that are not JSON from all three keys mean no target gave a usable answer, and the
    // check fails naming the service.
    for (const char* key : {"NULL", "ZELVA_1_ZK7_ZK7_1", "ZELVA_0_ALL_ZM7,ZK7,ZP7,ZH7_1"}) Answer(key, "<html>busy</html>");
    const Run run = Cli({"--simulate", "update", "check"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.err, "velnor7ctl: the update service at " + server_.Url() + " gave no usable answer\n");
}

TEST_F(UpdateCommandsTest, TheServiceOfTheUsersSettingsIsAskedAsTheWindowAsksIt) {
    ::unsetenv("VELNOR7_UPDATE_URL");
    const std::filesystem::path config = folder_ / "config";
    std::filesystem::create_directories(config / "VELNOR7");
    std::ofstream(config / "VELNOR7" / "VELNOR7.conf") << "[General]\nUpdateUrl=" << server_.Url() << "\n";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    OfferKeyboardFirmware("ZK7_103.bin");
    const Run run = Cli({"--simulate", "update", "check"});
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // Four bodies show that every target was asked at the configured service.
    EXPECT_EQ(Bodies().size(), 4u);
}

TEST_F(UpdateCommandsTest, AnOldCopyTheUserHasIsNeverReplaced) {
    OfferKeyboardFirmware("ZK7_103.bin");
    const std::filesystem::path file = folder_ / "ZK7_103.bin";
    std::ofstream(file) << "the one there";
    std::ofstream(file.string() + ".old") << "the user's own old file";
    const Run run = Cli({"--simulate", "update", "download", "ZK7", folder_.string()});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, file.string() + "\nthe file that was there is kept as " + file.string() + ".old.2\n");
    EXPECT_EQ(FileText(file), "installer ZK7_103.bin");
    EXPECT_EQ(FileText(file.string() + ".old"), "the user's own old file");
    EXPECT_EQ(FileText(file.string() + ".old.2"), "the one there");
}

}  // namespace
}  // namespace velnor7
