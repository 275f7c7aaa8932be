/*
 * Routes the macro tab's notifications, row menu picks and capture messages to the shown page's
 * macro panel. Buttons and menu items are resolved through the name tables below, and most edits
 * are saved at once with SaveMacro. Recording starts the panel first and then installs hooks
 * through CDeviceHook, undoing the panel's start when the install fails. The hooks' messages then
 * come back through OnHookMessage as recorded events. Deleting a macro also rewrites the key
 * assignments that play it, then writes the macros, key map and profile to the device.
 */
#include "shell/MacroPanelHandler.h"

#include "common/Trace.h"
#include "common/UserNotice.h"
#include "core/page/TessaryUSBDevice.h"
#include "keyboard/MacroAssignments.h"
#include "keyboard/MacroDeletion.h"
#include "macros/panel/MacroControlUI.h"
#include "macros/panel/MacroEventNames.h"
#include "shell/MainWnd.h"
#include "shell/ShowMessage.h"
#include "ui/FileDialogs.h"
#include "ui/MenuUI.h"
#include "ui/ResourceManager.h"

#include <QMenu>

#include <array>

namespace velnor7 {

namespace {

namespace msg = input_message;

const char* const kMacroFilter = "Macro Files(*.mac)";
const char* const kRowMenuFile = "XML/Menus/macro_action_menu.xml";

// The row menu's mouse button items: the message and variant of InsertMouseAction, and
// whether the item is a whole click (press, then release).
struct ButtonItem {
    const char* name;
    unsigned message;
    int variant;
    bool click;
};
// Forward and back share the X button messages and differ only by variant: 1 for forward, 0 for
// back. A click item inserts the press and then ReleaseOf(press) with the same variant.
constexpr std::array<ButtonItem, 15> kButtonItems{{
    {"left_down", msg::kLeftDown, 0, false},      {"left_up", msg::kLeftUp, 0, false},
    {"right_down", msg::kRightDown, 0, false},    {"right_up", msg::kRightUp, 0, false},
    {"middle_down", msg::kMiddleDown, 0, false},  {"middle_up", msg::kMiddleUp, 0, false},
    {"forward_down", msg::kXButtonDown, 1, false}, {"forward_up", msg::kXButtonUp, 1, false},
    {"back_down", msg::kXButtonDown, 0, false},   {"back_up", msg::kXButtonUp, 0, false},
    {"left_click", msg::kLeftDown, 0, true},      {"right_click", msg::kRightDown, 0, true},
    {"middle_click", msg::kMiddleDown, 0, true},  {"forward_click", msg::kXButtonDown, 1, true},
    {"back_click", msg::kXButtonDown, 0, true},
}};

// The release message of a press message.
unsigned ReleaseOf(unsigned press) { return press + 1; }

// The recording items of the row menu: placement mode, and the time mode (none: as chosen).
struct RecordItem {
    const char* name;
    int mode;
    int timeMode;  // 0: the panel's choice between measured and constant
};
// A timeMode of 0 defers to the panel's constant-time choice. The values 2 and 3 are cast straight
// to RecordTimeMode in OnMenuItem.
constexpr std::array<RecordItem, 7> kRecordItems{{
    {"redio_previous_record_time", CDeviceHook::kMacroBefore, 0},
    {"redio_previous_constant_time", CDeviceHook::kMacroBefore, 2},
    {"redio_previous_ignore_time", CDeviceHook::kMacroBefore, 3},
    {"redio_later_record_time", CDeviceHook::kMacroAfter, 0},
    {"redio_later_constant_time", CDeviceHook::kMacroAfter, 2},
    {"redio_later_ignore_time", CDeviceHook::kMacroAfter, 3},
    {"macro_action_edit", CDeviceHook::kMacroReplace, 3},
}};

// The row operations of the buttons; each is saved at once.
struct RowButton {
    const char* name;
    void (CMacroControlUI::*operation)();
};
// Each entry holds a pointer to a panel member; OnClick calls it as (panel.*operation)() and then
// calls SaveMacro.
constexpr std::array<RowButton, 6> kRowButtons{{
    {"macro_btn_up", &CMacroControlUI::MoveUp},
    {"macro_btn_down", &CMacroControlUI::MoveDown},
    {"macro_btn_uptop", &CMacroControlUI::MoveToTop},
    {"macro_btn_downbottom", &CMacroControlUI::MoveToBottom},
    {"macro_btn_delete", &CMacroControlUI::DeleteRow},
    {"macro_btn_deleteall", &CMacroControlUI::DeleteAllRows},
}};

// A button's index here (0 to 3) is the variant sent with the kMouseMove message.
constexpr std::array<const char*, 4> kMoveButtons{"macro_inset_moveleftkey_btn", "macro_inset_moverightkey_btn",
                                                  "macro_inset_moveupkey_btn", "macro_inset_movedownkey_btn"};

// The message of each capture message: whether it carries a key, and where its event goes.
struct HookRoute {
    bool key;
    EventPlacement placement;
};

// The table is rebuilt from HookMessages::Get() on every call and searched in order. An id outside
// the eight entries gives nullopt, which OnHookMessage reports as not its message.
std::optional<HookRoute> RouteOf(unsigned id) {
    const HookMessages& m = HookMessages::Get();
    const std::array<std::pair<unsigned, HookRoute>, 8> routes{{
        {m.keyMacro, {true, EventPlacement::Append}},
        {m.keyMacroPrevious, {true, EventPlacement::Before}},
        {m.keyMacroLater, {true, EventPlacement::After}},
        {m.keyMacroSingle, {true, EventPlacement::Replace}},
        {m.mouseMacro, {false, EventPlacement::Append}},
        {m.mouseMacroPrevious, {false, EventPlacement::Before}},
        {m.mouseMacroLater, {false, EventPlacement::After}},
        {m.mouseMacroSingle, {false, EventPlacement::Replace}},
    }};
    for (const auto& [message, route] : routes) {
        if (message == id) return route;
    }
    return std::nullopt;
}

// Walks up the parent chain from control, so the owner itself and any nested child both count. A
// null control gives false.
bool OwnedBy(const ui::CControlUI* control, const ui::CControlUI* owner) {
    for (; control != nullptr; control = control->GetParent()) {
        if (control == owner) return true;
    }
    return false;
}

}  // namespace

CMacroPanelHandler::CMacroPanelHandler(CMainWnd& window) : window_(window), hook_(std::make_unique<CDeviceHook>()) {}

CMacroPanelHandler::~CMacroPanelHandler() {
    // A row menu that is still open is closed, so that it does not outlive the handler its picks
    // would report to.
    if (rowMenu_) rowMenu_->close();
}

CMacroControlUI* CMacroPanelHandler::ShownPanel() {
    CTessaryUSBDevice* page = window_.SelectedPage();
    return page != nullptr ? page->MacroPanel() : nullptr;
}

bool CMacroPanelHandler::OnNotify(CTessaryUSBDevice& page, ui::TNotifyUI& msg) {
    CMacroControlUI* panel = page.MacroPanel();
    // A notification from outside the panel's subtree returns false, so the main window's own
    // handling runs for it.
    if (panel == nullptr || !OwnedBy(msg.pSender, panel)) return false;
    const QString name = msg.pSender->GetName();
    if (msg.sType == "click") {
        OnClick(page, *panel, name);
    } else if (msg.sType == "itemselect" && name == "macro_name_list") {
        panel->LoadMacroEvents();
    } else if (msg.sType == "killfocus" && name == "macro_delay") {
        panel->SaveMacro();
    } else if (msg.sType == "menu" && name == "macro_action") {
        OpenRowMenu(msg.lParam);
    } else {
        return false;
    }
    return true;
}

void CMacroPanelHandler::OnClick(CTessaryUSBDevice& page, CMacroControlUI& panel, const QString& name) {
    // The user can veto the delete button here, before the table lookup below would run DeleteRow.
    if (name == "macro_btn_delete" && !DeletingRowIsWanted(panel)) return;
    for (const RowButton& button : kRowButtons) {
        if (name == QLatin1String(button.name)) {
            (panel.*button.operation)();
            panel.SaveMacro();
            return;
        }
    }
    for (size_t variant = 0; variant < kMoveButtons.size(); ++variant) {
        if (name == QLatin1String(kMoveButtons[variant])) {
            panel.InsertMouseAction(msg::kMouseMove, static_cast<int>(variant));
            panel.SaveMacro();
            return;
        }
    }
    if (name == "macro_btn_starredio") {
        // The start button always appends, using the panel's choice of time mode.
        StartRecordingWith(ChosenTimeMode(panel), CDeviceHook::kMacroAppend);
    } else if (name == "macro_btn_stopredio") {
        StopRecording();
    } else if (name == "macro_btn_name_add") {
        AddMacro(page, panel);
    } else if (name == "macro_btn_name_sub") {
        DeleteMacro(page, panel);
    } else if (name == "macro_btn_name_edit") {
        RenameMacro(page, panel);
    } else if (name == "macro_btn_save") {
        panel.SaveMacro();
    } else if (name == "macro_btn_write") {
        WriteMacros(page, panel);
    } else if (name == "macro_btn_cancel") {
        panel.LoadMacroEvents();
    } else if (name == "macro_btn_import") {
        ImportMacro(page, panel);
    } else if (name == "macro_btn_export") {
        ExportMacro(panel);
    }
}

RecordTimeMode CMacroPanelHandler::ChosenTimeMode(CMacroControlUI& panel) {
    return panel.IsConstantTime() ? RecordTimeMode::Constant : RecordTimeMode::Measured;
}

void CMacroPanelHandler::OnMenuItem(const QString& name) {
    CMacroControlUI* panel = ShownPanel();
    if (panel == nullptr) return;
    for (const ButtonItem& item : kButtonItems) {
        if (name != QLatin1String(item.name)) continue;
        panel->InsertMouseAction(item.message, item.variant);
        if (item.click) panel->InsertMouseAction(ReleaseOf(item.message), item.variant);
        panel->SaveMacro();
        return;
    }
    for (const RecordItem& item : kRecordItems) {
        if (name != QLatin1String(item.name)) continue;
        const RecordTimeMode timeMode =
            item.timeMode == 0 ? ChosenTimeMode(*panel) : static_cast<RecordTimeMode>(item.timeMode);
        StartRecordingWith(timeMode, item.mode);
        return;
    }
}

void CMacroPanelHandler::OpenRowMenu(std::intptr_t screenPoint) {
    if (rowMenu_) rowMenu_->close();
    // The low and high words are read as signed 16-bit values. For example, screenPoint 0x0064FFF6
    // gives x -10 and y 100.
    const QPoint at(static_cast<int16_t>(screenPoint & 0xFFFF), static_cast<int16_t>((screenPoint >> 16) & 0xFFFF));
    rowMenu_ = ui::CMenuUI::Popup(window_.GetHWND(), kRowMenuFile, at, kMsgRowMenu);
}

bool CMacroPanelHandler::OnHookMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
    // Single-key capture for the key assignment panel is checked before the macro routes. Key down
    // and system key down count as a press and anything else as a release. The message is claimed
    // even when there is no page or no record.
    if (id == HookMessages::Get().keySingleKey) {
        CTessaryUSBDevice* page = window_.SelectedPage();
        if (page != nullptr && lParam != 0) {
            const auto& key = *reinterpret_cast<const HookKeyRecord*>(lParam);
            page->OnCapturedKey(wParam == msg::kKeyDown || wParam == msg::kSystemKeyDown, key.scanCode, key.extended);
        }
        return true;
    }
    const std::optional<HookRoute> route = RouteOf(id);
    if (!route) return false;
    if (id == HookMessages::Get().mouseMacro) Trace("WM_HOOK_KEY_MSMACRO");
    CMacroControlUI* panel = ShownPanel();
    // The message is still claimed with no panel or no record, so it does not fall through to the
    // main window's other cases.
    if (panel == nullptr || lParam == 0) return true;
    const auto message = static_cast<unsigned>(wParam);
    if (route->key) {
        panel->OnRecordedKey(route->placement, message, *reinterpret_cast<const HookKeyRecord*>(lParam));
    } else {
        panel->OnRecordedButton(route->placement, message, *reinterpret_cast<const HookMouseRecord*>(lParam));
    }
    return true;
}

void CMacroPanelHandler::OnKeyCaptureRequest(bool install) {
    if (!install) {
        hook_->RemoveHooks();
    } else if (!hook_->InstallHooks(0, CDeviceHook::kSingleKey, window_.GetHWND(), true, true)) {
        UserNotice("No key can be captured: " + hook_->LastProblem() + ".");
    }
}

bool CMacroPanelHandler::SetRecording(int mode, bool on, bool keyboardHook, bool mouseHook) {
    // Stopping always counts as success, so only a failed install tells the user and returns
    // false.
    bool started = true;
    if (on) {
        started = hook_->InstallHooks(0, mode, window_.GetHWND(), keyboardHook, mouseHook);
    } else {
        hook_->RemoveHooks();
    }
    if (!started) {
        TellUser(window_, MessageText("macro_capture_failed", std::nullopt, QString::fromStdString(hook_->LastProblem())));
    }
    // Idle enables the selector and the profile bar. A successful start passes idle false, while a
    // stop or a failed start passes true.
    window_.SetPanelsIdle(true, !(on && started));
    return started;
}

void CMacroPanelHandler::StartRecordingWith(RecordTimeMode timeMode, int mode) {
    CMacroControlUI* panel = ShownPanel();
    // Nothing happens when there is no panel or it already records, so hooks are never installed
    // twice.
    if (panel == nullptr || panel->IsRecording()) return;
    panel->StartRecording(timeMode);
    if (!SetRecording(mode, true, true, true)) {
        panel->StopRecording();
        return;
    }
    // When the hook is not global, the panel records only events in this window.
    panel->SetCaptureWindowOnly(!hook_->Global());
}

void CMacroPanelHandler::StopRecording() {
    CMacroControlUI* panel = ShownPanel();
    if (panel == nullptr || !panel->IsRecording()) return;
    panel->StopRecording();
    // The mode does not matter for removal. The macro is saved only after the hooks are gone.
    SetRecording(CDeviceHook::kMacroAppend, false, true, true);
    panel->SaveMacro();
}

void CMacroPanelHandler::AddMacro(CTessaryUSBDevice& page, CMacroControlUI& panel) {
    // An empty returned name means the panel refused. When the list is at kMaxMacros, the notice
    // names the limit; otherwise it is generic.
    if (panel.AddMacro().isEmpty()) {
        UserNotice(panel.MacroNames().size() >= static_cast<int>(kMaxMacros)
                       ? "There are " + std::to_string(kMaxMacros) + " macros already, the most the list holds."
                       : std::string("The macro could not be added."));
        return;
    }
    page.LoadLists();
}

bool CMacroPanelHandler::DeletingRowIsWanted(CMacroControlUI& panel) {
    const int row = panel.SelectedRow();
    // With no row selected there is nothing to check, so the delete goes ahead.
    if (row < 0) return true;
    std::vector<MacroEvent> events = panel.ShownEvents();
    const bool heldBefore = PressLeftHeld(events).has_value();
    events.erase(events.begin() + row);
    const std::optional<MacroEvent> held = PressLeftHeld(events);
    // Example: for events [A down, A up], deleting row 1 leaves A held where nothing was held
    // before, so the user is asked. If something was already held, or nothing is held afterwards,
    // the delete goes ahead without asking.
    if (heldBefore || !held) return true;
    const QString key = ui::CResourceManager::Instance().TextOrSelf(QString::fromStdString(MacroEventNameId(*held)));
    return AskUser(window_, MessageText("message_delete_event_holds", std::nullopt, key), "msg_title_delete_event");
}

void CMacroPanelHandler::DeleteMacro(CTessaryUSBDevice& page, CMacroControlUI& panel) {
    const int deleted = panel.SelectedMacro();
    if (deleted < 0) return;
    // One question that names the macro and where it is played.
    QString question = MessageText("message_delete_macro", std::nullopt, panel.MacroNames().value(deleted));
    std::vector<KeyListEntry> keys = page.KeyAssignments();
    QStringList where;
    // Adds one clause for each profile that plays the deleted macro, giving its key count and the
    // profile's name.
    for (const ProfileMacroKeys& playing :
         ProfilesPlayingMacro(page.UserDataDirectory(), page.DefaultProfilePath(), deleted)) {
        where << MessageText("message_macro_keys_in_profile", static_cast<int>(playing.keys),
                             QString::fromStdString(playing.profile.name));
    }
    if (!where.isEmpty()) question += " " + MessageText("message_macro_played", std::nullopt, where.join(", "));
    if (!AskUser(window_, question, "msg_title_delete_macro")) return;
    // The list and every profile's keys change as one; the page's own profile is in memory.
    const std::vector<KeyListEntry> before = keys;
    MacroDeletion deletion;
    // The panel calls this with its library and the macro's index. The result stays in deletion
    // for its failures, and keys is rewritten in place for the page's own profile.
    const auto removeWithKeys = [&](MacroLibrary& library, size_t index) {
        deletion = DeleteMacroWithItsKeys(library, index, page.DefaultProfilePath(), page.GetProfilePath(), &keys);
        return deletion.status;
    };
    // A negative result means the panel did not delete anything, so nothing else changes.
    if (panel.DeleteMacro(removeWithKeys) < 0) return;
    // Only a changed key list is stored, refreshed and written to the device; an unchanged one
    // only reloads the lists.
    const bool changed = keys != before;
    if (changed) page.StoreKeyAssignments(keys);
    for (const std::string& failure : deletion.failures) {
        UserNotice("After the macro was deleted, " + failure + ": its keys still name the old macro numbers.");
    }
    page.LoadLists();
    if (!changed) return;
    page.RefreshPanel();
    // The key map and profile go out only when the macros reached the device, as in
    // CMainWnd::SendKeyMap.
    if (TellMacroWriteResult(window_, page.WriteMacros())) {
        page.WriteKeyMapFromProfile(0);
        page.SaveProfile();
    }
}

void CMacroPanelHandler::WriteMacros(CTessaryUSBDevice& page, CMacroControlUI& panel) {
    panel.SaveMacro();
    if (TellMacroWriteResult(window_, page.WriteMacros())) window_.ShowNotice(MessageText("macro_written"), NoticeKind::Success);
}

void CMacroPanelHandler::RenameMacro(CTessaryUSBDevice& page, CMacroControlUI& panel) {
    int index = -1;
    // RenameMacro sets index through its reference and leaves it at -1 when it refuses.
    const QString name = panel.RenameMacro(index);
    // Refused: the edit is empty, or another macro has the name.
    if (index < 0) {
        // The refusal is reported only when a macro is selected; with none selected there was
        // nothing to rename.
        if (panel.SelectedMacro() >= 0) TellUser(window_, "message_text_5");
        return;
    }
    page.LoadLists();
    page.RefreshPanel();
}

void CMacroPanelHandler::ImportMacro(CTessaryUSBDevice& page, CMacroControlUI& panel) {
    const QString title = ui::CResourceManager::Instance().TextOrSelf("macro_import");
    const auto path = ui::FileDialogs().OpenFile(window_.GetWidget(), title, kMacroFilter);
    // A cancelled dialog or an empty path does nothing.
    if (!path || path->isEmpty()) return;
    if (!panel.ImportMacro(*path)) {
        UserNotice("The macro " + path->toStdString() + " could not be imported.");
        return;
    }
    page.LoadLists();
}

void CMacroPanelHandler::ExportMacro(CMacroControlUI& panel) {
    const int selected = panel.SelectedMacro();
    if (selected < 0) return;
    const QString title = ui::CResourceManager::Instance().TextOrSelf("macro_export");
    const auto path = ui::FileDialogs().SaveFile(window_.GetWidget(), title, kMacroFilter,
                                                 panel.MacroNames()[selected] + ".mac", "mac");
    if (!path || path->isEmpty()) return;
    // The shown macro is saved first so the file holds its latest edits. When the save fails, the
    // export is not attempted and the same notice appears.
    if (!panel.SaveMacro() || !panel.ExportMacro(*path)) {
        UserNotice("The macro could not be exported to " + path->toStdString() + ".");
    }
}

}  // namespace velnor7
