/*
 * Runs the update window. On its first windowinit it fills the language combo, reads or stores the
 * last check date, adds one placeholder row per update target, and starts two worker threads. The
 * check thread asks the update service about each target in turn and posts each answer to the UI
 * thread. FinishCheck then picks the rows that have a newer version and sets the window's state.
 * Confirm queues the picked rows as download jobs and wakes the download thread; each finished
 * download starts the next installer, and installer outcomes arrive through OnForward. Every
 * posted task checks a shared alive flag, which the destructor clears before it stops the threads.
 */
#include "shell/SetWnd.h"

#include "common/JsonFile.h"
#include "common/Paths.h"
#include "common/Trace.h"
#include "shell/InstallerStart.h"
#include "shell/Languages.h"
#include "shell/ShowMessage.h"
#include "shell/UpdateInfoListItemUI.h"
#include "platform/UserSettings.h"
#include "ui/ComboUI.h"
#include "ui/ContainerUI.h"
#include "ui/DialogBuilder.h"
#include "ui/ListUI.h"
#include "ui/ProgressUI.h"
#include "ui/ResourceManager.h"
#include "ui/UiThread.h"
#include "ui/WindowMessages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>

namespace velnor7 {

namespace {

// The interval of the ring timer. With kRingStep, the ring's value grows by 5 every 50 ms while
// the check runs.
constexpr int kRingStepMs = 50;
constexpr int kRingStep = 5;  // percent of a turn per step
const char* const kRowLayout = "XML/CustomControlXML/device_Update_list_item.xml";

// Month and day are written without leading zeros. This text is stored in the date file and
// appended to the up-to-date status.
QString Today() {
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day());
}

// Stores the date under updatelasttime.value, the same path StartThreads reads back. A failed
// write is only traced.
void WriteCheckDate(const QString& date) {
    Json::Value document;
    document["updatelasttime"]["value"] = date.toStdString();
    if (wirtejsonFile(CSetWnd::CheckDateFile(), document) != 0) {
        Trace("update: the check date could not be written to %s", CSetWnd::CheckDateFile().c_str());
    }
}

// The installed version as a row shows it before the service answered.
std::string PlaceholderVersion(const UpdateTargetRow& row) {
    // The program's own version, as the window's "Program version" writes it.
    if (row.versionFormat == 0) return "V" VELNOR7_VERSION;
    // The version as four or more hex digits, zero-padded: a currentVersion of 0x0102 gives
    // "V0102". The 16 characters leave room for V, up to 8 hex digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "V%04x", static_cast<unsigned>(row.currentVersion));
    return text;
}

}  // namespace

// The id of the forwarded installer message comes from registering a fixed string. MessageHandler
// never matches an id of 0.
CSetWnd::CSetWnd() : forwardMessage_(ui::RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF15}")) {}

CSetWnd::~CSetWnd() {
    *alive_ = false;
    StopThreads();
}

std::string CSetWnd::DownloadFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/VELNOR7/UpdateData/";
    // The folder is created if it does not exist, on every call.
    QDir().mkpath(folder);
    // Installers are started from here: nobody else may put one in.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // encodeName gives the path in the file system's local encoding.
    return QFile::encodeName(folder).toStdString();
}

std::string CSetWnd::CheckDateFile() { return UserDataDirectory("") + "updatetime.config"; }

void CSetWnd::SetDpi(int dpi) {
    // A DPI that is not one of the allowed steps is traced and replaced by kDefaultDpi. An
    // unchanged value causes no rescale.
    if (!IsDpiStep(dpi)) {
        Trace("SET_WND DPI SET ERROR");
        dpi = kDefaultDpi;
    }
    if (dpi == dpi_) return;
    dpi_ = dpi;
    SetDPI(dpi);
}

void CSetWnd::SetOwner(ui::WindowHandle owner, int languageIndex) {
    owner_ = owner;
    languageIndex_ = languageIndex;
}

void CSetWnd::SetUpdateTargets(std::vector<UpdateTargetRow> rows) { targets_ = std::move(rows); }

void CSetWnd::InitWindow() {
    if (ui::CControlUI* version = FindControl("app_version")) version->SetText(VELNOR7_VERSION);
}

void CSetWnd::Post(std::function<void()> work) {
    // The task captures a copy of the alive pointer. If the destructor has cleared the flag by the
    // time the UI thread runs the task, the work is skipped.
    ui::PostToUiThread([alive = alive_, work = std::move(work)] {
        if (*alive) work();
    });
}

// ---------------------------------------------------------------- start and the check

void CSetWnd::StartThreads() {
    // Runs once per window. A repeated windowinit returns here.
    if (threadsStarted_) return;
    threadsStarted_ = true;
    CLanguages::FillLanguageCombo(FindControlAs<ui::CComboUI>("Language_combox_info"), languageIndex_);

    // A missing or malformed file leaves date null. In that case today is taken and written as the
    // check date.
    const Json::Value stored = LoadJsonFile(CheckDateFile());
    const Json::Value& date = stored.isObject() && stored["updatelasttime"].isObject() ? stored["updatelasttime"]["value"]
                                                                                      : Json::Value::nullSingleton();
    if (date.isString()) {
        checkDate_ = QString::fromStdString(date.asString());
    } else {
        checkDate_ = Today();
        WriteCheckDate(checkDate_);
    }

    std::string url = serviceUrl_;
    // An empty serviceUrl_ falls back to the configured update address.
    if (url.empty()) url = UpdateServiceUrl(ConfiguredUpdateUrl());
    downloadFolder_ = DownloadFolder();
    // Two clients for the same address: the check thread and the download thread each use their
    // own, and StopThreads cancels both.
    checkClient_ = std::make_shared<CUpdateClient>(url);
    downloadClient_ = std::make_shared<CUpdateClient>(url);

    ShowWindowState(kChecking);
    // Rows are added in target order, and CheckBody later updates row k with the answer for
    // targets_[k].
    for (const UpdateTargetRow& row : targets_) {
        UpdateInfo placeholder;
        placeholder.status = CUpdateInfoListItemUI::kCurrent;
        // A target whose model is "ALL", in any letter case, is named AP; any other target uses
        // its display name.
        placeholder.name = QString::fromLatin1(row.model).compare("ALL", Qt::CaseInsensitive) == 0 ? "AP" : row.displayName;
        placeholder.currentText = PlaceholderVersion(row);
        // Until the service answers, a row says it is being asked, not that it is current.
        if (AddListItem(placeholder) != 0) Row(RowCount() - 1)->SetStatusText("update_row_checking");
    }
    // The threads start only after the placeholder rows exist, since the check updates rows by
    // index.
    checkThread_.Start([this](Event& stop) { CheckBody(stop); });
    downloadThread_.Start([this](Event& stop) { DownloadBody(stop); });
}

void CSetWnd::CheckBody(Event& stop) {
    int unreachable = 0;
    // The deadline is set once for the whole loop, not once per target.
    checkClient_->SetDeadline(std::chrono::steady_clock::now() + kWholeCheckTime);
    for (size_t k = 0; k < targets_.size() && !stop.IsSet(); ++k) {
        const UpdateTargetRow& row = targets_[k];
        UpdateInfo record = checkClient_->QueryUpdate(MakeTargetKey(row), row.currentVersion, row.versionFormat != 0);
        // A reply named kNoLinkServer is counted as unreachable, then handled like a missing
        // answer.
        if (QString::fromStdString(record.name).compare(kNoLinkServer, Qt::CaseInsensitive) == 0) {
            ++unreachable;
            record.name.clear();
        }
        // Not answered is said as such, never as up to date.
        if (record.name.empty() || record.status == kUpdateNoAnswer) {
            record.newText.clear();
            record.status = CUpdateInfoListItemUI::kNoAnswer;
        }
        // The program's version is shown one way, the way the program itself writes it.
        if (record.status == CUpdateInfoListItemUI::kNoAnswer || row.versionFormat == 0) {
            record.currentText = PlaceholderVersion(row);
        }
        // The row shows the target's display name, whatever name the service returned.
        record.name = row.displayName;
        // The record is copied into the task, and the row is updated on the UI thread.
        Post([this, record, k] { UpdateListItem(record, static_cast<int>(k)); });
    }
    // A stopped check posts no final state, so the window stays in kChecking.
    if (!stop.IsSet()) Post([this, unreachable] { FinishCheck(unreachable); });
}

void CSetWnd::FinishCheck(int unreachable) {
    bool offered = false;
    for (int i = 0; i < RowCount(); ++i) {
        CUpdateInfoListItemUI* row = Row(i);
        const int state = row->GetStatus();
        // Only rows that are neither current nor unanswered are offered: they become pickable and
        // picked. All other rows cannot be picked.
        if (state != CUpdateInfoListItemUI::kCurrent && state != CUpdateInfoListItemUI::kNoAnswer) {
            row->SetCheckEnabled(true);
            row->SetChecked(true);
            offered = true;
        } else {
            row->SetCheckEnabled(false);
        }
    }
    // Refreshes the start button from the picks just made.
    OnCheckChanged();
    bool anyAnswer = false;
    for (int i = 0; i < RowCount(); ++i) anyAnswer = anyAnswer || Row(i)->GetStatus() != CUpdateInfoListItemUI::kNoAnswer;
    // For example, three targets with one answered current and two unreachable: unreachable is 2,
    // not 3, and one row answered, so the window says up to date.
    if (offered) ShowWindowState(kUpdatesAvailable);
    else if (unreachable == static_cast<int>(targets_.size()) || !anyAnswer) ShowWindowState(kUnreachable);
    else ShowWindowState(kUpToDate);
}

// ---------------------------------------------------------------- rows

CUpdateInfoListItemUI* CSetWnd::BuildRow() {
    auto* row = dynamic_cast<CUpdateInfoListItemUI*>(ui::CDialogBuilder().Create(kRowLayout, this, &m_pm));
    // A layout whose root is not an update row gives null, which is traced.
    if (row == nullptr) Trace("update: %s gave no row", kRowLayout);
    return row;
}

int CSetWnd::RowCount() const {
    const auto* list = FindControlAs<ui::CListUI>("device_update_list_info");
    // The list is looked up by name on every call. With no list, there are no rows.
    return list != nullptr ? list->GetCount() : 0;
}

CUpdateInfoListItemUI* CSetWnd::Row(int index) const {
    const auto* list = FindControlAs<ui::CListUI>("device_update_list_info");
    // Gives null when there is no list or the item is not an update row.
    return list != nullptr ? dynamic_cast<CUpdateInfoListItemUI*>(list->GetItemAt(index)) : nullptr;
}

namespace {

// A row is named for what it updates ("Keyboard firmware", "VELNOR7"), where a language says so;
// the service's own code otherwise.
QString RowName(const std::string& code) {
    return ui::CResourceManager::Instance().IdOr(QString::fromStdString("update_name_" + code), QString::fromStdString(code));
}

}  // namespace

int CSetWnd::AddListItem(UpdateInfo record) {
    auto* list = FindControlAs<ui::CListUI>("device_update_list_info");
    CUpdateInfoListItemUI* row = list != nullptr ? BuildRow() : nullptr;
    // Returns 1 when the row was added and 0 otherwise. records_ gains an entry only on success.
    if (row == nullptr) return 0;
    row->SetFixedHeight(kRowHeight);
    row->SetName(RowName(record.name));
    row->SetNewVersion(QString::fromStdString(record.newText));
    row->SetOldVersion(QString::fromStdString(record.currentText));
    row->SetStatus(record.status);
    row->SetUserData(QString::fromStdString(record.path));
    row->SetCheckEnabled(false);
    if (!list->Add(row)) return 0;
    // The local file stays empty until an answer with an address arrives in UpdateListItem.
    record.localFile.clear();
    records_.push_back(std::move(record));
    return 1;
}

int CSetWnd::UpdateListItem(UpdateInfo record, int index) {
    CUpdateInfoListItemUI* row = Row(index);
    // An index with no row, or with no record, returns 0 and changes nothing.
    if (row == nullptr || index >= static_cast<int>(records_.size())) return 0;
    row->SetFixedHeight(kRowHeight);
    row->SetName(RowName(record.name));
    row->SetOldVersion(QString::fromStdString(record.currentText));
    // A current row shows no new version.
    row->SetNewVersion(record.status == CUpdateInfoListItemUI::kCurrent ? QString() : QString::fromStdString(record.newText));
    row->SetStatus(record.status);
    row->SetUserData(QString::fromStdString(record.path));
    row->SetCheckEnabled(false);
    // The installer's own name, when the address ends in a plain file name; none otherwise.
    const std::optional<std::string> file = InstallerFileName(record.path);
    // With no file name, localFile stays empty, and the download thread then fails that row
    // without downloading.
    record.localFile = file ? downloadFolder_ + *file : std::string();
    records_[static_cast<size_t>(index)] = std::move(record);
    // Each answer written to a row also stores today as the check date.
    WriteCheckDate(Today());
    return 1;
}

// ---------------------------------------------------------------- states

void CSetWnd::ShowWindowState(int state) {
    // The state decides which of the ring and the status image is visible, the status text, and
    // for up to date, a message to the owner.
    windowState_ = state;
    const bool checking = state == kChecking;
    if (ui::CControlUI* ring = FindControl("update_status_ring")) ring->SetVisible(checking);
    if (ui::CControlUI* image = FindControl("update_status_image")) image->SetVisible(!checking);
    // The ring turns only while the check runs.
    if (checking) SetTimer(kTimerRing, kRingStepMs);
    else KillTimer(kTimerRing);
    static const std::array<const char*, 5> kTexts = {"GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText",
                                                      "ISUpdateINGText", "UpdateIsLastText"};
    ui::CControlUI* text = FindControl("Update_Status_text");
    // A state outside the five texts returns here, after the ring and image have been set.
    if (state < 0 || state >= static_cast<int>(kTexts.size())) return;
    if (text != nullptr) {
        // Only up to date is looked up as a translated text and has the check date appended. Every
        // other state is given its key as is.
        if (state == kUpToDate) {
            text->SetText(ui::CResourceManager::Instance().TextOrSelf(kTexts[static_cast<size_t>(state)]) + checkDate_);
        } else {
            text->SetText(QString::fromLatin1(kTexts[static_cast<size_t>(state)]));
        }
    }
    // Tells the owner window, with kMsgUpdateSeen, that everything is current.
    if (state == kUpToDate && owner_ != 0) ui::PostWindowMessage(owner_, ui::WindowMessage{kMsgUpdateSeen, 0, 0, {}});
}

bool CSetWnd::Busy() const {
    for (int i = 0; i < RowCount(); ++i) {
        const int state = Row(i)->GetStatus();
        // A row that is waiting or downloading, or an installer still running, counts as busy and
        // keeps the window open.
        if (state == CUpdateInfoListItemUI::kWaiting || state == CUpdateInfoListItemUI::kDownloading) return true;
    }
    return runningInstallers_ > 0;
}

void CSetWnd::OnCheckChanged() {
    bool any = false;
    // The scan stops at the first picked row. The start button is shown and enabled only while at
    // least one row is picked.
    for (int i = 0; i < RowCount() && !any; ++i) any = Row(i)->IsChecked();
    if (ui::CControlUI* start = FindControl("update_fw_and_ap")) {
        start->SetEnabled(any);
        start->SetVisible(any);
    }
}

// ---------------------------------------------------------------- downloads and installers

void CSetWnd::OnConfirm() {
    std::vector<DownloadJob> jobs;
    for (int i = 0; i < RowCount(); ++i) {
        CUpdateInfoListItemUI* row = Row(i);
        const int state = row->GetStatus();
        if (state == CUpdateInfoListItemUI::kNewer || state == CUpdateInfoListItemUI::kNewerToo) {
            // For newer rows, picked ones become waiting, and unpicked ones can no longer be
            // picked.
            if (row->IsChecked()) row->SetStatus(CUpdateInfoListItemUI::kWaiting);
            else row->SetCheckEnabled(false);
        }
        // A failed row still picked is fetched again.
        if (row->IsChecked() && (row->GetStatus() == CUpdateInfoListItemUI::kWaiting ||
                                 row->GetStatus() == CUpdateInfoListItemUI::kFailed)) {
            const UpdateInfo& record = records_[static_cast<size_t>(i)];
            // Each job copies the row index, address and local file from records_ here on the UI
            // thread, so the download thread never reads the list.
            jobs.push_back(DownloadJob{i, record.path, record.localFile});
        }
    }
    if (ui::CControlUI* start = FindControl("update_fw_and_ap")) start->SetEnabled(false);
    // Returns the tab layout to its first page.
    if (auto* tabs = FindControlAs<ui::CTabLayoutUI>("get_update_tab_layout")) tabs->SelectItem(0);
    if (jobs.empty()) return;
    {
        std::lock_guard lock(jobsLock_);
        // Appended under the same lock the download thread holds when it swaps the queue out.
        jobs_.insert(jobs_.end(), jobs.begin(), jobs.end());
    }
    // Wakes the download thread, which is waiting on this event.
    downloadRequested_.Set();
}

void CSetWnd::DownloadBody(Event& stop) {
    while (!stop.IsSet()) {
        // Waits with no time limit. StopThreads also sets this event, so the loop can see the
        // stop.
        downloadRequested_.Wait(-1);
        std::vector<DownloadJob> jobs;
        {
            std::lock_guard lock(jobsLock_);
            // Taking the whole queue at once lets OnConfirm add more jobs while these are being
            // fetched.
            jobs.swap(jobs_);
        }
        for (const DownloadJob& job : jobs) {
            if (stop.IsSet()) break;
            Post([this, row = job.row] {
                if (CUpdateInfoListItemUI* item = Row(row)) item->SetStatus(CUpdateInfoListItemUI::kDownloading);
                ShowWindowState(kUpdating);
            });
            if (job.localFile.empty()) {
                Post([this, row = job.row] { OnDownloadEnded(row, false, "the installer's address names no file"); });
                continue;
            }
            int shown = -1;
            const DownloadResult result =
                downloadClient_->Download(job.url, job.localFile, [&](double total, double received) {
                    if (total <= 0) return;
                    // Only a new percentage is worth a trip to the window.
                    const int percent = static_cast<int>(received * 100 / total);
                    if (percent == shown) return;
                    shown = percent;
                    Post([this, row = job.row, percent] {
                        if (CUpdateInfoListItemUI* item = Row(row)) item->SetProgress(percent);
                    });
                });
            // The result is posted for every job the loop started, success or failure.
            Post([this, row = job.row, result] { OnDownloadEnded(row, result.ok, result.reason); });
        }
    }
}

void CSetWnd::OnDownloadEnded(int row, bool ok, const std::string& reason) {
    CUpdateInfoListItemUI* item = Row(row);
    if (item == nullptr) return;
    // A failed download marks the row failed. A successful one sets the row to downloaded at 100
    // and starts the next installer.
    if (!ok) {
        Trace("update: the download of row %d failed: %s", row, reason.c_str());
        TellFailure(row, reason);
        return;
    }
    item->SetProgress(100);
    item->SetStatus(CUpdateInfoListItemUI::kDownloaded);
    StartNextInstaller();
}

void CSetWnd::TellFailure(int index, const std::string& reason) {
    CUpdateInfoListItemUI* row = Row(index);
    if (row == nullptr) return;
    // The row may be picked and started again; the window says why, once, and no longer "Updating".
    row->SetStatus(CUpdateInfoListItemUI::kFailed);
    row->SetToolTip(QString::fromStdString(reason));
    // The start button is enabled again, and OnConfirm fetches a failed row again if it is still
    // picked.
    if (ui::CControlUI* start = FindControl("update_fw_and_ap")) start->SetEnabled(true);
    ShowWindowState(kUpdatesAvailable);
    if (ui::CControlUI* text = FindControl("Update_Status_text")) {
        // The row's name, looked up through its update_name_ key, goes into the
        // update_failed_reason text, and %r in that text is replaced by the reason.
        const QString name = ui::CResourceManager::Instance().TextOrSelf(RowName(records_[static_cast<size_t>(index)].name));
        text->SetText(MessageText("update_failed_reason", std::nullopt, name).replace("%r", QString::fromStdString(reason)));
    }
}

void CSetWnd::StartNextInstaller() {
    for (int i = 0; i < RowCount(); ++i) {
        CUpdateInfoListItemUI* row = Row(i);
        if (!row->IsChecked()) continue;
        // Installers run one at a time: a picked row still installing while an installer runs ends
        // the scan.
        if (row->GetStatus() == CUpdateInfoListItemUI::kInstalling && runningInstallers_ > 0) return;
        if (row->GetStatus() != CUpdateInfoListItemUI::kDownloaded) continue;
        row->SetStatus(CUpdateInfoListItemUI::kInstalling);
        ShowWindowState(kUpdating);
        currentItem_ = i;
        const QString file = QString::fromStdString(records_[static_cast<size_t>(i)].localFile);
        const InstallerLaunch launch =
            startInstaller_(file, QString::fromStdString(downloadFolder_), [this, i, alive = alive_](bool ok) {
                if (!*alive) return;
                --runningInstallers_;
                OnInstallerEnded(i, ok);
            });
        // A running launch is counted and ends the scan. A failed launch, or one handed to the
        // desktop, lets the loop go on to the next downloaded row.
        if (launch.how == InstallerStart::Running) {
            ++runningInstallers_;
            return;
        }
        if (launch.how == InstallerStart::Failed) {
            Trace("update: %s", qUtf8Printable(launch.reason));
            TellFailure(i, launch.reason.toStdString());
        }
        // Handed to the desktop: its outcome comes from the installer, if it tells.
    }
}

void CSetWnd::OnInstallerEnded(int row, bool ok) {
    // Reports the outcome as forwarded code 1 for success or 2 for failure on this row, then looks
    // for the next installer.
    currentItem_ = row;
    OnForward(ok ? 1 : 2, 0);
    StartNextInstaller();
}

void CSetWnd::OnForward(std::uintptr_t wParam, std::intptr_t lParam) {
    // currentItem_ names the row the outcome is for. Code 1 means installed, 2 or 3 means failed,
    // and 4 carries progress in lParam.
    CUpdateInfoListItemUI* row = Row(currentItem_);
    if (row == nullptr) return;
    if (wParam == 1) {
        // The installed version becomes the row's current version, and the row is unpicked.
        row->SetOldVersion(row->GetNewVersion());
        row->SetNewVersion({});
        row->SetStatus(CUpdateInfoListItemUI::kCurrent);
        row->SetChecked(false);
        for (int i = 0; i < RowCount(); ++i) {
            // While another picked row is not yet current, the window's state is left as it is.
            if (Row(i)->IsChecked() && Row(i)->GetStatus() != CUpdateInfoListItemUI::kCurrent) return;
        }
        // Once nothing picked is pending, every row that is not current becomes pickable again.
        // The window then offers updates, or says up to date if no such row is left.
        bool left = false;
        for (int i = 0; i < RowCount(); ++i) {
            if (Row(i)->GetStatus() == CUpdateInfoListItemUI::kCurrent) continue;
            Row(i)->SetCheckEnabled(true);
            left = true;
        }
        ShowWindowState(left ? kUpdatesAvailable : kUpToDate);
    } else if (wParam == 2 || wParam == 3) {
        TellFailure(currentItem_, ui::CResourceManager::Instance().TextOrSelf("update_installer_failed").toStdString());
    } else if (wParam == 4) {
        row->SetProgress(static_cast<int>(lParam));
    }
}

// ---------------------------------------------------------------- stop and close

void CSetWnd::StopThreads() {
    // Cancelling both clients first lets a query or download that is under way return, so the
    // threads can be stopped.
    for (const std::shared_ptr<CUpdateClient>& client : {checkClient_, downloadClient_}) {
        if (client) client->Cancel();
    }
    checkThread_.Stop();
    // The download thread waits on downloadRequested_, so the event is set to wake that wait and
    // let the loop see the stop.
    downloadThread_.Stop(1000, [this] { downloadRequested_.Set(); });
}

void CSetWnd::TryClose() {
    // Work under way stays: a download cut off or an installer left alone helps nobody.
    if (Busy()) {
        ShowMessage(this, {}, "update_busy_text", dpi_);
        return;
    }
    StopThreads();
    Close(0);
}

void CSetWnd::OnNotify(ui::TNotifyUI& msg) {
    const QString name = msg.pSender != nullptr ? msg.pSender->GetName() : QString();
    QWidget* window = GetWidget();
    if (msg.sType == "windowinit") {
        // The first windowinit starts the check. StartThreads ignores any later one.
        StartThreads();
    } else if (msg.sType == "click") {
        if (name.compare("closebtn", Qt::CaseInsensitive) == 0 || name.compare("laterbtn", Qt::CaseInsensitive) == 0) {
            TryClose();
        } else if (name.compare("minbtn", Qt::CaseInsensitive) == 0 && window != nullptr) {
            window->showMinimized();
        } else if (name.compare("maxbtn", Qt::CaseInsensitive) == 0 && window != nullptr) {
            window->showMaximized();
        } else if (name.compare("restorebtn", Qt::CaseInsensitive) == 0 && window != nullptr) {
            window->showNormal();
        } else if (name.compare("set_in_update_wnd_btn", Qt::CaseInsensitive) == 0) {
            // Hides the notice layout and resizes the window to 900 by 500, scaled.
            if (ui::CControlUI* notice = FindControl("update_tishi_layout")) notice->SetVisible(false);
            if (window != nullptr) window->resize(Scale(900), Scale(500));
        } else if (name.compare("update_fw_and_ap", Qt::CaseInsensitive) == 0) {
            // The start button only switches to the confirm tab. update_OK_btn on that tab starts
            // the downloads.
            if (auto* tabs = FindControlAs<ui::CTabLayoutUI>("get_update_tab_layout")) tabs->SelectItem(1);
        } else if (name.compare("update_OK_btn", Qt::CaseInsensitive) == 0) {
            OnConfirm();
        }
    } else if (msg.sType == "selectchanged" && name == "check_name_select") {
        OnCheckChanged();
    } else if (msg.sType == "itemselect" && name == "Language_combox_info" && owner_ != 0) {
        // The list index is kept here and posted to the owner as kMsgLanguage.
        languageIndex_ = static_cast<int>(msg.wParam);
        ui::PostWindowMessage(owner_, ui::WindowMessage{kMsgLanguage, msg.wParam, 0, {}});
    }
}

long CSetWnd::MessageHandler(const ui::WindowMessage& message, bool& handled) {
    handled = true;
    if (forwardMessage_ != 0 && message.id == forwardMessage_) {
        OnForward(message.wParam, message.lParam);
        // After a forwarded outcome, the next downloaded row's installer is started.
        StartNextInstaller();
    } else if (message.id == ui::wm::kClose) {
        // The window's own close: refused while work is under way.
        if (Busy()) return 0;
        StopThreads();
        // handled is false, so the base class goes on to close the window.
        handled = false;
    } else if (message.id == ui::wm::kDpiChanged) {
        // The DPI is taken from the low 16 bits of wParam.
        SetDpi(static_cast<int>(message.wParam & 0xFFFF));
    } else if (message.id == kMsgLanguage) {
        // The new language's face, as the main window took it: a face of the old one would stay.
        GetPaintManager().SetFontFamily(ui::CResourceManager::Instance().GetFontFamily());
        // The up-to-date text is set again so it shows in the new language.
        if (windowState_ == kUpToDate) ShowWindowState(kUpToDate);
        if (GetWidget() != nullptr) GetWidget()->update();
    } else if (message.id == ui::wm::kTimer && message.wParam == kTimerRing) {
        if (auto* ring = FindControlAs<ui::CProgressUI>("update_status_ring")) {
            // With a maximum of 100, a value of 95 goes to 100, and the next step gives 105 % 101
            // = 4.
            ring->SetValue((ring->GetValue() + kRingStep) % (ring->GetMaxValue() + 1));
        }
    } else if (message.id == ui::wm::kSize && message.wParam != ui::wm::kSizeMinimized) {
        // Maximised shows the restore button and hides the max button; any other size that is not
        // minimised does the reverse. handled is left false, so the base class also processes the
        // size.
        const bool maximised = message.wParam == ui::wm::kSizeMaximized;
        if (ui::CControlUI* max = FindControl("maxbtn")) max->SetVisible(!maximised);
        if (ui::CControlUI* restore = FindControl("restorebtn")) restore->SetVisible(maximised);
        handled = false;
    } else {
        handled = false;
    }
    return 0;
}

}  // namespace velnor7
