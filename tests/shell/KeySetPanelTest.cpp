// The key assignment panel in the window, used as a user uses it: a key picked on the on-screen
// keyboard, its function chosen by category, keys captured from the session, and the key map and
// macros sent to the keyboard emulator.
#include "shell/CaptureWindowFixture.h"
#include "shell/ShowMessage.h"

#include "core/page/DeviceKeyButtonUI.h"
#include "keyboard/page/TessaryKeyboardDevice.h"
#include "macros/MacroLibrary.h"
#include "macros/panel/MacroControlUI.h"
#include "macros/recorder/DeviceHook.h"
#include "profiles/panel/DeviceProfileUI.h"
#include "ui/ButtonUI.h"
#include "ui/ComboUI.h"

#include "common/UserNotice.h"

#include <gtest/gtest.h>

namespace velnor7 {
namespace {

using testing::Click;
using testing::CaptureWindowTest;
using testing::WaitFor;

// Indices into the page's key table, not key codes: Stored and SlotCode use them as vector
// subscripts, and PickKey passes them to GetKeyButton.
constexpr int kKeyA = 64;
constexpr int kKeyS = 65;
// Linux key codes.
constexpr int kLinuxRightShift = 54;
// Codes the fake session input reports; the panel has to translate them itself, so they differ
// from the on-screen indices above.
constexpr int kLinuxA = 30;

// Drives the panel through its controls and reads results in two places: the page's key
// assignments (what was stored) and the emulator's key map memory (what reached the keyboard).
class KeySetPanelTest : public CaptureWindowTest {
protected:
    void SetUp() override {
        CaptureWindowTest::SetUp();
        // Every message box is answered as confirmed and its text kept in told_, so a test can
        // check that nothing asked the user, or that the restore question came exactly once.
        SetMessageAnswerer([this](const QString&, const QString& text, int) {
            told_.push_back(text);
            return CMsgWnd::kConfirmed;
        });
    }
    void TearDown() override {
        // Cleared before the base teardown, since the answerer lambda captures this fixture.
        SetMessageAnswerer({});
        CaptureWindowTest::TearDown();
    }

    void OpenKeyTab() {
        OpenAndReadOut();
        // The assertion after the click checks that choosing the key tab gives a panel to work
        // with.
        Click(KeyboardPage()->ProfileBar()->FindSubControl("key_Op_tab"));
        ASSERT_NE(Panel(), nullptr);
    }
    CKeySetControlUI* Panel() { return Keyboard()->KeySetPanel(); }
    ui::CControlUI* Control(const char* name) { return Panel()->FindSubControl(name); }
    ui::CComboUI* Combo(const char* name) { return dynamic_cast<ui::CComboUI*>(Control(name)); }
    // Matches each item's user data rather than its position; if no item matches, nothing is
    // selected and the previous category stays.
    void ChooseCategory(FunctionCategory category) {
        ui::CComboUI* categories = Combo("keyset_function_combo");
        for (int item = 0; item < categories->GetCount(); ++item) {
            if (categories->GetItemAt(item)->GetUserData().toInt() == static_cast<int>(category)) categories->SelectItem(item);
        }
    }
    void Modifier(int choice) {
        // Options are named key_ComBox_check_ followed by the choice number, and selecting one
        // sets the modifier for the next captured key.
        dynamic_cast<ui::COptionUI*>(Control(("key_ComBox_check_" + std::to_string(choice)).c_str()))->Selected(true);
    }
    KeyCode Stored(int key) { return KeyboardPage()->KeyAssignments()[static_cast<size_t>(key)].current.code; }
    std::vector<uint8_t> SlotCode(int key) {
        // Slot order is the configurator's, not the key index: the key is first looked up in
        // Maps().slots, and for slot s the three bytes read are memory[3s] to memory[3s+2].
        const size_t slot = Keyboard()->Configurator().Maps().slots[static_cast<size_t>(key)];
        const std::vector<uint8_t> memory = keyboard_->KeyMapMemory();
        return {memory.begin() + 3 * slot, memory.begin() + 3 * slot + 3};
    }
    void PickKey(int key) { Click(KeyboardPage()->GetKeyButton(key)); }

    QStringList told_;
};

TEST_F(KeySetPanelTest, AKeyIsPickedAndGivenAKeyboardKeyCapturedFromTheSession) {
    OpenKeyTab();
    EXPECT_FALSE(Panel()->KeyShown());
    PickKey(kKeyA);
    ASSERT_TRUE(Panel()->KeyShown());
    EXPECT_EQ(Control("keyset_key_name")->GetText(), "A");
    // A freshly picked key with its own function shows the function combo item whose user data is
    // "0".
    EXPECT_EQ(Combo("keyset_function_combo")->GetItemAt(Combo("keyset_function_combo")->GetCurSel())->GetUserData(), "0");

    ChooseCategory(FunctionCategory::KeyboardKey);
    // Focusing the field starts capture from the session in single-key mode; the killfocus
    // notification further down stops it again.
    Control("keyset_keyboard_text_edit")->SendNotify("setfocus");
    ASSERT_TRUE(input_->running);
    EXPECT_EQ(window_->MacroPanels().Hook().Mode(), CDeviceHook::kSingleKey);

    // A right-hand modifier becomes the left-hand bit, with an empty key field.
    input_->Key(kLinuxRightShift, true);
    // Shift alone is stored at once, as a modifier-only code with a zero key byte.
    EXPECT_EQ(Stored(kKeyA), (KeyCode{0x20, 0x02, 0x00}));
    EXPECT_TRUE(Control("keyset_keyboard_text_edit")->GetText().isEmpty());
    // Ctrl, then A.
    Modifier(1);
    // Press and release are both sent; the stored code is checked after the release.
    input_->Key(kLinuxA, true);
    input_->Key(kLinuxA, false);
    EXPECT_EQ(Stored(kKeyA), (KeyCode{0x20, 0x01, 0x04}));
    EXPECT_EQ(Control("keyset_keyboard_text_edit")->GetText(), "A");
    EXPECT_FALSE(KeyboardPage()->GetKeyButton(kKeyA)->IsKeySetImageHidden());
    EXPECT_TRUE(KeyboardPage()->GetKeyButton(kKeyA)->GetWidget()->toolTip().endsWith("Left Ctrl+A"));
    // A key the table does not know changes nothing.
    EXPECT_FALSE(Panel()->TakeCapturedKey(0x22, true));
    EXPECT_EQ(Stored(kKeyA), (KeyCode{0x20, 0x01, 0x04}));

    Control("keyset_keyboard_text_edit")->SendNotify("killfocus");
    EXPECT_FALSE(input_->running);
    EXPECT_TRUE(Control("key_butt_prosave")->IsEnabled());
}

TEST_F(KeySetPanelTest, AStoredFunctionReachesTheKeyboardAtOnceAndCancelUndoesTheEditsSinceThePick) {
    OpenKeyTab();
    PickKey(kKeyS);
    // Kept so Cancel can be shown to bring back the code the key had when it was picked.
    const KeyCode factory = Stored(kKeyS);
    ChooseCategory(FunctionCategory::Media);
    Combo("keyset_media_combo")->SelectItem(1);  // play/pause
    const KeyCode media = Stored(kKeyS);
    EXPECT_EQ(media.type, 0x30);
    // The slot already holds the media code straight after the combo choice, without a click on
    // key_butt_prosave.
    EXPECT_EQ(SlotCode(kKeyS), (std::vector<uint8_t>{media.type, media.p1, media.p2})) << "no Send needed";
    // key_butt_keydefalut only switches the display back to the "0" category; the stored code
    // stays the media one, as the next check shows.
    Click(Control("key_butt_keydefalut"));
    EXPECT_EQ(Combo("keyset_function_combo")->GetItemAt(Combo("keyset_function_combo")->GetCurSel())->GetUserData(), "0");
    EXPECT_EQ(Stored(kKeyS), media) << "showing the default stores nothing";
    // Cancel restores the code from the pick both in the assignments and in keyboard memory.
    Click(Control("key_butt_keycancel"));
    EXPECT_EQ(Stored(kKeyS), factory);
    EXPECT_EQ(SlotCode(kKeyS), (std::vector<uint8_t>{factory.type, factory.p1, factory.p2}));
    EXPECT_TRUE(Control("key_butt_prosave")->IsEnabled()) << "sending again is always possible";
    // An empty told_ means no message box came up anywhere in the sequence; on failure the joined
    // texts are printed.
    EXPECT_TRUE(told_.isEmpty()) << told_.join("\n").toStdString();
}

TEST_F(KeySetPanelTest, AFunctionStillBeingFilledInIsNeverStored) {
    // Collects user notices during the test so the text of the refused Save can be checked.
    NoticeCapture notices;
    OpenKeyTab();
    PickKey(kKeyA);
    const KeyCode factory = Stored(kKeyA);
    // Fire without interval and count, tilt with a count of 0: nothing stored, not even by Save.
    ChooseCategory(FunctionCategory::Fire);
    EXPECT_EQ(Stored(kKeyA), factory);
    Click(Control("key_butt_keysave"));
    EXPECT_EQ(Stored(kKeyA), factory);
    EXPECT_TRUE(notices.Mentions("Choose everything this function needs first"));
    ChooseCategory(FunctionCategory::MouseSwing);
    // A count of 0 is treated as unfinished; the edit's value is committed by the killfocus
    // notification, not by SetText.
    Control("keyset_mouseswing_num_edit")->SetText("0");
    Control("keyset_mouseswing_num_edit")->SendNotify("killfocus");
    EXPECT_EQ(Stored(kKeyA), factory);
    // Another key drops the half-filled function.
    PickKey(kKeyS);
    EXPECT_EQ(Stored(kKeyA), factory);

    PickKey(kKeyA);
    ChooseCategory(FunctionCategory::Fire);
    Control("keyset_mousefire_interval_edit")->SetText("20");
    Control("keyset_mousefire_interval_edit")->SendNotify("killfocus");
    EXPECT_EQ(Stored(kKeyA), factory) << "a count is still missing";
    Control("keyset_mousefire_num_edit")->SetText("3");
    Control("keyset_mousefire_num_edit")->SendNotify("killfocus");
    // Once both fields are filled the code is stored and written at once, with interval 20 and
    // count 3 as its second and third bytes.
    EXPECT_EQ(Stored(kKeyA), (KeyCode{0x14, 20, 3}));
    EXPECT_EQ(SlotCode(kKeyA), (std::vector<uint8_t>{0x14, 20, 3}));
}

TEST_F(KeySetPanelTest, AMacroAndAMediaKeyAreSentToTheKeyboard) {
    OpenKeyTab();
    // The library works in the same user data folder the page reads, so after LoadMacroList and
    // LoadLists the new macro is the only entry in the macro combo.
    MacroLibrary library{std::filesystem::path(UserDataDirectory("keyboard"))};
    library.LoadList();
    // One macro of a down and an up event; the save has to succeed before the page reloads its
    // lists.
    ASSERT_EQ(library.SaveMacroEvents(library.AddMacro().index, {MacroEvent{kMacroKey, "down", 4, 10},
                                                                  MacroEvent{kMacroKey, "up", 4, 0}}),
              MacroStatus::Ok);
    KeyboardPage()->MacroPanel()->LoadMacroList();
    KeyboardPage()->LoadLists();
    ASSERT_EQ(Combo("keyset_macro_combo")->GetCount(), 1);

    PickKey(kKeyA);
    ChooseCategory(FunctionCategory::Macro);
    Combo("keyset_macro_combo")->SelectItem(0);
    // Repeat choice 4 shows the cycle field, and the count 5 typed there ends up in the stored
    // code's third byte.
    Combo("keyset_macro_over_combo")->SelectItem(4);
    EXPECT_TRUE(Control("keyset_macro_cycle_layout")->IsVisible());
    Control("keyset_macro_cycle_edit")->SetText("5");
    Control("keyset_macro_cycle_edit")->SendNotify("killfocus");
    EXPECT_EQ(Stored(kKeyA), (KeyCode{0x71, 0x00, 0x05}));

    PickKey(kKeyS);
    ChooseCategory(FunctionCategory::Media);
    Combo("keyset_media_combo")->SelectItem(1);
    const KeyCode media = Stored(kKeyS);

    // key_butt_prosave sends the key map and the macros together, so both slots and the start of
    // the macro memory are checked afterwards.
    Click(Control("key_butt_prosave"));
    EXPECT_TRUE(told_.isEmpty()) << told_.join("\n").toStdString();
    EXPECT_EQ(SlotCode(kKeyA), (std::vector<uint8_t>{0x71, 0x00, 0x05}));
    EXPECT_EQ(SlotCode(kKeyS), (std::vector<uint8_t>{media.type, media.p1, media.p2}));
    const std::vector<uint8_t> memory = keyboard_->MacroMemory();
    // Only fixed ranges are compared: the first six bytes and the twelve bytes from offset 18.
    EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 6), (std::vector<uint8_t>{0xAA, 0x55, 30, 0, 1, 0}));
    EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 18, memory.begin() + 30),
              (std::vector<uint8_t>{2, 0, 0, 0, 10, 0, 0x8A, 0x04, 0, 0, 0x0A, 0x04}));
    EXPECT_TRUE(Control("key_butt_prosave")->IsEnabled()) << "sending again is always possible";

    // And every key back to its factory function, after a question.
    Click(Control("key_butt_restoreall"));
    ASSERT_EQ(told_.size(), 1);
    EXPECT_TRUE(told_[0].startsWith("Give every key its factory function again?"));
    EXPECT_EQ(SlotCode(kKeyA), (std::vector<uint8_t>{0x20, 0x00, 0x04}));
    EXPECT_EQ(SlotCode(kKeyS), (std::vector<uint8_t>{0x20, 0x00, 0x16}));
    // The page's assignments are reset as well as the keyboard, and the function combo falls back
    // to the item whose user data is "0".
    EXPECT_EQ(Stored(kKeyS), (KeyCode{0x20, 0x00, 0x16}));
    EXPECT_EQ(Combo("keyset_function_combo")->GetItemAt(Combo("keyset_function_combo")->GetCurSel())->GetUserData(), "0");
}

}  // namespace
}  // namespace velnor7
