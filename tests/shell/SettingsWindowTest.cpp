// The settings window against an update service on the loopback interface: what the check
// shows, a picked update downloaded with progress and its installer started, a failed download
// picked again, the window kept open while work runs, and the language and DPI rules.
#include "support/UiHarness.h"

#include "common/JsonFile.h"
#include "common/Paths.h"
#include "common/Trace.h"
#include "shell/ControlClasses.h"
#include "shell/SetWnd.h"
#include "shell/ShowMessage.h"
#include "shell/UpdateInfoListItemUI.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace velnor7 {
namespace {

using testing::WaitFor;
using Row = CUpdateInfoListItemUI;

// A service on 127.0.0.1 that answers queries by key and serves files.
class LoopbackService {
public:
    // Routes are registered, then a free loopback port is bound, and the server listens on its own
    // thread. The loop waits until the server is running, so Url() is usable and the first request
    // cannot arrive before the server listens.
    LoopbackService() {
        // A reply is chosen when the body starts with "app_key=", the key and "&". The "&" keeps
        // key "K" from matching a body that starts "app_key=K2&". Unknown keys get "{}".
        server_.Post("/updates", [this](const httplib::Request& request, httplib::Response& response) {
            // Handlers run on server threads while the test thread calls Answer and Serve, so both
            // maps are read under the mutex.
            std::lock_guard lock(mutex_);
            for (const auto& [key, reply] : replies_) {
                if (request.body.find("app_key=" + key + "&") == 0) {
                    response.set_content(reply, "application/json");
                    return;
                }
            }
            response.set_content("{}", "application/json");
        });
        // matches[1] is the file name captured after "/files/"; an unserved name gets 404.
        server_.Get("/files/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::string body;
            {
                std::lock_guard lock(mutex_);
                const auto found = files_.find(request.matches[1]);
                if (found == files_.end()) {
                    response.status = 404;
                    return;
                }
                // The body is copied under the lock and sent after it is released, so a stalled
                // send does not block Serve or Answer.
                body = found->second;
            }
            // A stalled file announces its full length but sends two bytes, then waits while
            // stall_ is set and the client is still connected. Returning false ends the provider
            // without the rest of the announced bytes.
            if (stall_) {
                // Sends a little, then nothing until the client goes away.
                response.set_content_provider(body.size(), "application/octet-stream",
                                              [this](size_t, size_t, httplib::DataSink& sink) {
                                                  sink.write("#!", 2);
                                                  while (stall_ && sink.is_writable()) {
                                                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                                  }
                                                  return false;
                                              });
                return;
            }
            response.set_content(body, "application/octet-stream");
        });
        // bind_to_any_port picks a free port, so concurrent runs do not collide.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stall_ is cleared first, so a provider loop still waiting ends, and stop() and join() can
    // return.
    ~LoopbackService() {
        stall_ = false;
        server_.stop();
        thread_.join();
    }
    // Ends with "/", so paths such as "files/name" are appended directly.
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void Answer(const std::string& key, const std::string& reply) {
        std::lock_guard lock(mutex_);
        replies_[key] = reply;
    }
    void Serve(const std::string& name, const std::string& body) {
        std::lock_guard lock(mutex_);
        files_[name] = body;
    }
    // Atomic because the test thread sets it while server threads read it in the provider loop.
    std::atomic<bool> stall_{false};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::string> replies_;
    std::map<std::string, std::string> files_;
};

// MakeTargetKey turns each row into the key that LoopbackService::Answer matches, so replies are
// routed per row.
const UpdateTargetRow kKeyboardRow{1, 1, 0x0102, "ZELVA", "ZK7", "ZK7", "ZK7", ""};
const UpdateTargetRow kApplicationRow{0, 1, 10002, "ZELVA", "ALL", "ZM7,ZK7,ZP7,ZH7", "AP", "V1000.02"};

class SettingsWindowTest : public ::testing::Test {
protected:
    // The temporary folder is static, so it lives for the whole suite. The XDG variables send Qt's
    // config, data and cache locations into it. English is loaded, so tests compare English texts,
    // and the control classes are registered before any window is created.
    static void SetUpTestSuite() {
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
        ui::CResourceManager::Instance().SetSkinPath(testing::SourceSkinPath());
        ui::CResourceManager::Instance().LoadLanguage("lang/en.xml");
        ui::CResourceManager::Instance().SetLanguage("en");
        RegisterControlClasses();
    }
    void SetUp() override {
        // Every message is recorded and confirmed, so a test can check that none was shown or what
        // one said.
        SetMessageAnswerer([this](const QString&, const QString& text, int) {
            told_ << text;
            return CMsgWnd::kConfirmed;
        });
    }
    void TearDown() override {
        // Workers are stopped before the window is destroyed.
        if (window_) window_->StopThreads();
        window_.reset();
        SetMessageAnswerer({});
    }

    // Opens the window on `targets`, asking `url`; installers are recorded, not run.
    void Open(std::vector<UpdateTargetRow> targets, const std::string& url) {
        // Assigning destroys any earlier window; the first test calls StopThreads before opening a
        // second one.
        window_ = std::make_unique<CSetWnd>();
        ASSERT_TRUE(window_->Create(nullptr, "SetWnd"));
        window_->SetDpi(96);
        window_->SetServiceUrl(url);
        window_->SetUpdateTargets(std::move(targets));
        // The installer is only recorded. Its end callback is kept, and the test decides the
        // outcome by calling ended_.
        window_->SetInstallerStarter([this](const QString& file, const QString&, std::function<void(bool)> ended) {
            started_ << file;
            ended_ = std::move(ended);
            return InstallerLaunch{InstallerStart::Running, {}};
        });
        window_->ShowWindow(true);
    }
    // Any state but kChecking means the check has ended, whatever its result.
    bool CheckDone() { return window_->GetWindowState() != CSetWnd::kChecking; }
    ui::CControlUI* Control(const QString& name) { return window_->FindControl(name); }

    std::unique_ptr<CSetWnd> window_;
    QStringList told_;
    QStringList started_;
    std::function<void(bool)> ended_;
};

TEST_F(SettingsWindowTest, WithoutTargetsOrWithoutAServiceTheCheckSaysTheServiceCannotBeReached) {
    // Nothing in this test listens on port 1, and with no targets the check ends unreachable.
    Open({}, "http://127.0.0.1:1/");
    ASSERT_TRUE(WaitFor([&] { return CheckDone(); }));
    EXPECT_EQ(window_->GetWindowState(), CSetWnd::kUnreachable);
    // The first window's threads are stopped before Open replaces it.
    window_->StopThreads();

    // Nothing answers: the rows keep what was known before, the program's own version text.
    Open({kKeyboardRow, kApplicationRow}, "http://127.0.0.1:1/");
    // The rows exist before the check ends; the check is waited on separately.
    ASSERT_TRUE(WaitFor([&] { return window_->RowCount() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return CheckDone(); }));
    EXPECT_EQ(window_->GetWindowState(), CSetWnd::kUnreachable);
    EXPECT_EQ(window_->Row(0)->GetOldVersion(), "V0102");
    EXPECT_EQ(window_->Row(1)->GetOldVersion(), "V" + Control("app_version")->GetText()) << "as the window writes it";
    for (int i = 0; i < 2; ++i) {
        // Asked and not answered: the row says so, and never that it is up to date.
        EXPECT_EQ(window_->Row(i)->GetStatus(), Row::kNoAnswer);
        EXPECT_FALSE(window_->Row(i)->IsCheckEnabled());
        EXPECT_TRUE(window_->Row(i)->GetNewVersion().isEmpty());
        EXPECT_EQ(window_->Row(i)->FindSubControl("update_status_text")->GetText(), "No answer");
    }
    // Rows are named for what they update.
    EXPECT_EQ(window_->Row(0)->FindSubControl("check_name_select")->GetText(), "Keyboard firmware");
    EXPECT_EQ(window_->Row(1)->FindSubControl("check_name_select")->GetText(), "VELNOR7");
    // The status line falls back to the resource key's text, or to the key itself.
    EXPECT_EQ(Control("Update_Status_text")->GetText(), ui::CResourceManager::Instance().TextOrSelf("NoUpdateInfoText"));
    // The progress ring is hidden once the check has ended.
    EXPECT_FALSE(Control("update_status_ring")->IsVisible());
}

TEST_F(SettingsWindowTest, APickedUpdateIsDownloadedWithProgressAndItsInstallerStartedThenTheRowIsCurrent) {
    LoopbackService service;
    // Only the application row is offered a newer version, with a path to a served file.
    service.Answer(MakeTargetKey(kApplicationRow),
                   R"({"name":"AP","version":"10003","version_name":"V1000.03","device_id":1,"path":")" +
                       service.Url() + R"(files/velnor7-setup.sh"})");
    // The keyboard reply repeats the version the row already has, so that row is current.
    service.Answer(MakeTargetKey(kKeyboardRow), R"({"name":"ZK7","version":"0102","version_name":"1.02","path":""})");
    const std::string installer(20000, '#');
    // The served body is "#!/bin/sh\n" (10 bytes), the 20000 '#' bytes and "\nexit 0\n" (8 bytes),
    // 20018 bytes in all.
    service.Serve("velnor7-setup.sh", "#!/bin/sh\n" + installer + "\nexit 0\n");
    Open({kKeyboardRow, kApplicationRow}, service.Url());
    ASSERT_TRUE(WaitFor([&] { return CheckDone(); }));
    EXPECT_EQ(window_->GetWindowState(), CSetWnd::kUpdatesAvailable);
    Row* keyboard = window_->Row(0);
    Row* application = window_->Row(1);
    EXPECT_EQ(keyboard->GetStatus(), Row::kCurrent);
    EXPECT_EQ(application->GetStatus(), Row::kNewer);
    // The program's version is written one way, before and after the service answered.
    EXPECT_EQ(application->GetOldVersion(), "V" + Control("app_version")->GetText());
    EXPECT_EQ(application->GetNewVersion(), "V1000.03");
    // A row with a newer version starts ticked.
    EXPECT_TRUE(application->IsChecked());
    EXPECT_TRUE(Control("update_fw_and_ap")->IsVisible());

    testing::Click(Control("update_fw_and_ap"));
    testing::Click(Control("update_OK_btn"));
    // The download runs on a worker, so the test waits until the starter has been called.
    ASSERT_TRUE(WaitFor([&] { return !started_.isEmpty(); }));
    EXPECT_EQ(application->GetStatus(), Row::kInstalling);
    EXPECT_EQ(window_->GetWindowState(), CSetWnd::kUpdating);
    // The installer lies in the window's own folder, under the address's file name.
    EXPECT_EQ(started_[0], QString::fromStdString(CSetWnd::DownloadFolder()) + "velnor7-setup.sh");
    QFile file(started_[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole body was written: 20000 + 18 = 20018 bytes.
    EXPECT_EQ(file.size(), static_cast<qint64>(installer.size() + 18));
    // The window counts as busy while the installer has not ended.
    EXPECT_TRUE(window_->Busy());

    // The installer ended well: the row is current, and nothing is left to do.
    ended_(true);
    EXPECT_EQ(application->GetStatus(), Row::kCurrent);
    // On success, the row's old version takes the new version.
    EXPECT_EQ(application->GetOldVersion(), "V1000.03");
    EXPECT_FALSE(application->IsChecked());
    EXPECT_EQ(window_->GetWindowState(), CSetWnd::kUpToDate);
    // The status line ends with the date of the check.
    EXPECT_TRUE(Control("Update_Status_text")->GetText().endsWith(window_->GetCheckDate()));
    EXPECT_FALSE(window_->Busy());
}

TEST_F(SettingsWindowTest, AFailedDownloadIsPickedAgainAndTheWindowStaysOpenWhileOneRuns) {
    LoopbackService service;
    // The path points at a file not served yet, so the first download gets 404.
    service.Answer(MakeTargetKey(kKeyboardRow), R"({"name":"ZK7","version":"0103","device_id":2,"path":")" +
                                                    service.Url() + R"(files/zk7-0103.bin"})");
    Open({kKeyboardRow}, service.Url());
    ASSERT_TRUE(WaitFor([&] { return CheckDone(); }));
    Row* keyboard = window_->Row(0);
    ASSERT_EQ(keyboard->GetStatus(), Row::kNewer);
    // The service's "0103" is shown with a "V" in front.
    EXPECT_EQ(keyboard->GetNewVersion(), "V0103");

    // The file is not there yet: the download fails, the row keeps its pick.
    testing::Click(Control("update_fw_and_ap"));
    testing::Click(Control("update_OK_btn"));
    // The failure arrives from the download worker, so the test waits for it.
    ASSERT_TRUE(WaitFor([&] { return keyboard->GetStatus() == Row::kFailed; }));
    EXPECT_TRUE(keyboard->IsChecked());
    EXPECT_TRUE(started_.isEmpty());
    // The window says which update failed and why, in its status line, and is no longer updating.
    EXPECT_EQ(window_->GetWindowState(), CSetWnd::kUpdatesAvailable);
    const QString status = Control("Update_Status_text")->GetText();
    EXPECT_TRUE(status.startsWith("The update of “Keyboard firmware” failed: ")) << status.toStdString();
    EXPECT_TRUE(status.contains("404")) << status.toStdString();
    // Failures go to the status line only.
    EXPECT_TRUE(told_.isEmpty()) << "no message boxes";
    EXPECT_TRUE(Control("update_fw_and_ap")->IsEnabled());

    // Picked again while the server stalls: the window does not close under a download.
    service.Serve("zk7-0103.bin", std::string(4096, 'x'));
    service.stall_ = true;
    testing::Click(Control("update_fw_and_ap"));
    testing::Click(Control("update_OK_btn"));
    ASSERT_TRUE(WaitFor([&] { return keyboard->GetStatus() == Row::kDownloading; }));
    // Closing while a download runs is refused with one "busy" message.
    testing::Click(Control("closebtn"));
    EXPECT_TRUE(window_->IsWindow());
    ASSERT_EQ(told_.size(), 1);
    EXPECT_EQ(told_[0], ui::CResourceManager::Instance().TextOrSelf("update_busy_text"));
    // The desktop's close message is sent straight to the window; processEvents runs whatever that
    // queued before the check.
    window_->HandleMessage(ui::WindowMessage{ui::wm::kClose, 0, 0, {}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_->IsWindow()) << "the desktop's close is refused as well";

    // Stopping ends the download as a failure, and the window may close.
    window_->StopThreads();
    ASSERT_TRUE(WaitFor([&] { return keyboard->GetStatus() == Row::kFailed; }));
    testing::Click(Control("laterbtn"));
    ASSERT_TRUE(WaitFor([&] { return !window_->IsWindow(); }));
}

TEST_F(SettingsWindowTest, AnotherLanguageBringsItsFaceToTheOpenWindowAndBack) {
    // No targets and no address; only the language message matters here.
    Open({}, "");
    ui::CResourceManager& resources = ui::CResourceManager::Instance();
    const QString before = resources.GetFontFamily();
    for (const QString face : {"WenQuanYi Micro Hei", "DejaVu Sans"}) {
        resources.SetFontFamily(face);
        // The language message makes the open window take the resource manager's current font
        // family.
        ui::SendWindowMessage(window_->GetHWND(), ui::WindowMessage{CSetWnd::kMsgLanguage, 0, 0, {}});
        EXPECT_EQ(window_->GetPaintManager().GetDefaultFont().family(), face);
    }
    // The resource manager is shared by later tests, so the family is put back.
    resources.SetFontFamily(before);
}

TEST_F(SettingsWindowTest, ADpiOffTheStepsIsRefusedAndTheCheckDateIsKept) {
    TraceCapture trace;
    // A separate window with no threads, used only for the DPI rules.
    CSetWnd window;
    ASSERT_TRUE(window.Create(nullptr, "SetWnd"));
    const int width = window.GetWidget()->width();
    // 100 is not one of the accepted DPI steps: it is traced as an error, and the DPI stays 96.
    window.SetDpi(100);
    EXPECT_TRUE(trace.Contains("SET_WND DPI SET ERROR"));
    EXPECT_EQ(window.GetDpiValue(), 96);
    // 192 is twice 96, so the width doubles.
    window.SetDpi(192);
    EXPECT_EQ(window.GetWidget()->width(), width * 2);

    // A check date already there is shown, not today's.
    Json::Value stored;
    stored["updatelasttime"]["value"] = "2024-1-5";
    // The stored date is written to the check-date file before the window opens, and the check
    // that cannot reach the service must not replace it.
    ASSERT_EQ(wirtejsonFile(CSetWnd::CheckDateFile(), stored), 0);
    Open({}, "http://127.0.0.1:1/");
    ASSERT_TRUE(WaitFor([&] { return CheckDone(); }));
    EXPECT_EQ(window_->GetCheckDate(), "2024-1-5");
}

}  // namespace
}  // namespace velnor7

namespace velnor7 {
namespace {

TEST(InstallerStartTest, AProgramInThePrivateFolderRunsAndItsExitStatusIsTheOutcome) {
    QTemporaryDir folder;
    // Writes the body to a file in the temporary folder and returns its path; the file is not made
    // executable here.
    const auto script = [&](const QString& name, const QByteArray& body) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        return file.fileName();
    };
    std::optional<bool> outcome;
    // An exit status of 0 is reported as true. The running count is 1 until the callback has run,
    // then 0.
    InstallerLaunch launch = StartInstaller(script("good.sh", "#!/bin/sh\nexit 0\n"), folder.path(),
                                            [&](bool ok) { outcome = ok; });
    EXPECT_EQ(launch.how, InstallerStart::Running);
    EXPECT_EQ(RunningInstallers(), 1);
    ASSERT_TRUE(testing::WaitFor([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(RunningInstallers(), 0);

    outcome.reset();
    // Any non-zero status, here 3, is reported as false.
    launch = StartInstaller(script("bad.sh", "#!/bin/sh\nexit 3\n"), folder.path(), [&](bool ok) { outcome = ok; });
    ASSERT_TRUE(testing::WaitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);

    // Nothing to start: told at once, no outcome follows.
    launch = StartInstaller(folder.filePath("missing.sh"), folder.path(), [&](bool) { ADD_FAILURE(); });
    EXPECT_EQ(launch.how, InstallerStart::Failed);
    EXPECT_FALSE(launch.reason.isEmpty());
}

}  // namespace
}  // namespace velnor7
