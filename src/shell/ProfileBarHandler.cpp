/*
 * Handles notifications from the profile bar of the shown page. OnNotify passes clicks to OnClick,
 * which acts by control name: add, copy, delete, reset, rename, import, export, or toggling the
 * bar's menu. A combo pick only arms the main window's profile-switch timer, and SwitchProfile
 * runs when that timer fires: it loads the picked profile into the page and writes it whole to the
 * device. Bar operations return a ProfileResult; Told turns a failure into a notice for the user.
 * Delete and reset ask the user first, in the message window.
 */
#include "shell/ProfileBarHandler.h"

#include "common/UserNotice.h"
#include "core/page/TessaryUSBDevice.h"
#include "profiles/panel/DeviceProfileUI.h"
#include "shell/MainWnd.h"
#include "shell/ShowMessage.h"
#include "ui/ButtonUI.h"
#include "ui/FileDialogs.h"
#include "ui/ResourceManager.h"

namespace velnor7 {
namespace {

// The file-dialog filter shared by import and export. Export also adds ".json" to the file name it
// suggests.
const char* const kProfileFilter = "Profile Files(*.json)";
// The delay of the profile-switch timer. Each combo pick sets the timer again, so if picks come
// within 400 ms of each other, only the last one is loaded.
constexpr int kSwitchDelayMs = 400;

}  // namespace

// Returns false, leaving the message to the main window, in three cases: any other message type, a
// sender that is not this bar's own control, or a select change on a control that is not a
// function tab.
bool CProfileBarHandler::OnNotify(CTessaryUSBDevice& page, ui::TNotifyUI& msg) {
    CDeviceProfileUI* bar = page.ProfileBar();
    if (bar == nullptr || msg.pSender == nullptr) return false;
    if (msg.sType != "click" && msg.sType != "itemselect" && msg.sType != "selectchanged") return false;
    const QString name = msg.pSender->GetName();
    // Every page has a bar with these names: only the shown page's own controls count.
    if (bar->FindSubControl(name) != msg.pSender) return false;
    if (msg.sType == "click") {
        OnClick(page, *bar, name);
        return true;
    }
    // The combo pick does not load anything here. The load happens when kTimerProfileSwitch fires
    // and SwitchProfile runs.
    if (msg.sType == "itemselect" && name == "device_profile_combo") {
        window_.SetTimer(CMainWnd::kTimerProfileSwitch, kSwitchDelayMs);
        return true;
    }
    // A name for which TabOf gives 0 is not a function tab and falls through to return false.
    if (msg.sType == "selectchanged" && CDeviceProfileUI::TabOf(name) != 0) {
        auto* option = dynamic_cast<ui::COptionUI*>(msg.pSender);
        // A click on the tab already shown deselects it: it stays shown.
        const int tab = option != nullptr && option->IsSelected() ? CDeviceProfileUI::TabOf(name) : page.GetFunctionTab();
        // The page's remembered tab and the bar's highlighted tab are both set from the same
        // value, so they agree.
        page.SetFunctionTab(tab);
        bar->SelectTab(tab);
        return true;
    }
    return false;
}

// Names that match no branch do nothing. The spread button flips the menu between shown and
// hidden.
void CProfileBarHandler::OnClick(CTessaryUSBDevice& page, CDeviceProfileUI& bar, const QString& name) {
    if (name == "device_add_btn") {
        // Add and Copy report through Told: on failure, the reason reaches the user as a notice.
        Told(bar.Add());
    } else if (name == "device_copy_btn") {
        Told(bar.Copy());
    } else if (name == "device_sub_btn") {
        Delete(bar);
    } else if (name == "device_reset_btn") {
        Reset(page, bar);
    } else if (name == "device_profile_edit_save_btn") {
        Rename(bar);
    } else if (name == "device_import_btn") {
        Import(bar);
    } else if (name == "device_export_btn") {
        Export(bar);
    } else if (name == "profile_fun_spread_btn") {
        bar.ShowMenu(!bar.IsMenuVisible());
    }
}

void CProfileBarHandler::Delete(CDeviceProfileUI& bar) {
    // A negative selection means no profile is picked, so there is nothing to delete.
    if (bar.GetSelection() < 0) return;
    // One click must not lose a profile: the user confirms.
    if (!Ask(MessageText("message_delete_profile", std::nullopt, bar.SelectedName()), "msg_title_delete_profile")) return;
    // The bar selects the profile before it and says so: the page switches to it.
    Told(bar.Delete());
}

void CProfileBarHandler::Rename(CDeviceProfileUI& bar) {
    // Leading and trailing spaces are dropped. A name that is empty after that leaves the profile
    // unchanged, with no message.
    const QString name = bar.GetNameEditText().trimmed();
    if (name.isEmpty()) return;
    const ProfileResult renamed = bar.Rename(name);
    // A name already used by another profile gets its own message, rather than the generic failure
    // notice from Told.
    if (renamed.status == ProfileStatus::NameInUse) {
        Tell("message_text_5");
        return;
    }
    Told(renamed);
}

void CProfileBarHandler::Reset(CTessaryUSBDevice& page, CDeviceProfileUI& bar) {
    if (bar.GetSelection() < 0) return;
    if (!Ask(MessageText("message_reset_profile", std::nullopt, bar.SelectedName()), "msg_title_reset_profile")) return;
    // A failed reset stops here, before the page reloads anything. On success the page reloads the
    // reset profile, redraws its panel, and writes it whole to the device, using the main window's
    // screen size.
    if (!Told(bar.Reset())) return;
    page.LoadProfile();
    page.RefreshPanel();
    page.WriteWholeProfile(window_.ScreenWidth(), window_.ScreenHeight());
    // With includeSelector false, the panels are set idle but the selector is left as it is.
    window_.SetPanelsIdle(false, true);
}

void CProfileBarHandler::Import(CDeviceProfileUI& bar) {
    if (bar.GetSelection() < 0) return;
    const QString title = ui::CResourceManager::Instance().TextOrSelf("profile_import_title");
    const auto path = ui::FileDialogs().OpenFile(window_.GetWidget(), title, kProfileFilter);
    // A cancelled dialog gives no path or an empty one. Either way the bar is left as it is.
    if (!path || path->isEmpty()) return;
    Told(bar.Import(*path));
}

void CProfileBarHandler::Export(CDeviceProfileUI& bar) {
    if (bar.GetSelection() < 0) return;
    const QString title = ui::CResourceManager::Instance().TextOrSelf("profile_export_title");
    const auto path = ui::FileDialogs().SaveFile(window_.GetWidget(), title, kProfileFilter,
                                                 bar.GetNameEditText() + ".json", "json");
    if (!path || path->isEmpty()) return;
    Told(bar.Export(*path));
}

bool CProfileBarHandler::Ask(const QString& text, const QString& title) { return AskUser(window_, text, title); }

void CProfileBarHandler::Tell(const QString& text) { TellUser(window_, text); }

bool CProfileBarHandler::Told(const ProfileResult& result) {
    // The failure reason is shown with a full stop appended. The same Ok() value is returned, so
    // callers can stop early on failure.
    if (!result.Ok()) UserNotice(result.reason + ".");
    return result.Ok();
}

void CProfileBarHandler::SwitchProfile(CTessaryUSBDevice& page) {
    CDeviceProfileUI* bar = page.ProfileBar();
    // With no bar, or nothing selected, the page keeps its current profile.
    if (bar == nullptr || bar->GetSelection() < 0) return;
    // The bar's current pick is selected again before its id is read, so the page takes the
    // profile the bar shows.
    bar->Select(bar->GetSelection(), false);
    page.SetProfileId(bar->GetCurrentUuid());
    page.LoadProfile();
    // Macro assignments are repaired after loading and before the write, so the device receives
    // the repaired assignments.
    page.RepairMacroAssignments();
    page.RefreshPanel();
    page.WriteWholeProfile(window_.ScreenWidth(), window_.ScreenHeight());
}

}  // namespace velnor7
