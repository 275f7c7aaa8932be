/*
 * Drives the profile bar of a device page: a combo box of profile names, a name edit, a menu and
 * the page's tabs. SetPaths creates the CProfileManager for the device type; until it has run,
 * Init does nothing and every operation returns a NoSuchProfile result. The combo is refilled from
 * the manager's Profiles in list order, so a combo index is the list index each operation is
 * given. After a successful operation the combo is rebuilt, and Select stores the choice and
 * records the profile's identifier in currentUuid_.
 */
#include "profiles/panel/DeviceProfileUI.h"

#include "ui/ButtonUI.h"
#include "ui/ComboUI.h"
#include "ui/EditUI.h"

#include <vector>

namespace velnor7 {
namespace {

constexpr int kItemHeight = 30;

// Tab numbers are 1-based: tab n is kTabNames[n - 1], as TabName and TabOf convert.
const char* const kTabNames[CDeviceProfileUI::kTabCount] = {
    "deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab"};

// The tabs a device type does without (1 keyboard, 3 mouse pad, 7 headset; the mice have
// them all). The keyboard keeps its settings tab (4): its settings panel lives there. The
// headset's own two tabs (6, 7) are hidden in the layout and shown for the headset only.
std::vector<int> HiddenTabs(int typeCode) {
    // Types 3 and 7 hide tabs 2 to 5, while the keyboard hides only tab 5.
    switch (typeCode) {
    case 1: return {5};
    case 3:
    case 7: return {5, 3, 4, 2};
    default: return {};
    }
}

constexpr int kHeadsetType = 7;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString CDeviceProfileUI::GetClass() const { return "DeviceProfileUI"; }

void CDeviceProfileUI::SetPaths(const std::string& userDirectory, const std::string& defaultProfilePath) {
    // A new manager replaces any earlier one and takes the typeCode_ that is set at this moment.
    manager_ = std::make_unique<CProfileManager>(userDirectory, defaultProfilePath, typeCode_);
}

ui::CComboUI* CDeviceProfileUI::Combo() {
    return dynamic_cast<ui::CComboUI*>(FindSubControl("device_profile_combo"));
}

ui::CEditUI* CDeviceProfileUI::NameEdit() {
    return dynamic_cast<ui::CEditUI*>(FindSubControl("device_profile_name_edit"));
}

void CDeviceProfileUI::Init() {
    if (!manager_) return;
    // The combo first shows the stored selection. Select without notifying then stores it again,
    // which writes nothing when it is unchanged, and records its identifier.
    FillCombo(manager_->SelectedIndex());
    if (GetSelection() >= 0) Select(GetSelection(), false);
    // Hidden tabs go first and the headset's two tabs are shown afterwards; the headset's hidden
    // list does not include 6 or 7, so the showing is not undone.
    for (int n : HiddenTabs(typeCode_)) {
        if (ui::CControlUI* tab = FindSubControl(TabName(n))) tab->SetVisible(false);
    }
    if (typeCode_ == kHeadsetType) {
        for (int n : {6, 7}) {
            if (ui::CControlUI* tab = FindSubControl(TabName(n))) tab->SetVisible(true);
        }
    }
}

void CDeviceProfileUI::FillCombo(int selection) {
    ui::CComboUI* combo = Combo();
    if (combo == nullptr || !manager_) return;
    // The combo is emptied before refilling, so its items match the list as it is now.
    combo->RemoveAll();
    for (const ProfileEntry& profile : manager_->Profiles()) {
        ui::CListLabelElementUI* item = combo->AddTextItem(Text(profile.name), Text(profile.name));
        item->SetFixedHeight(kItemHeight);
    }
    // An out-of-range selection, such as -1, selects no item here.
    if (selection >= 0 && selection < combo->GetCount()) combo->SelectItem(selection, false);
}

int CDeviceProfileUI::GetSelection() {
    ui::CComboUI* combo = Combo();
    // -1 without a combo, which the callers treat as no selection.
    return combo != nullptr ? combo->GetCurSel() : -1;
}

QString CDeviceProfileUI::SelectedName() {
    ui::CComboUI* combo = Combo();
    const int selected = GetSelection();
    // A selection of 0 or more means the combo exists, since GetSelection gives -1 otherwise.
    return selected >= 0 ? combo->GetItemAt(selected)->GetText() : QString();
}

void CDeviceProfileUI::Select(int index, bool notify) {
    ui::CComboUI* combo = Combo();
    if (combo == nullptr || !manager_ || index < 0 || index >= combo->GetCount()) return;
    combo->SelectItem(index, notify);
    // The edit text is taken from the combo item, whose text is the profile name FillCombo added.
    SetNameEditText(combo->GetItemAt(index)->GetText());
    const ProfileResult selected = manager_->Select(static_cast<size_t>(index));
    // currentUuid_ keeps its old value when the manager could not store the selection.
    if (selected.Ok()) currentUuid_ = selected.profile.uuid;
}

QString CDeviceProfileUI::GetNameEditText() {
    ui::CEditUI* edit = NameEdit();
    return edit != nullptr ? edit->GetText() : QString();
}

void CDeviceProfileUI::SetNameEditText(const QString& text) {
    if (ui::CEditUI* edit = NameEdit()) edit->SetText(text);
}

void CDeviceProfileUI::ShowMenu(bool show) {
    if (ui::CControlUI* menu = FindSubControl("profile_menu_layout")) menu->SetVisible(show);
}

bool CDeviceProfileUI::IsMenuVisible() {
    ui::CControlUI* menu = FindSubControl("profile_menu_layout");
    return menu != nullptr && menu->IsVisible();
}

ProfileResult CDeviceProfileUI::NoProfileSelected() const {
    ProfileResult result;
    result.status = ProfileStatus::NoSuchProfile;
    // One result serves both cases, worded by whether SetPaths has run.
    result.reason = manager_ ? "No profile is selected" : "The profiles of this device cannot be used";
    return result;
}

ProfileResult CDeviceProfileUI::Add() {
    if (!manager_) return NoProfileSelected();
    const ProfileResult added = manager_->Add();
    // GetSelection is read before FillCombo empties the combo, so the page keeps showing its
    // profile although the manager stored the new one as "profileselect".
    if (added.Ok()) FillCombo(GetSelection());
    return added;
}

ProfileResult CDeviceProfileUI::Copy() {
    const int selected = GetSelection();
    if (!manager_ || selected < 0) return NoProfileSelected();
    const ProfileResult copied = manager_->Copy(static_cast<size_t>(selected));
    // The copy is appended at the end, so the old index still names the source profile.
    if (copied.Ok()) FillCombo(selected);
    return copied;
}

ProfileResult CDeviceProfileUI::Delete() {
    const int selected = GetSelection();
    if (!manager_ || selected < 0) return NoProfileSelected();
    const ProfileResult deleted = manager_->Delete(static_cast<size_t>(selected));
    if (!deleted.Ok()) return deleted;
    // The deleted profile's file is gone: the page must switch to the one now selected.
    FillCombo(-1);
    // Unlike Init, this notifies; manager_->Select finds the selection already stored by Delete
    // and writes nothing.
    Select(static_cast<int>(deleted.index), true);
    return deleted;
}

ProfileResult CDeviceProfileUI::Reset() {
    const int selected = GetSelection();
    if (!manager_ || selected < 0) return NoProfileSelected();
    return manager_->Reset(static_cast<size_t>(selected));
}

ProfileResult CDeviceProfileUI::Rename(const QString& name) {
    const int selected = GetSelection();
    if (!manager_ || selected < 0) return NoProfileSelected();
    const ProfileResult renamed = manager_->Rename(static_cast<size_t>(selected), name.toStdString());
    if (!renamed.Ok()) return renamed;
    FillCombo(selected);
    // The edit shows the name as it was passed in.
    SetNameEditText(name);
    return renamed;
}

ProfileResult CDeviceProfileUI::Import(const QString& path) {
    if (!manager_) return NoProfileSelected();
    const ProfileResult imported = manager_->Import(path.toStdString());
    if (imported.Ok()) FillCombo(GetSelection());
    return imported;
}

ProfileResult CDeviceProfileUI::Export(const QString& path) {
    const int selected = GetSelection();
    if (!manager_ || selected < 0) return NoProfileSelected();
    // The save dialog asked before a file was chosen that exists.
    return manager_->Export(static_cast<size_t>(selected), path.toStdString(), true);
}

// Numbers outside 1 to kTabCount give an empty name, which FindSubControl is then asked for.
QString CDeviceProfileUI::TabName(int n) { return n >= 1 && n <= kTabCount ? kTabNames[n - 1] : QString(); }

int CDeviceProfileUI::TabOf(const QString& name) {
    for (int n = 1; n <= kTabCount; ++n) {
        if (name == kTabNames[n - 1]) return n;
    }
    // 0 means the name is no tab.
    return 0;
}

void CDeviceProfileUI::SelectTab(int n) {
    for (int tab = 1; tab <= kTabCount; ++tab) {
        // Every tab option is set, the one numbered n selected and the others cleared, so a number
        // outside the range clears them all.
        if (auto* option = dynamic_cast<ui::COptionUI*>(FindSubControl(TabName(tab)))) option->Selected(tab == n, false);
    }
}

}  // namespace velnor7
