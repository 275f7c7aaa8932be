// The macro tab in the window, used as a user uses it: recording from the keys and buttons the
// session's capture reports, editing, writing to the keyboard, and deleting a macro that keys
// play. The capture is the tests' own, except in the test under an X server of its own.
#include "shell/CaptureWindowFixture.h"
#include "shell/ShowMessage.h"
#include "support/PrivateXServer.h"
#include "support/Xdotool.h"

#include "common/JsonFile.h"
#include "keyboard/page/TessaryKeyboardDevice.h"
#include "macros/MacroLibrary.h"
#include "macros/panel/MacroControlUI.h"
#include "macros/recorder/DeviceHook.h"
#include "platform/X11InputCapture.h"
#include "profiles/panel/DeviceProfileUI.h"
#include "ui/ListUI.h"
#include "ui/PaintManagerUI.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velnor7 {
namespace {

namespace fs = std::filesystem;
using testing::Click;
using testing::CaptureWindowTest;
using testing::WaitFor;

// Linux key codes.
constexpr int kKeyLeftCtrl = 29;
constexpr int kKeyA = 30;
constexpr int kKeyS = 31;
constexpr int kKeyA_Index = 64;  // the keyboard's KeyIndex of A, and of S after it
constexpr int kKeyS_Index = 65;

// Fixture that answers every message box the window raises: each confirm-or-cancel question is
// recorded with its title and answered from answers_, and every other box is recorded as a notice
// and answered as confirmed.
class MacroRecordingTest : public CaptureWindowTest {
protected:
    void SetUp() override {
        CaptureWindowTest::SetUp();
        // The answerer captures this, so it must be cleared in TearDown before the fixture goes
        // away.
        SetMessageAnswerer([this](const QString& title, const QString& text, int buttons) {
            if (buttons == CMsgWnd::kConfirmAndCancel) {
                asked_.push_back(text);
                titles_.push_back(title);
                // The || short-circuits, so takeFirst runs only on a non-empty list; with answers_
                // = {false} the first question is cancelled and every later one is confirmed.
                return answers_.isEmpty() || answers_.takeFirst() ? CMsgWnd::kConfirmed : CMsgWnd::kCancelled;
            }
            told_.push_back(text);
            return CMsgWnd::kConfirmed;
        });
    }
    // Resets the answerer first, so no box raised while the base fixture tears the window down can
    // reach a fixture that is being destroyed.
    void TearDown() override {
        SetMessageAnswerer({});
        CaptureWindowTest::TearDown();
    }

    // The window with the keyboard configured and its macro tab shown.
    void OpenMacroTab() {
        // The macro tab button sits on the keyboard page's profile bar, which is only reached once
        // the keyboard has been read out.
        OpenAndReadOut();
        Click(KeyboardPage()->ProfileBar()->FindSubControl("macro_Op_tab"));
        ASSERT_NE(Panel(), nullptr);
        ASSERT_TRUE(Panel()->GetWidget()->isVisible());
    }
    // These helpers look controls up on each call, so they reflect the panel's current state,
    // which reloading lists can change.
    CMacroControlUI* Panel() { return KeyboardPage()->MacroPanel(); }
    ui::CControlUI* Control(const char* name) { return Panel()->FindSubControl(name); }
    ui::CListUI* Actions() { return dynamic_cast<ui::CListUI*>(Control("macro_action_list")); }
    ui::CListUI* Names() { return dynamic_cast<ui::CListUI*>(Control("macro_name_list")); }
    bool SelectorEnabled() { return window_->FindControl("device_select_layout")->IsEnabled(); }
    bool ProfileBarEnabled() { return KeyboardPage()->FindSubControl("device_profile_layout")->IsEnabled(); }
    fs::path Folder() const { return fs::path(UserDataDirectory("keyboard")); }
    // Reads through a fresh library from the folder on disk, so tests check what was persisted,
    // not what the panel shows.
    std::vector<MacroEvent> SavedEvents(size_t macro) const {
        MacroLibrary library(Folder());
        library.LoadList();
        return library.LoadMacroEvents(macro).events;
    }
    // Macros named and filled as an earlier session left them.
    void MakeMacros(int count) {
        MacroLibrary library(Folder());
        library.LoadList();
        for (int i = 0; i < count; ++i) {
            const AddedMacro added = library.AddMacro();
            ASSERT_EQ(library.SaveMacroEvents(added.index, {MacroEvent{kMacroKey, "down", 4 + i, 10}}), MacroStatus::Ok);
        }
        // Without this reload the panel would not list the macros just written to disk.
        Panel()->LoadMacroList();
    }
    // Selects the fixed-delay option only when it is not already selected, then sets the delay;
    // with "30", every row recorded afterwards carries 30 ms.
    void ConstantDelay(const char* milliseconds) {
        auto* check = dynamic_cast<ui::COptionUI*>(Control("macro_check_time"));
        if (!check->IsSelected()) Click(check);
        Control("macro_fixed_time_edit")->SetText(milliseconds);
    }

    QList<bool> answers_;  // the answers to the questions, in order; yes once they run out
    // Texts of the confirm-or-cancel questions, in the order asked.
    QStringList asked_;
    QStringList titles_;
    // Texts of the plain notices; a non-empty list after a write means an error was shown.
    QStringList told_;
};

TEST_F(MacroRecordingTest, ARecordedMacroIsSavedAndWrittenToTheKeyboardsMacroMemory) {
    OpenMacroTab();
    Click(Control("macro_btn_name_add"));
    ASSERT_EQ(Names()->GetCount(), 1);
    ConstantDelay("30");

    // Starting a recording must start the capture in swallowing mode, append to the selected
    // macro, and lock the device selector and profile bar so the target cannot change
    // mid-recording.
    Click(Control("macro_btn_starredio"));
    ASSERT_TRUE(input_->running);
    EXPECT_TRUE(input_->swallowing);
    EXPECT_EQ(window_->MacroPanels().Hook().Mode(), CDeviceHook::kMacroAppend);
    EXPECT_FALSE(SelectorEnabled());
    EXPECT_FALSE(ProfileBarEnabled());
    // The hint stays hidden because the default capture reports global input.
    EXPECT_FALSE(Control("macro_capture_hint")->IsVisible());

    // Seven inputs give six rows: the repeated A press while held adds no row.
    input_->Key(kKeyLeftCtrl, true);
    input_->Key(kKeyA, true);
    input_->Key(kKeyA, true);  // held
    input_->Key(kKeyA, false);
    input_->Key(kKeyLeftCtrl, false);
    input_->Button(kLeftButton, true, 5, 5);
    input_->Button(kLeftButton, false, 5, 5);
    // Only the row count is checked while recording; the rows themselves are checked in the saved
    // file below.
    EXPECT_EQ(Actions()->GetCount(), 6);
    // Stopping releases the capture and unlocks the selector and profile bar.
    Click(Control("macro_btn_stopredio"));
    EXPECT_FALSE(input_->running);
    EXPECT_TRUE(SelectorEnabled());
    EXPECT_TRUE(ProfileBarEnabled());

    const std::vector<MacroEvent> saved = SavedEvents(0);
    ASSERT_EQ(saved.size(), 6u);
    // The second row is the A press; its 30 ms comes from the constant delay, not from real
    // timing.
    EXPECT_EQ(saved[1], (MacroEvent{kMacroKey, "down", 0x04, 30}));

    Click(Control("macro_btn_write"));
    EXPECT_TRUE(told_.isEmpty()) << told_.join("\n").toStdString();
    const std::vector<uint8_t> memory = keyboard_->MacroMemory();
    // The whole header and event block of the six-event macro, byte for byte.
    const std::vector<uint8_t> expected{
        0xAA, 0x55, 46, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // header: length, one macro
        18, 0,                                                    // its block
        6, 0, 0, 0,                                               // six events
        30, 0, 0x89, 0x01, 30, 0, 0x8A, 0x04, 30, 0, 0x0A, 0x04,  // Ctrl down, A down, A up
        30, 0, 0x09, 0x01, 30, 0, 0x81, 0x01, 30, 0, 0x01, 0x01,  // Ctrl up, left button down, up
    };
    // The memory may be longer than one macro needs, so only the leading bytes are compared.
    ASSERT_GE(memory.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_TRUE(window_->NoticeText().contains("written to the keyboard")) << window_->NoticeText().toStdString();
}

TEST_F(MacroRecordingTest, ACaptureThatCannotStartIsToldAndLeavesThePanelAsItWas) {
    OpenMacroTab();
    Click(Control("macro_btn_name_add"));
    // Makes the test capture fail to start, as when another program holds the keyboard.
    input_->refuse = true;
    Click(Control("macro_btn_starredio"));
    // Exactly one notice, and the panel must roll back: not recording, the start button still
    // shown, the selector enabled and no hook installed.
    ASSERT_EQ(told_.size(), 1);
    EXPECT_EQ(told_[0], "Recording could not start: another program holds the keyboard");
    EXPECT_FALSE(Panel()->IsRecording());
    EXPECT_TRUE(Control("macro_btn_starredio")->IsVisible());
    EXPECT_TRUE(SelectorEnabled());
    EXPECT_FALSE(window_->MacroPanels().Hook().Installed());
}

TEST_F(MacroRecordingTest, OnlyTheProgramsOwnInputIsSeenWhereTheSessionAllowsNoMoreAndThePanelSaysSo) {
    OpenMacroTab();
    Click(Control("macro_btn_name_add"));
    // A capture that sees only the program's own input must make the panel show the hint; after a
    // restart with global input it hides again.
    input_->global = false;
    Click(Control("macro_btn_starredio"));
    EXPECT_TRUE(Control("macro_capture_hint")->IsVisible());
    Click(Control("macro_btn_stopredio"));
    input_->global = true;
    Click(Control("macro_btn_starredio"));
    EXPECT_FALSE(Control("macro_capture_hint")->IsVisible());
}

TEST_F(MacroRecordingTest, TheRowMenuInsertsClicksAndRecordsAfterTheSelectedRow) {
    OpenMacroTab();
    MakeMacros(1);
    Names()->SelectItem(0);
    ASSERT_EQ(Actions()->GetCount(), 1);
    // Selects without notifying, so the row menu acts after row 0.
    Actions()->SelectItem(0, false);

    window_->MacroPanels().OnMenuItem("right_click");
    // The right-click entry inserts a press and a release of button code 0x02 after the selected
    // row, each with 50 ms, and saves at once.
    EXPECT_EQ(SavedEvents(0), (std::vector<MacroEvent>{{kMacroKey, "down", 4, 10},
                                                       {kMacroMouseButton, "down", 0x02, 50},
                                                       {kMacroMouseButton, "up", 0x02, 50}}));

    Actions()->SelectItem(0, false);
    // This menu entry records after the selected row in after mode; the saved S press and release
    // carry 0 ms delays.
    window_->MacroPanels().OnMenuItem("redio_later_ignore_time");
    ASSERT_TRUE(input_->running);
    EXPECT_EQ(window_->MacroPanels().Hook().Mode(), CDeviceHook::kMacroAfter);
    input_->Tap(kKeyS);
    Click(Control("macro_btn_stopredio"));
    const std::vector<MacroEvent> saved = SavedEvents(0);
    // Three earlier rows plus the two recorded ones; the inserted rows land at positions 1 and 2,
    // so the old right-click release moves to row 4.
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[1], (MacroEvent{kMacroKey, "down", 0x16, 0}));
    EXPECT_EQ(saved[2], (MacroEvent{kMacroKey, "up", 0x16, 0}));

    // A typed pause is saved when its edit loses the focus.
    ui::CControlUI* delay = ui::CPaintManagerUI::FindSubControlByName(Actions()->GetItemAt(4), "macro_delay");
    delay->SetText("77");
    // The delay is saved only on focus loss, so setting the text alone would leave the file
    // unchanged.
    delay->SendNotify("killfocus");
    EXPECT_EQ(SavedEvents(0)[4].delayMs, 77);
}

TEST_F(MacroRecordingTest, DeletingAMacroGivesItsKeysTheirDefaultAndMovesTheKeysOfLaterMacrosDown) {
    OpenMacroTab();
    MakeMacros(3);
    std::vector<KeyListEntry> keys = KeyboardPage()->KeyAssignments();
    // A plays the first macro and S the second; deleting the first must reset A and renumber S.
    keys[kKeyA_Index].current.code = KeyCode{0x70, 0, 0};  // the first macro
    keys[kKeyS_Index].current.code = KeyCode{0x70, 1, 0};  // the second
    KeyboardPage()->StoreKeyAssignments(keys);
    Names()->SelectItem(0);

    // One question, naming the macro and where keys play it; declined, nothing changes.
    answers_ = {false};
    Click(Control("macro_btn_name_sub"));
    EXPECT_EQ(Names()->GetCount(), 3);
    // The question counts the keys playing the macro per profile; here A is the one key.
    EXPECT_EQ(asked_, QStringList{"Delete the macro “macro_1”? Keys play it (1 in “profile1”); they go back to their "
                                  "default function."});
    EXPECT_EQ(titles_, QStringList{"Delete macro"});

    Click(Control("macro_btn_name_sub"));
    EXPECT_EQ(Names()->GetCount(), 2);
    keys = KeyboardPage()->KeyAssignments();
    EXPECT_EQ(keys[kKeyA_Index].current, keys[kKeyA_Index].defaults);
    // S played the second macro; after the delete, that macro is first, so S now refers to index
    // 0.
    EXPECT_EQ(keys[kKeyS_Index].current.code, (KeyCode{0x70, 0, 0}));
    // The profile file and the keyboard have it too.
    const Json::Value file = LoadJsonFile(KeyboardPage()->GetProfilePath());
    // The saved profile holds the renumbered assignment as one number.
    EXPECT_EQ(file["Device"][0]["KeyList"][kKeyS_Index]["Assignment"].asUInt(), 0x700000u);
    // The same header byte that held 1 in the single-macro write.
    EXPECT_EQ(keyboard_->MacroMemory()[4], 2);  // two macros
    // The key-map memory holds three bytes per slot; the slot of A is taken from the
    // configurator's map, not assumed.
    const size_t slotA = Keyboard()->Configurator().Maps().slots[kKeyA_Index];
    EXPECT_EQ(keyboard_->KeyMapMemory()[3 * slotA + 2], 0x04);
    EXPECT_TRUE(told_.isEmpty());
}

TEST_F(MacroRecordingTest, DeletingAReleaseThatLeavesAKeyHeldDownAsksFirst) {
    OpenMacroTab();
    MakeMacros(1);
    Names()->SelectItem(0);
    MacroLibrary library(Folder());
    library.LoadList();
    // Replaces the macro's single event with a press and release of A, then a press and release of
    // a button.
    ASSERT_EQ(library.SaveMacroEvents(0, {MacroEvent{kMacroKey, "down", 4, 10}, MacroEvent{kMacroKey, "up", 4, 10},
                                          MacroEvent{kMacroMouseButton, "down", 1, 10}, MacroEvent{kMacroMouseButton, "up", 1, 0}}),
              MacroStatus::Ok);
    // The panel must reload the events written behind its back before rows can be selected.
    Panel()->LoadMacroEvents();

    // The release of A: A would stay held. Declined, the row stays; confirmed, it goes.
    Actions()->SelectItem(1);
    answers_ = {false};
    Click(Control("macro_btn_delete"));
    EXPECT_EQ(SavedEvents(0).size(), 4u);
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_TRUE(asked_[0].contains("stays held down")) << asked_[0].toStdString();
    EXPECT_EQ(titles_, QStringList{"Delete event"});
    // Asked again and confirmed this time, so three rows remain: A press, button press, button
    // release.
    Click(Control("macro_btn_delete"));
    EXPECT_EQ(SavedEvents(0).size(), 3u);

    // A press whose release follows, or a row once something is held already: no question.
    Actions()->SelectItem(1);
    Click(Control("macro_btn_delete"));
    // Still two questions: the declined one and the confirmed one.
    EXPECT_EQ(asked_.size(), 2);
    EXPECT_EQ(SavedEvents(0).size(), 2u);
}

TEST_F(MacroRecordingTest, ARecordingEndsWhenItsPageGoesAndTheKeyCaptureMessageInstallsAndRemoves) {
    OpenMacroTab();
    Click(Control("macro_btn_name_add"));
    Click(Control("macro_btn_starredio"));
    input_->Tap(kKeyA);
    // Hiding the keyboard's entry must stop a running recording and still save what it captured:
    // the tap's press and release.
    window_->HideEntry(window_->EntryOf(KeyboardPage()));
    EXPECT_FALSE(input_->running);
    EXPECT_FALSE(Panel()->IsRecording());
    EXPECT_EQ(SavedEvents(0).size(), 2u);

    // The hook message with 1 starts a single-key capture, and with 0 stops it; this path does not
    // depend on the macro panel.
    ui::SendWindowMessage(window_->GetHWND(), ui::WindowMessage{CMainWnd::kMsgHook, 1, 0, {}});
    EXPECT_TRUE(input_->running);
    EXPECT_EQ(window_->MacroPanels().Hook().Mode(), CDeviceHook::kSingleKey);
    ui::SendWindowMessage(window_->GetHWND(), ui::WindowMessage{CMainWnd::kMsgHook, 0, 0, {}});
    EXPECT_FALSE(input_->running);
}

// The real capture of an X session, typed into and clicked by xdotool as another program.
TEST_F(MacroRecordingTest, KeysAndClicksOfAnXSessionBecomeRows) {
    // Skipped rather than failed when the private X server cannot run.
    if (!testing::PrivateXServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    testing::PrivateXServer server;
    // An empty display name means the server did not come up; its log explains why.
    ASSERT_FALSE(server.Display().isEmpty()) << server.Log().toStdString();
    // The hook now builds a real X11 capture on the private display instead of the test capture.
    CDeviceHook::OverrideSessionCapture([&](IInputCapture::Post post, IInputCapture::KeyHandler onKey,
                                           IInputCapture::ButtonHandler onButton) {
        return MakeX11InputCapture(server.Display().toStdString(), std::move(post), std::move(onKey), std::move(onButton));
    });
    OpenMacroTab();
    Click(Control("macro_btn_name_add"));
    ConstantDelay("20");
    Click(Control("macro_btn_starredio"));
    ASSERT_TRUE(window_->MacroPanels().Hook().Installed());
    // xdotool runs as a separate client, so these events reach the window only through the X
    // capture.
    ASSERT_TRUE(testing::Xdotool(server.Display(), {"keydown", "a", "sleep", "0.3", "keyup", "a", "mousemove", "50", "60",
                                                     "click", "3", "click", "9"}));
    // X events arrive asynchronously, so the test waits for six rows instead of counting them at
    // once.
    ASSERT_TRUE(WaitFor([&] { return Actions()->GetCount() >= 6; }));
    Click(Control("macro_btn_stopredio"));
    EXPECT_FALSE(window_->MacroPanels().Hook().Installed());
    // Every delay is the fixed 20 ms, even though A was held for 0.3 s; X buttons 3 and 9 are
    // saved as codes 0x02 and 0x10.
    EXPECT_EQ(SavedEvents(0), (std::vector<MacroEvent>{{kMacroKey, "down", 0x04, 20}, {kMacroKey, "up", 0x04, 20},
                                                       {kMacroMouseButton, "down", 0x02, 20}, {kMacroMouseButton, "up", 0x02, 20},
                                                       {kMacroMouseButton, "down", 0x10, 20}, {kMacroMouseButton, "up", 0x10, 20}}));
}

}  // namespace
}  // namespace velnor7
