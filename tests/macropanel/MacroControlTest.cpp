// The macro tab over its files: the list and the rows it shows stay in step with the list
// file and the macro files.
#include "support/UiHarness.h"

#include "common/JsonFile.h"
#include "macros/panel/MacroControlUI.h"
#include "macros/panel/MacroEventNames.h"
#include "macros/panel/RedioMacroButtonUI.h"

#include <QWidget>
#include "ui/ControlFactory.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace velnor7 {

// Defined in the velnor7 namespace, where gtest finds it by argument lookup, so failed comparisons
// print events readably.
void PrintTo(const MacroEvent& event, std::ostream* out) {
    *out << "{type " << event.type << ", " << event.action << ", button " << event.button << ", delay " << event.delayMs << "}";
}

namespace {

namespace fs = std::filesystem;

class MacroControlTest : public ::testing::Test {
protected:
    // Registered once for the whole suite, so the custom class names in the included XML create
    // these two control types.
    static void SetUpTestSuite() {
        ui::CControlFactory::Instance().RegistControl("CMacroControlUI", [] { return new CMacroControlUI; });
        ui::CControlFactory::Instance().RegistControl("CRedioMacroButtonUI", [] { return new CRedioMacroButtonUI; });
    }
    // The skin path must be set before the window opens, since the layout XML is loaded from it.
    // The folder must be set before LoadMacroList reads the list file there.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ui::CResourceManager::Instance().SetSkinPath(testing::SourceSkinPath());
        window_.Open();
        panel_ = window_.Find<CMacroControlUI>("MacroControlItem");
        ASSERT_NE(panel_, nullptr);
        panel_->SetUserDataDirectory(Folder());
        panel_->LoadMacroList();
        // The panel takes time from now_, so recording tests set the clock by assigning it.
        panel_->SetClock([this] { return now_; });
    }
    // The resource manager is a shared singleton, so it is cleared after each test to keep the
    // skin path from leaking into the next.
    void TearDown() override { ui::CResourceManager::Instance().Clear(); }

    fs::path Folder() const { return fs::path(folder_.path().toStdString()); }
    Json::Value List() const { return LoadJsonFile((Folder() / "macro.config").string()); }
    ui::CListUI* Names() { return window_.Find<ui::CListUI>("macro_name_list"); }
    ui::CListUI* Actions() { return window_.Find<ui::CListUI>("macro_action_list"); }

    // The events the rows show, delays from their edits.
    std::vector<MacroEvent> Rows() { return panel_->ShownEvents(); }
    void Key(EventPlacement placement, unsigned message, uint8_t scanCode, bool extended = false) {
        panel_->OnRecordedKey(placement, message, HookKeyRecord{scanCode, extended});
    }
    void FillRows(std::initializer_list<MacroEvent> events) {
        for (const MacroEvent& event : events) panel_->InsertEventRow(event);
    }
    ui::CControlUI* Control(const char* name) { return window_.FindControl(name); }

    // A fresh temporary folder per test, removed when the fixture is destroyed.
    QTemporaryDir folder_;
    uint64_t now_ = 0;
    testing::TestWindow window_{R"(<Window size="900,500"><VerticalLayout name="root">
        <Include source="XML/CustomControlXML/MacroControl.xml"/></VerticalLayout></Window>)"};
    CMacroControlUI* panel_ = nullptr;
};

// With no list file there are no names. Rename returns "" and sets the index to -1, and delete
// returns -1.
TEST_F(MacroControlTest, AnEmptyFolderListsNothingAndLocksTheNameButtons) {
    EXPECT_EQ(Names()->GetCount(), 0);
    EXPECT_FALSE(window_.FindControl("macro_btn_name_sub")->IsEnabled());
    EXPECT_FALSE(window_.FindControl("macro_edit_macroname")->IsEnabled());
    int index = 0;
    EXPECT_EQ(panel_->RenameMacro(index), "");
    EXPECT_EQ(index, -1);
    EXPECT_EQ(panel_->DeleteMacro(), -1);
}

// Names take the smallest free number, and the new macro becomes the selected row, here index 1.
// Each row's user data is the Guid from the list file.
TEST_F(MacroControlTest, AddingNamesTheSmallestFreeNumberSelectsTheMacroAndWritesTheList) {
    EXPECT_EQ(panel_->AddMacro(), "macro_1");
    EXPECT_EQ(panel_->AddMacro(), "macro_2");
    EXPECT_EQ(Names()->GetCurSel(), 1);
    EXPECT_TRUE(window_.FindControl("macro_btn_name_sub")->IsEnabled());
    const Json::Value list = List();
    ASSERT_EQ(list["MacroInfo"].size(), 2u);
    EXPECT_EQ(list["MacroInfo"][1]["MacroName"].asString(), "macro_2");
    EXPECT_EQ(Names()->GetItemAt(1)->GetUserData().toStdString(), list["MacroInfo"][1]["Guid"].asString());
    // Its file, without events, is there before the list names it.
    EXPECT_TRUE(fs::exists(Folder() / (list["MacroInfo"][1]["Guid"].asString() + ".mac")));

    // Another panel on the same folder sees the same list.
    panel_->LoadMacroList();
    EXPECT_EQ(panel_->MacroNames(), (QStringList{"macro_1", "macro_2"}));
}

// The second macro is selected. An empty edit gives "IsEmpty". "MACRO_1" matches "macro_1"
// ignoring case, so it is refused with "" and index -1. An accepted name clears the edit and
// updates both the row and the list file.
TEST_F(MacroControlTest, RenameRefusesAnEmptyOrTakenNameIgnoringCase) {
    panel_->AddMacro();
    panel_->AddMacro();
    auto* edit = window_.Find<ui::CEditUI>("macro_edit_macroname");
    int index = 0;
    EXPECT_EQ(panel_->RenameMacro(index), "IsEmpty");
    edit->SetText("MACRO_1");
    EXPECT_EQ(panel_->RenameMacro(index), "");
    EXPECT_EQ(index, -1);
    edit->SetText("Reload");
    EXPECT_EQ(panel_->RenameMacro(index), "Reload");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(Names()->GetItemAt(1)->GetText(), "Reload");
    EXPECT_EQ(List()["MacroInfo"][1]["MacroName"].asString(), "Reload");
}

TEST_F(MacroControlTest, RowsShowTheEventsAndSavingTakesTheDelaysFromTheirEdits) {
    panel_->AddMacro();
    panel_->InsertEventRow({kMacroKey, "down", 0x04, 30});
    panel_->InsertEventRow({kMacroKey, "up", 0x04, 40});
    panel_->InsertEventRow({kMacroMouseButton, "down", 0x02, 5});
    ASSERT_EQ(Actions()->GetCount(), 3);
    EXPECT_EQ(Actions()->GetItemAt(0)->GetName(), "macro_action");
    EXPECT_EQ(static_cast<ui::CContainerUI*>(Actions()->GetItemAt(0))->GetItemAt(0)->GetRawText(), "keyboard_key_A");
    EXPECT_EQ(static_cast<ui::CContainerUI*>(Actions()->GetItemAt(2))->GetItemAt(0)->GetRawText(), "mouse_key_right");

    // The user edits a delay (empty counts as 0) and saves.
    auto* secondDelay = ui::CPaintManagerUI::FindSubControlByName(Actions()->GetItemAt(1), "macro_delay");
    // An empty delay edit counts as 0 when saving. The edit is rewritten to "0", and the file
    // stores delays as strings.
    secondDelay->SetText("");
    ASSERT_TRUE(panel_->SaveMacro());
    EXPECT_EQ(secondDelay->GetText(), "0");
    const std::string guid = List()["MacroInfo"][0]["Guid"].asString();
    const Json::Value file = LoadJsonFile((Folder() / (guid + ".mac")).string());
    ASSERT_EQ(file["Events"].size(), 3u);
    EXPECT_EQ(file["Events"][0]["Delay"].asString(), "30");
    EXPECT_EQ(file["Events"][1]["Delay"].asString(), "0");
    EXPECT_EQ(file["Version"].asInt(), 64);

    // Loading shows the file again; edits not saved are gone.
    panel_->InsertEventRow({kMacroKey, "down", 0x05, 1});
    // Reloading reads the file again, dropping the unsaved fourth row.
    panel_->LoadMacroEvents();
    EXPECT_EQ(Actions()->GetCount(), 3);
}

TEST_F(MacroControlTest, DeletingTheSecondOfThreeRenumbersTheThirdAndRemovesTheFile) {
    panel_->AddMacro();
    panel_->AddMacro();
    panel_->AddMacro();
    const std::string third = List()["MacroInfo"][2]["Guid"].asString();
    // The second macro is given an event and saved so that its file exists, which shows the delete
    // removes it.
    Names()->SelectItem(1, false);
    panel_->InsertEventRow({kMacroKey, "down", 0x04, 1});
    ASSERT_TRUE(panel_->SaveMacro());
    const std::string second = List()["MacroInfo"][1]["Guid"].asString();
    ASSERT_TRUE(fs::exists(Folder() / (second + ".mac")));

    // Delete returns the deleted index. The third entry moves up to index 1 but keeps its name
    // "macro_3". Selection falls to row 0, whose macro has no events.
    EXPECT_EQ(panel_->DeleteMacro(), 1);
    EXPECT_FALSE(fs::exists(Folder() / (second + ".mac")));
    EXPECT_EQ(List()["MacroInfo"][1]["Guid"].asString(), third);
    EXPECT_EQ(panel_->MacroNames(), (QStringList{"macro_1", "macro_3"}));
    EXPECT_EQ(Names()->GetCurSel(), 0);
    EXPECT_EQ(Actions()->GetCount(), 0);
}

TEST_F(MacroControlTest, AnImportedMacroIsListedUnderANewNameAndShownAndExportCopiesTheFile) {
    const fs::path source = Folder() / "from_a_friend.mac";
    {
        std::ofstream out(source);
        // The file names the macro "Combo" with Guid "x" and a delay of 70000, which is more than
        // 16 bits hold.
        out << R"({"MacroName":"Combo","Guid":"x","Events":[{"Type":10,"Action":"Down","Button":4,"Delay":"70000"}],"Version":64})";
    }
    panel_->AddMacro();
    ASSERT_TRUE(panel_->ImportMacro(QString::fromStdString(source.string())));
    // The import is listed under the next free number, not under the name in the file, and it
    // becomes the selected row.
    EXPECT_EQ(panel_->MacroNames(), (QStringList{"macro_1", "macro_2"}));
    EXPECT_EQ(Names()->GetCurSel(), 1);
    ASSERT_EQ(Actions()->GetCount(), 1);
    // A delay of 70000 is shown as 65535.
    EXPECT_EQ(ui::CPaintManagerUI::FindSubControlByName(Actions()->GetItemAt(0), "macro_delay")->GetText(), "65535");
    // "Down" is no press.
    EXPECT_EQ(static_cast<ui::CContainerUI*>(Actions()->GetItemAt(0))->GetItemAt(1)->GetRawText(), "macro_action_up");

    const fs::path copy = Folder() / "exported.mac";
    // The export must match the imported source byte for byte.
    ASSERT_TRUE(panel_->ExportMacro(QString::fromStdString(copy.string())));
    std::ifstream a(source), b(copy);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
    // A missing file fails the import and leaves the list at two names.
    EXPECT_FALSE(panel_->ImportMacro("/no/such/file.mac"));
    EXPECT_EQ(Names()->GetCount(), 2);
}

TEST_F(MacroControlTest, AListFileThatNamesAFileOutsideTheFolderCannotMakeItDeleteThatFile) {
    // The file sits in the parent folder, with the temporary folder's name in it so separate runs
    // do not share it.
    const fs::path outside = Folder().parent_path() / ("victim_" + Folder().filename().string() + ".mac");
    { std::ofstream(outside) << "{}"; }
    {
        std::ofstream list(Folder() / "macro.config");
        // The Guid steps out of the folder with "../" and names that outside file.
        list << R"({"MacroInfo":[{"MacroName":"evil","Guid":"../victim_)" << Folder().filename().string() << R"("}]})";
    }
    panel_->LoadMacroList();
    ASSERT_EQ(Names()->GetCount(), 1);
    Names()->SelectItem(0, false);
    panel_->DeleteMacro();
    // Deleting the listed macro must leave the outside file in place. It is removed here by the
    // test itself.
    EXPECT_TRUE(fs::exists(outside));
    fs::remove(outside);
}

namespace msg = input_message;
// The expected rows below show which codes these scan codes record as: A as key 0x04, B as key
// 0x05, and Ctrl as modifier 0x01.
constexpr uint8_t kScanA = 0x1E;
constexpr uint8_t kScanB = 0x30;
constexpr uint8_t kScanCtrl = 0x1D;

MacroEvent Ev(int type, std::string_view action, int button, uint16_t delay) {
    return MacroEvent{type, std::string(action), button, delay};
}

// In measured mode each row's delay is the time until the next event. Ctrl down at 1400 to A down
// at 1500 gives 100. A down to A up gives 250. A up to Ctrl up, two minutes later, gives 120000,
// which is cut to 65535. The last row gets 0.
TEST_F(MacroControlTest, ARecordingLocksThePanelAndMeasuresThePauseAfterEachEvent) {
    panel_->AddMacro();
    now_ = 1000;
    panel_->StartRecording(RecordTimeMode::Measured);
    // While recording, the panel swaps the start and stop buttons and locks the edits, list and
    // name tab, but import and export stay enabled.
    EXPECT_FALSE(Control("macro_btn_starredio")->IsVisible());
    EXPECT_TRUE(Control("macro_btn_stopredio")->IsVisible());
    EXPECT_FALSE(Control("macro_tab_macroaction_edit")->IsEnabled());
    EXPECT_FALSE(Control("macro_tab_macrodelay_edit")->IsEnabled());
    EXPECT_TRUE(Control("macro_file_expimp_layout")->IsEnabled());
    EXPECT_FALSE(Control("macro_action_list")->IsMouseEnabled());
    EXPECT_FALSE(Control("macro_name_tab")->IsMouseEnabled());

    now_ = 1400;
    Key(EventPlacement::Append, msg::kKeyDown, kScanCtrl);
    Key(EventPlacement::Append, msg::kKeyDown, kScanCtrl);  // repeated while held: no row
    now_ = 1500;
    Key(EventPlacement::Append, msg::kKeyDown, kScanA);
    now_ = 1750;
    Key(EventPlacement::Append, msg::kKeyUp, kScanA);
    now_ = 1750 + 2 * 60 * 1000;
    Key(EventPlacement::Append, msg::kKeyUp, kScanCtrl);
    // The extended scan code 0x22 adds no row, and neither does the repeated Ctrl down.
    Key(EventPlacement::Append, msg::kKeyDown, 0x22, true);  // play/pause: no key a macro holds
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{Ev(kMacroModifierKey, "down", 0x01, 100), Ev(kMacroKey, "down", 0x04, 250),
                                               Ev(kMacroKey, "up", 0x04, 65535), Ev(kMacroModifierKey, "up", 0x01, 0)}));
    // The newest row is selected, here the fourth at index 3.
    EXPECT_EQ(Actions()->GetCurSel(), 3);

    panel_->StopRecording();
    EXPECT_TRUE(Control("macro_btn_starredio")->IsVisible());
    EXPECT_FALSE(Control("macro_btn_stopredio")->IsVisible());
    EXPECT_TRUE(Control("macro_tab_macroaction_edit")->IsEnabled());
    EXPECT_TRUE(Control("macro_action_list")->IsMouseEnabled());
}

TEST_F(MacroControlTest, TheClickOnTheStopButtonIsNotRecordedButOtherClicksAre) {
    panel_->AddMacro();
    // Ignored mode records every delay as 0.
    panel_->StartRecording(RecordTimeMode::Ignored);
    QWidget* stop = Control("macro_btn_stopredio")->GetWidget();
    ASSERT_TRUE(stop->isVisible());
    const QPoint onStop = stop->mapToGlobal(stop->rect().center());
    // A left press and release at the stop button's centre add no rows. A left press away from it
    // records button 0x01, and a right press on it still records button 0x02.
    panel_->OnRecordedButton(EventPlacement::Append, msg::kLeftDown, HookMouseRecord{onStop.x(), onStop.y(), 0});
    panel_->OnRecordedButton(EventPlacement::Append, msg::kLeftUp, HookMouseRecord{onStop.x(), onStop.y(), 0});
    EXPECT_TRUE(Rows().empty());
    const QPoint away = onStop + QPoint(0, 200);
    panel_->OnRecordedButton(EventPlacement::Append, msg::kLeftDown, HookMouseRecord{away.x(), away.y(), 0});
    panel_->OnRecordedButton(EventPlacement::Append, msg::kRightDown, HookMouseRecord{onStop.x(), onStop.y(), 0});
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{Ev(kMacroMouseButton, "down", 0x01, 0), Ev(kMacroMouseButton, "down", 0x02, 0)}));
}

TEST_F(MacroControlTest, RecordedEventsGoBeforeAfterOrInPlaceOfTheSelectedRow) {
    panel_->AddMacro();
    FillRows({Ev(kMacroKey, "down", 0x04, 11), Ev(kMacroKey, "up", 0x04, 22)});
    Control("macro_fixed_time_edit")->SetText("40");
    // Constant mode reads 40 from the edit and uses it for the recorded pauses.
    panel_->StartRecording(RecordTimeMode::Constant);
    // Nothing is selected: the placements that need a row do nothing.
    Key(EventPlacement::Before, msg::kKeyUp, kScanB);
    Key(EventPlacement::After, msg::kKeyUp, kScanB);
    Key(EventPlacement::Replace, msg::kKeyUp, kScanB);
    EXPECT_EQ(Rows().size(), 2u);

    Actions()->SelectItem(1, false);
    // Inserting before row 1 pushes the selected "A up" to index 2. The new row, and the "A up"
    // after it, both get the constant 40, while row 0 keeps 11.
    Key(EventPlacement::Before, msg::kKeyDown, kScanB);  // the first event: it sets no pause before it
    EXPECT_EQ(Actions()->GetCurSel(), 2);                  // the row that was selected stays so
    Key(EventPlacement::After, msg::kKeyUp, kScanB);      // after "A up", which takes the constant pause
    EXPECT_EQ(Actions()->GetCurSel(), 3);
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{Ev(kMacroKey, "down", 0x04, 11), Ev(kMacroKey, "down", 0x05, 40),
                                               Ev(kMacroKey, "up", 0x04, 40), Ev(kMacroKey, "up", 0x05, 40)}));

    Actions()->SelectItem(0, false);
    // Replacing swaps the event but keeps the replaced row's delay of 11, and the row count stays
    // at 4.
    Key(EventPlacement::Replace, msg::kKeyDown, kScanCtrl);
    EXPECT_EQ(Rows()[0], Ev(kMacroModifierKey, "down", 0x01, 11));  // its pause stays
    EXPECT_EQ(static_cast<ui::CContainerUI*>(Actions()->GetItemAt(0))->GetItemAt(0)->GetRawText(), "keyboard_key_LCtrl");
    EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(MacroControlTest, RowsMoveWithTheirDelaysAndTheEndsStayPut) {
    panel_->AddMacro();
    const MacroEvent a = Ev(kMacroKey, "down", 0x04, 1), b = Ev(kMacroKey, "down", 0x05, 2), c = Ev(kMacroKey, "down", 0x06, 3);
    FillRows({a, b, c});
    // Moves with no selection do nothing, and so do MoveUp on the first row and MoveDown on the
    // last. Every row keeps its own delay wherever it moves.
    panel_->MoveUp();  // nothing selected
    Actions()->SelectItem(0, false);
    panel_->MoveUp();
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{a, b, c}));
    Actions()->SelectItem(2, false);
    panel_->MoveDown();
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{a, b, c}));
    // MoveToTop and MoveToBottom carry the selection with the moved row, to index 0 or 2.
    panel_->MoveToTop();
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{c, a, b}));
    EXPECT_EQ(Actions()->GetCurSel(), 0);
    panel_->MoveDown();
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{a, c, b}));
    panel_->MoveToBottom();
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{a, b, c}));
    EXPECT_EQ(Actions()->GetCurSel(), 2);
    Actions()->SelectItem(1, false);
    panel_->DeleteRow();
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{a, c}));
    panel_->DeleteAllRows();
    EXPECT_TRUE(Rows().empty());
    // After DeleteAllRows nothing is selected.
    EXPECT_EQ(Actions()->GetCurSel(), -1);
}

TEST_F(MacroControlTest, InsertedButtonsAndMovesTakeTheConstantDelayAndADistanceIsCutTo8Bits) {
    panel_->AddMacro();
    const MacroEvent a = Ev(kMacroKey, "down", 0x04, 1), b = Ev(kMacroKey, "up", 0x04, 2), c = Ev(kMacroKey, "down", 0x05, 3);
    FillRows({a, b, c});
    // With row 1 selected, each inserted action goes after the previous one, and all take the
    // constant delay of 50. XButton with 1 gives button 0x10 down, and with 0 gives 0x08 up.
    Actions()->SelectItem(1, false);
    panel_->InsertMouseAction(msg::kLeftDown, 0);
    panel_->InsertMouseAction(msg::kLeftUp, 0);
    panel_->InsertMouseAction(msg::kXButtonDown, 1);
    panel_->InsertMouseAction(msg::kXButtonUp, 0);
    // The distance 300 is cut to 8 bits: 300 - 256 = 44. The rows show the leftward move as a
    // horizontal "down" and the downward one as a vertical "up".
    Control("mouse_x_left_edit")->SetText("300");
    panel_->InsertMouseAction(msg::kMouseMove, 0);
    Control("mouse_y_down_edit")->SetText("7");
    panel_->InsertMouseAction(msg::kMouseMove, 3);
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{a, b, Ev(kMacroMouseButton, "down", 0x01, 50), Ev(kMacroMouseButton, "up", 0x01, 50),
                                               Ev(kMacroMouseButton, "down", 0x10, 50), Ev(kMacroMouseButton, "up", 0x08, 50),
                                               Ev(kMacroHorizontalMove, "down", 44, 50), Ev(kMacroVerticalMove, "up", 7, 50), c}));
    EXPECT_EQ(static_cast<ui::CContainerUI*>(Actions()->GetItemAt(6))->GetItemAt(1)->GetRawText(), "44");

    // An empty list takes the row first; with rows and no selection it goes second.
    panel_->DeleteAllRows();
    // On an empty list the right press becomes row 0. After one row is appended and the selection
    // is cleared, the right release goes second, before that row.
    panel_->InsertMouseAction(msg::kRightDown, 0);
    FillRows({a});
    Actions()->SelectItem(-1, false);
    panel_->InsertMouseAction(msg::kRightUp, 0);
    EXPECT_EQ(Rows(), (std::vector<MacroEvent>{Ev(kMacroMouseButton, "down", 0x02, 50), Ev(kMacroMouseButton, "up", 0x02, 50), a}));
}

TEST_F(MacroControlTest, TheConstantDelayIsReadWhenAConstantTimeRecordingStartsAndCutTo65535) {
    Control("macro_fixed_time_edit")->SetText("99999");
    // Measured mode does not read the edit, so the constant stays at its default of 50.
    panel_->StartRecording(RecordTimeMode::Measured);  // measured time leaves the edit alone
    EXPECT_EQ(panel_->ConstantDelay(), 50);
    panel_->StopRecording();
    // Starting in constant mode cuts 99999 to 65535 and writes the cut value back into the edit.
    panel_->StartRecording(RecordTimeMode::Constant);
    EXPECT_EQ(Control("macro_fixed_time_edit")->GetText(), "65535");
    EXPECT_EQ(panel_->ConstantDelay(), 65535);
    panel_->StopRecording();
    // Trailing text is dropped: "120ms" is read as 120.
    Control("macro_fixed_time_edit")->SetText("120ms");
    panel_->StartRecording(RecordTimeMode::Constant);
    EXPECT_EQ(Control("macro_fixed_time_edit")->GetText(), "120");
    EXPECT_EQ(panel_->ConstantDelay(), 120);
}

TEST(MacroEventNameTest, KeysModifiersButtonsAndMovesHaveTheirNames) {
    EXPECT_EQ(MacroEventNameId({kMacroKey, "down", 0x04, 0}), "keyboard_key_A");
    EXPECT_EQ(MacroEventNameId({kMacroModifierKey, "down", 0x02, 0}), "keyboard_key_LShift");
    EXPECT_EQ(MacroEventNameId({kMacroMouseButton, "up", 0x10, 0}), "mouse_key_forward");
    // Button 0x40 has no name of its own and gets the generic "mouse_text".
    EXPECT_EQ(MacroEventNameId({kMacroMouseButton, "up", 0x40, 0}), "mouse_text");
    // A horizontal move "down" is named as leftward, and a vertical move "up" as downward.
    EXPECT_EQ(MacroEventNameId({kMacroHorizontalMove, "down", 20, 0}), "mouse_move_to_left_text");
    EXPECT_EQ(MacroEventNameId({kMacroVerticalMove, "up", 20, 0}), "mouse_move_to_down_text");
    EXPECT_TRUE(IsMouseEvent({kMacroVerticalMove, "up", 20, 0}));
    EXPECT_FALSE(IsMouseEvent({kMacroKey, "up", 4, 0}));
}

}  // namespace
}  // namespace velnor7
