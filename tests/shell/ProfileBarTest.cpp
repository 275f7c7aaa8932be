// The keyboard page's profile bar in the window, used as a user uses it: its buttons, its
// combo and its tabs, with the keyboard emulator taking what every switch writes.
#include "shell/MainWindowFixture.h"
#include "shell/ShowMessage.h"

#include "common/JsonFile.h"
#include "keyboard/page/TessaryKeyboardDevice.h"
#include "macros/MacroLibrary.h"
#include "profiles/panel/DeviceProfileUI.h"
#include "ui/FileDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace velnor7 {
namespace {

namespace fs = std::filesystem;
using testing::Click;
using testing::MainWindowTest;
using testing::WaitFor;

// Answers the questions as told and keeps what was said.
struct AnsweringMessages {
    // Returned for every confirm-or-cancel question; a test sets it to false to decline the next
    // delete or reset.
    bool answer = true;
    // Texts of the confirm-or-cancel questions, in the order asked, so a test can check what a
    // question named.
    QStringList asked;
    // Texts of every other message, such as a refused rename, which is always confirmed.
    QStringList told;
    // Sorts messages only by their buttons: a kConfirmAndCancel box is a question answered from
    // `answer`, and any other box is a notice that is recorded and confirmed, so no message waits
    // for a user.
    int Answer(const QString& text, int buttons) {
        if (buttons == CMsgWnd::kConfirmAndCancel) {
            asked.push_back(text);
            return answer ? CMsgWnd::kConfirmed : CMsgWnd::kCancelled;
        }
        told.push_back(text);
        return CMsgWnd::kConfirmed;
    }
};

// Answers the window's file dialogs without showing one: OpenFile returns `open` and SaveFile
// returns `save` as a test sets them, and both record the filter they were given.
class ChosenFiles : public ui::IFileDialogs {
public:
    // Filters are appended in call order, so after an export and an import the list holds the save
    // filter and then the open filter.
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString& filter) override {
        filters.push_back(filter);
        return open;
    }
    // Only the last suggested name is kept, so a test reads the name offered by the most recent
    // save.
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString& filter, const QString& suggested,
                                    const QString&) override {
        filters.push_back(filter);
        suggestedName = suggested;
        return save;
    }
    std::optional<QString> open;
    std::optional<QString> save;
    QString suggestedName;
    QStringList filters;
};

// Drives the keyboard page's profile bar in a window whose messages and file dialogs are answered
// by the two members below.
class ProfileBarTest : public MainWindowTest {
protected:
    // The hooks go in after the base SetUp and point at this fixture's members, so every message
    // box and file dialog raised during a test is answered here.
    void SetUp() override {
        MainWindowTest::SetUp();
        SetMessageAnswerer([this](const QString&, const QString& text, int buttons) { return messages_.Answer(text, buttons); });
        ui::SetFileDialogs(&files_);
    }
    // Both hooks are cleared before the base TearDown, so neither points at messages_ or files_
    // once this fixture is destroyed.
    void TearDown() override {
        SetMessageAnswerer({});
        ui::SetFileDialogs(nullptr);
        MainWindowTest::TearDown();
    }

    // The window with the keyboard read and configured.
    void OpenAttached() {
        // Reading out alone is not enough: each test begins only after the keyboard emulator has
        // received at least one parameter write.
        OpenAndReadOut();
        ASSERT_TRUE(WaitFor([&] { return Requests(kCmdWriteParameters) > 0; }));
    }
    CDeviceProfileUI* Bar() { return KeyboardPage()->ProfileBar(); }
    // Null, and a crash at the first use, if the bar's combo is not a CComboUI.
    ui::CComboUI* Combo() { return dynamic_cast<ui::CComboUI*>(Bar()->FindSubControl("device_profile_combo")); }
    ui::CControlUI* BarControl(const char* name) { return Bar()->FindSubControl(name); }
    // Item texts in combo order, so comparisons also check the order of the profiles.
    QStringList ComboTexts() {
        QStringList texts;
        for (int i = 0; i < Combo()->GetCount(); ++i) texts << Combo()->GetItemAt(i)->GetText();
        return texts;
    }
    // Clicks the spread button only while the menu is hidden, so calling this twice leaves the
    // menu open instead of toggling it shut.
    void OpenMenu() {
        if (!Bar()->IsMenuVisible()) Click(BarControl("profile_fun_spread_btn"));
        ASSERT_TRUE(Bar()->IsMenuVisible());
    }
    std::string UserFolder() const { return UserDataDirectory("keyboard"); }
    // ProfileList.ini is read as JSON; its "profilelist" array gives the profile order and
    // "profileselect" gives the selected index.
    Json::Value List() const { return LoadJsonFile(UserFolder() + "ProfileList.ini"); }
    std::string UuidAt(int index) const { return List()["profilelist"][index]["profileUUID"].asString(); }
    // Joined without a separator, so UserFolder() must end with one; the file name is the
    // profile's UUID plus ".Json".
    std::string ProfilePath(int index) const { return UserFolder() + UuidAt(index) + ".Json"; }
    // Changes the profile file at `index` as an earlier session could have.
    void EditProfile(int index, int lightMode, uint32_t keyA) const {
        // Writes the light mode of the first device and the assignment of KeyList entry 64, the
        // key that SlotCode(64) reads back, then saves the file in place. It asserts a return of 0
        // from wirtejsonFile.
        Json::Value file = LoadJsonFile(ProfilePath(index));
        file["Device"][0]["LightInfo"]["SelectItem"] = lightMode;
        file["Device"][0]["KeyList"][64]["Assignment"] = keyA;
        ASSERT_EQ(wirtejsonFile(ProfilePath(index), file), 0);
    }
    // Finds the key's slot in the configurator's map and returns the three bytes at 3 × slot in
    // the emulator's key map. For example, slot 10 gives bytes 30 to 32.
    std::vector<uint8_t> SlotCode(int key) {
        const size_t slot = Keyboard()->Configurator().Maps().slots[static_cast<size_t>(key)];
        const std::vector<uint8_t> memory = keyboard_->KeyMapMemory();
        return {memory.begin() + 3 * slot, memory.begin() + 3 * slot + 3};
    }

    AnsweringMessages messages_;
    ChosenFiles files_;
};

TEST_F(ProfileBarTest, TheBarShowsTheProfilesAndTheKeyboardsTabs) {
    OpenAttached();
    // A new user folder starts with one profile, and the page shows it by UUID.
    EXPECT_EQ(ComboTexts(), QStringList{"profile1"});
    EXPECT_EQ(Bar()->GetNameEditText(), "profile1");
    EXPECT_EQ(KeyboardPage()->GetProfileId(), UuidAt(0));
    EXPECT_FALSE(Bar()->IsMenuVisible());
    for (const char* shown : {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab"}) {
        EXPECT_TRUE(BarControl(shown)->IsVisible()) << shown;
    }
    for (const char* hidden : {"cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab"}) {
        EXPECT_FALSE(BarControl(hidden)->IsVisible()) << hidden;
    }
    // The light tab is the one selected at start.
    EXPECT_TRUE(dynamic_cast<ui::COptionUI*>(BarControl("deng_Op_tab"))->IsSelected());

    // The settings tab shows the key-function page of the settings; clicking it again keeps it.
    Click(BarControl("system_Op_tab"));
    // The settings tab sets function tab 4, and the key-function switch shows its page 2.
    EXPECT_EQ(KeyboardPage()->GetFunctionTab(), 4);
    EXPECT_EQ(dynamic_cast<ui::CTabLayoutUI*>(KeyboardPage()->FindSubControl("device_key_function_switch"))->GetCurSel(), 2);
    EXPECT_FALSE(dynamic_cast<ui::COptionUI*>(BarControl("deng_Op_tab"))->IsSelected());
    // A second click must not toggle the option off or change the page.
    Click(BarControl("system_Op_tab"));
    EXPECT_TRUE(dynamic_cast<ui::COptionUI*>(BarControl("system_Op_tab"))->IsSelected());
    EXPECT_EQ(KeyboardPage()->GetFunctionTab(), 4);
}

TEST_F(ProfileBarTest, OnlyTheLastOfQuickPicksIsLoadedAndTheSwitchRewritesTheKeyboard) {
    OpenAttached();
    OpenMenu();
    // Each add appends a profile named from its position, so two adds give profile2 and profile3.
    Click(BarControl("device_add_btn"));
    Click(BarControl("device_add_btn"));
    ASSERT_EQ(ComboTexts(), (QStringList{"profile1", "profile2", "profile3"}));
    EXPECT_EQ(Combo()->GetCurSel(), 0) << "adding keeps the profile shown";
    // Profile 1 gets light mode 7 and profile 2 gets mode 9, so the parameter byte shows which
    // file was loaded.
    EditProfile(1, 7, 0x200005);  // A becomes B
    EditProfile(2, 9, 0x200006);  // A becomes C
    // One macro with a single key-down event is stored in the user folder, so the switch also has
    // macro data to write.
    MacroLibrary macros{fs::path(UserFolder())};
    macros.LoadList();
    ASSERT_EQ(macros.SaveMacroEvents(macros.AddMacro().index, {MacroEvent{kMacroKey, "down", 4, 10}}), MacroStatus::Ok);

    // Both picks and the expiry in one turn of the UI thread: the real timer cannot come between.
    Combo()->SelectItem(1);
    // A pick does not load at once: it arms the switch timer for 400 ms.
    EXPECT_EQ(window_->TimerInterval(CMainWnd::kTimerProfileSwitch), 400);
    // The second pick re-arms the same timer instead of loading profile2.
    Combo()->SelectItem(2);
    EXPECT_EQ(window_->TimerInterval(CMainWnd::kTimerProfileSwitch), 400);
    // Until the timer fires, the page still holds the first profile.
    EXPECT_EQ(KeyboardPage()->GetProfileId(), UuidAt(0));
    window_->ExpireTimer(CMainWnd::kTimerProfileSwitch);
    // After firing, the timer is gone, so only one switch happens for the two picks.
    EXPECT_FALSE(window_->HasTimer(CMainWnd::kTimerProfileSwitch));

    // The last pick wins: index 2 is loaded and stored as "profileselect".
    EXPECT_EQ(KeyboardPage()->GetProfileId(), UuidAt(2));
    EXPECT_EQ(List()["profileselect"].asInt(), 2);
    EXPECT_EQ(Bar()->GetNameEditText(), "profile3");
    // Byte 1 of parameter memory carries the light mode written by EditProfile.
    EXPECT_EQ(keyboard_->ParameterMemory()[1], 9);
    // The assignment 0x200006 arrives high byte first: 0x20, 0x00, 0x06.
    EXPECT_EQ(SlotCode(64), (std::vector<uint8_t>{0x20, 0x00, 0x06}));
    const std::vector<uint8_t> macroMemory = keyboard_->MacroMemory();
    // The head of macro memory is compared byte for byte with what the emulator holds once the
    // stored macro has been written.
    EXPECT_EQ(std::vector<uint8_t>(macroMemory.begin(), macroMemory.begin() + 6), (std::vector<uint8_t>{0xAA, 0x55, 26, 0, 1, 0}));

    // And back: the keyboard follows again.
    Combo()->SelectItem(1);
    window_->ExpireTimer(CMainWnd::kTimerProfileSwitch);
    // Going back to index 1 brings back mode 7 and assignment 0x200005.
    EXPECT_EQ(keyboard_->ParameterMemory()[1], 7);
    EXPECT_EQ(SlotCode(64), (std::vector<uint8_t>{0x20, 0x00, 0x05}));
}

TEST_F(ProfileBarTest, CopyRenameAndDeleteFromTheMenu) {
    OpenAttached();
    OpenMenu();
    // The copy is appended with " copy" after the source's name and is not selected.
    Click(BarControl("device_copy_btn"));
    EXPECT_EQ(ComboTexts(), (QStringList{"profile1", "profile1 copy"}));

    // The field is cleared first, so the typed text replaces the name instead of being added to
    // it.
    Bar()->SetNameEditText({});
    testing::TypeInto(BarControl("device_profile_name_edit"), "Game");
    Click(BarControl("device_profile_edit_save_btn"));
    // Saving renames the selected profile, which is index 0.
    EXPECT_EQ(ComboTexts(), (QStringList{"Game", "profile1 copy"}));
    Bar()->SetNameEditText({});
    // This differs from an existing name only in case, and it is refused, so names are compared
    // without regard to case.
    testing::TypeInto(BarControl("device_profile_name_edit"), "PROFILE1 COPY");
    Click(BarControl("device_profile_edit_save_btn"));
    ASSERT_EQ(messages_.told.size(), 1);
    EXPECT_EQ(messages_.told[0], "This name is empty or taken already. Choose another name.");
    EXPECT_EQ(ComboTexts(), (QStringList{"Game", "profile1 copy"}));

    // Deleting asks first, about the selected profile whatever the name field still holds;
    // declined, nothing changes.
    Combo()->SelectItem(1, false);
    // The field still holds the refused name; the question must ignore it.
    messages_.answer = false;
    Click(BarControl("device_sub_btn"));
    ASSERT_EQ(messages_.asked.size(), 1);
    EXPECT_TRUE(messages_.asked[0].contains("profile1 copy") && !messages_.asked[0].contains("PROFILE1"))
        << messages_.asked[0].toStdString();
    EXPECT_EQ(ComboTexts().size(), 2);
    // Read before the delete, because the list shifts once the entry is removed.
    const std::string deleted = UuidAt(1);
    messages_.answer = true;
    Click(BarControl("device_sub_btn"));
    EXPECT_EQ(ComboTexts(), QStringList{"Game"});
    // The profile's file is removed along with its list entry.
    EXPECT_FALSE(fs::exists(UserFolder() + deleted + ".Json"));
    // The page switches to the profile now selected.
    EXPECT_EQ(Combo()->GetCurSel(), 0);
    // Deleting arms the same 400 ms switch timer as a pick.
    EXPECT_EQ(window_->TimerInterval(CMainWnd::kTimerProfileSwitch), 400);
    // The last profile stays.
    Click(BarControl("device_sub_btn"));
    EXPECT_EQ(ComboTexts(), QStringList{"Game"});
}

TEST_F(ProfileBarTest, ImportAndExportGoThroughTheFileDialogs) {
    OpenAttached();
    OpenMenu();
    // UserFolder() ends with a separator, so the first parent_path only drops it; the file lands
    // beside the keyboard folder, outside the profile folder.
    const fs::path exported = fs::path(UserFolder()).parent_path().parent_path() / "exported.json";
    files_.save = QString::fromStdString(exported.string());
    Click(BarControl("device_export_btn"));
    // The save dialog is offered the profile's name plus ".json".
    EXPECT_EQ(files_.suggestedName, "profile1.json");
    // The export is the profile file's JSON unchanged.
    EXPECT_EQ(LoadJsonFile(exported.string()), LoadJsonFile(ProfilePath(0)));

    files_.open = files_.save;
    Click(BarControl("device_import_btn"));
    // Importing a profile whose name is taken adds "(1)" to the name.
    EXPECT_EQ(ComboTexts(), (QStringList{"profile1", "profile1(1)"}));
    EXPECT_EQ(files_.filters, (QStringList{"Profile Files(*.json)", "Profile Files(*.json)"}));
    // A file that is no profile is refused with the reason.
    Json::Value other;
    other["something"] = 1;
    // Overwrites the export with JSON that has none of a profile's structure.
    ASSERT_EQ(wirtejsonFile(exported.string(), other), 0);
    Click(BarControl("device_import_btn"));
    EXPECT_EQ(ComboTexts().size(), 2);
    // A refused import is reported in the window's notice, not in a message box, and adds nothing.
    EXPECT_TRUE(window_->NoticeText().contains("is no profile"));
}

TEST_F(ProfileBarTest, ResetAsksFirstThenTheKeyboardTakesTheDefaults) {
    OpenAttached();
    // The default light mode, as the keyboard holds it after the first configure.
    const int defaultMode = keyboard_->ParameterMemory()[1];
    OpenMenu();
    Click(BarControl("device_add_btn"));
    // Adding 3 modulo 20 always gives a mode other than the default; for example, a default of 18
    // gives 1.
    EditProfile(1, (defaultMode + 3) % 20, 0x200005);
    Combo()->SelectItem(1);
    window_->ExpireTimer(CMainWnd::kTimerProfileSwitch);
    ASSERT_EQ(keyboard_->ParameterMemory()[1], (defaultMode + 3) % 20);
    ASSERT_EQ(SlotCode(64), (std::vector<uint8_t>{0x20, 0x00, 0x05}));
    // Declined, the reset leaves the file as it was.
    messages_.answer = false;
    Click(BarControl("device_reset_btn"));
    EXPECT_EQ(LoadJsonFile(ProfilePath(1))["Device"][0]["LightInfo"]["SelectItem"].asInt(), (defaultMode + 3) % 20);

    messages_.answer = true;
    Click(BarControl("device_reset_btn"));
    // Confirmed, the file, the parameter byte and key 64 all return to the defaults.
    EXPECT_EQ(LoadJsonFile(ProfilePath(1))["Device"][0]["LightInfo"]["SelectItem"].asInt(), defaultMode);
    EXPECT_EQ(keyboard_->ParameterMemory()[1], defaultMode);
    EXPECT_EQ(SlotCode(64), (std::vector<uint8_t>{0x20, 0x00, 0x04})) << "A is A again";
    // Before resetting, a copy of the profile is kept in the folder under a name containing
    // ".before-reset-".
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(UserFolder())) {
        kept |= entry.path().filename().string().find(".before-reset-") != std::string::npos;
    }
    EXPECT_TRUE(kept);
}

TEST_F(ProfileBarTest, ThePageHasTheLightNamesAndThePresetStepsOfTheModeItsProfilePlays) {
    OpenAttached();
    // The light-name lists come from the keyboard once it is open.
    const LightNameLists& names = Keyboard()->LightNames();
    ASSERT_EQ(names.presets.size(), 3u);  // the shipped list, while the user has none
    EXPECT_EQ(names.presets[0], "Aurora");
    EXPECT_FALSE(names.modes.empty());

    OpenMenu();
    Click(BarControl("device_add_btn"));
    EditProfile(1, 0, 0x200004);  // mode 0 plays the first preset
    Combo()->SelectItem(1);
    window_->ExpireTimer(CMainWnd::kTimerProfileSwitch);
    // The first preset has four steps, and they are held by the loaded profile.
    EXPECT_EQ(Keyboard()->Profile().GetPresetSteps().size(), 4u);
    // A mode past the user's presets plays nothing.
    EditProfile(1, 5, 0x200004);
    // The file is edited while index 1 is loaded, so switching away and back loads it again
    // through a real switch.
    Combo()->SelectItem(0);
    window_->ExpireTimer(CMainWnd::kTimerProfileSwitch);
    Combo()->SelectItem(1);
    window_->ExpireTimer(CMainWnd::kTimerProfileSwitch);
    // No preset matches mode 5, so the step list is empty.
    EXPECT_TRUE(Keyboard()->Profile().GetPresetSteps().empty());
}

}  // namespace
}  // namespace velnor7
