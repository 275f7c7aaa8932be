// The program's message window answered as a user answers it, the window background chosen in
// the skin pop-up (told to the main window, remembered, refused when it is no picture), and the
// language list with its remembered choice.
#include "shell/MainWindowFixture.h"

#include "common/Trace.h"
#include "shell/Languages.h"
#include "shell/ShowMessage.h"
#include "shell/SkinObserver.h"
#include "shell/SkinSettings.h"
#include "platform/UserSettings.h"
#include "support/SpecialFiles.h"
#include "ui/ComboUI.h"
#include "ui/FileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTimer>

namespace velnor7 {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;

// The named control of the shown modal window.
ui::CControlUI* InModal(const QString& name) {
    // Scans every top-level widget, skipping hidden and non-modal ones, and returns the first
    // child whose control carries the given name, so it finds a control of the message window
    // without holding a pointer to that window; it gives null when no shown modal window has such
    // a control.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isModal()) continue;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // FromWidget yields null for widgets that are no control, and those are passed over.
            ui::CControlUI* control = ui::CControlUI::FromWidget(child);
            if (control != nullptr && control->GetName() == name) return control;
        }
    }
    return nullptr;
}

// Once the message window shows: reads it with `look`, then clicks `button`.
void WhenShown(const QString& button, std::function<void()> look = {}) {
    // A zero-delay timer fires only once the event loop spins, which happens inside the modal loop
    // of the ShowMessage call that follows, so the click lands on that call's window; button and
    // look are copied because the lambda outlives this function.
    QTimer::singleShot(0, [button, look] {
        // WaitFor keeps spinning events until the button exists; if it never does, the failure is
        // recorded and nothing is clicked.
        if (!WaitFor([&] { return InModal(button) != nullptr; })) {
            ADD_FAILURE() << "no message window with " << button.toStdString();
            return;
        }
        // Runs before the click, while the window is still shown and its texts can be read.
        if (look) look();
        // The control is looked up again rather than kept from the wait.
        testing::Click(InModal(button));
    });
}

// The skin path is set once for the suite, and English is loaded before each test so that text
// keys resolve to English words.
class MessageWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::CResourceManager::Instance().SetSkinPath(testing::SourceSkinPath()); }
    void SetUp() override {
        ASSERT_TRUE(ui::CResourceManager::Instance().LoadLanguage("lang/en.xml"));
        ui::CResourceManager::Instance().SetLanguage("en");
    }
};

// Each WhenShown is queued just before its ShowMessage, so each answer is consumed by the window
// of the very next call: confirm gives 1, cancel and the close button both give 0.
TEST_F(MessageWindowTest, ConfirmAnswersOneAndCancelOrTheCloseButtonZero) {
    WhenShown("confirm_btn");
    EXPECT_EQ(ShowMessage(nullptr, {}, "message_text_22", 96, false, CMsgWnd::kConfirmAndCancel), 1);
    WhenShown("cancel_btn");
    EXPECT_EQ(ShowMessage(nullptr, {}, "message_text_22", 96, false, CMsgWnd::kConfirmAndCancel), 0);
    WhenShown("closebtn");
    EXPECT_EQ(ShowMessage(nullptr, {}, "message_text_22", 96, false, CMsgWnd::kConfirmAndCancel), 0);
}

TEST_F(MessageWindowTest, ANoticeShowsItsTextUnderTheDefaultTitleWithOnlyTheConfirmButton) {
    QString title;
    QString text;
    bool cancelShown = true;
    WhenShown("confirm_btn", [&] {
        title = InModal("MessageTitle")->GetText();
        text = InModal("MessageText")->GetText();
        cancelShown = InModal("cancel_btn")->GetWidget()->isVisible();
    });
    // MessageText puts 94 into the text in place of its %d, as the checks below on the read text
    // show.
    EXPECT_EQ(ShowMessage(nullptr, {}, MessageText("message_text_16", 94), 96, false, CMsgWnd::kConfirmOnly), 1);
    EXPECT_EQ(title, ui::CResourceManager::Instance().TextOrSelf("msg_title_default"));
    EXPECT_NE(title, "msg_title_default");
    EXPECT_TRUE(text.contains("94")) << text.toStdString();
    EXPECT_FALSE(text.contains("%d"));
    EXPECT_FALSE(cancelShown);

    // A title given is shown; rich text keeps its markup out of sight.
    Qt::TextFormat format = Qt::PlainText;
    WhenShown("confirm_btn", [&] {
        title = InModal("MessageTitle")->GetText();
        format = static_cast<QLabel*>(InModal("MessageText")->GetWidget())->textFormat();
    });
    // The true argument asks for rich text; only the title and the label's format are checked, not
    // the return value.
    ShowMessage(nullptr, "skin_custom_text", "<b>bold</b>", 96, true, CMsgWnd::kConfirmOnly);
    EXPECT_EQ(title, ui::CResourceManager::Instance().TextOrSelf("skin_custom_text"));
    EXPECT_EQ(format, Qt::RichText);
}

TEST_F(MessageWindowTest, ADpiOutsideTheStepsIsTracedAnd96IsUsed) {
    TraceCapture trace;
    CMsgWnd window;
    ASSERT_TRUE(window.Create(nullptr, "msgwnd"));
    // The size at the default 96 DPI is the baseline for every size check below.
    const QSize at96 = window.GetWidget()->size();
    // 100 is not one of the accepted steps: it is traced, the DPI stays 96 and the size does not
    // move.
    window.SetMessageDpi(100);
    EXPECT_TRUE(trace.Contains("MSG_WND DPI SET ERROR"));
    EXPECT_EQ(window.GetMessageDpi(), 96);
    EXPECT_EQ(window.GetWidget()->size(), at96);
    window.SetMessageDpi(144);
    EXPECT_EQ(window.GetMessageDpi(), 144);
    // 144 is 96 times 1.5, so the width grows by 3/2.
    EXPECT_EQ(window.GetWidget()->width(), at96.width() * 3 / 2);
    // The desktop telling of a new DPI resizes the window too.
    window.HandleMessage(ui::WindowMessage{ui::wm::kDpiChanged, 120 | (120 << 16), 0, {}});
    EXPECT_EQ(window.GetMessageDpi(), 120);
    // The expected width is rounded to nearest, 48 being half of 96: a 400 wide window gives
    // (48000 + 48) / 96 = 500.
    EXPECT_EQ(window.GetWidget()->width(), (at96.width() * 120 + 48) / 96);
}

// Answers the file dialog with a file of the test's choosing.
class ChosenFile : public ui::IFileDialogs {
public:
    // Returns whatever the test put in file; until then it holds no value.
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override { return file; }
    // Every save dialog answers with no file.
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> file;
};

// Each test starts with the stored skin settings removed and the file dialogs routed to files_;
// TearDown unhooks the dialogs first, since files_ goes away with the fixture.
class SkinTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        QFile::remove(SkinSettingsFile());
        ui::SetFileDialogs(&files_);
    }
    void TearDown() override {
        ui::SetFileDialogs(nullptr);
        MainWindowTest::TearDown();
    }
    ui::CControlUI* Root() { return window_->FindControl("root"); }
    // Opens the pop-up from the caption's button and clicks the `index`th control named `name`.
    void ClickInFrame(const QString& name, int index = 0) {
        // Every call opens the pop-up anew from the caption button, so callers need not know
        // whether it is still open.
        testing::Click(window_->FindControl("skinbtn"));
        ASSERT_TRUE(WaitFor([&] { return Frame() != nullptr; }));
        std::vector<ui::CControlUI*> found;
        for (QWidget* child : Frame()->findChildren<QWidget*>()) {
            ui::CControlUI* control = ui::CControlUI::FromWidget(child);
            if (control != nullptr && control->GetName() == name) found.push_back(control);
        }
        // A failed ASSERT here returns only from this helper; the calling test goes on.
        ASSERT_GT(found.size(), static_cast<size_t>(index));
        testing::Click(found[static_cast<size_t>(index)]);
    }
    // The shown pop-up: the window with the skin's tabs.
    QWidget* Frame() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) continue;
            for (QWidget* child : window->findChildren<QWidget*>()) {
                const ui::CControlUI* control = ui::CControlUI::FromWidget(child);
                if (control != nullptr && control->GetName() == "skin_tab") return window;
            }
        }
        return nullptr;
    }
    QString Stored(const char* key) {
        // Keys live in the SKINIMAGE group of the INI file; a key never written reads as an empty
        // string.
        QSettings settings(SkinSettingsFile(), QSettings::IniFormat);
        return settings.value(QStringLiteral("SKINIMAGE/") + key).toString();
    }
    ChosenFile files_;
};

TEST_F(SkinTest, APictureOrAColourReachesTheWindowAndTheNextStart) {
    Open();
    ASSERT_TRUE(window_->FindControl("skinbtn")->IsVisible());
    // The second picture button: FLAGS 1 marks a picture, and IMAGE keeps its path.
    ClickInFrame("skin_image_btn", 1);
    const QString aurora = "common/skins/aurora.png";
    EXPECT_EQ(Root()->GetBkImage(), aurora);
    EXPECT_EQ(Stored("FLAGS"), "1");
    EXPECT_EQ(Stored("IMAGE"), aurora);
    // Losing the focus closes the pop-up.
    Frame()->hide();
    QApplication::setActiveWindow(window_->GetWidget());
    ASSERT_TRUE(WaitFor([&] { return Frame() == nullptr; }));

    // The third colour button: the picture is cleared, the colour is opaque and FLAGS 2 marks a
    // colour.
    ClickInFrame("skin_color_btn", 2);
    const QColor colour = Root()->GetBkColor();
    EXPECT_TRUE(Root()->GetBkImage().isEmpty());
    EXPECT_EQ(colour.alpha(), 255);
    EXPECT_EQ(Stored("FLAGS"), "2");

    // The next start shows the colour; a reset goes back to the shipped picture.
    window_.reset();
    Open();
    EXPECT_EQ(Root()->GetBkColor(), colour);
    EXPECT_TRUE(Root()->GetBkImage().isEmpty());
    ClickInFrame("skin_reset");
    EXPECT_EQ(Root()->GetBkImage(), kDefaultBackground);
    EXPECT_EQ(Stored("FLAGS"), "0");
}

TEST_F(SkinTest, APictureThatIsGoneOrIsNoPictureLeavesTheBackgroundAsItWas) {
    {
        // The scope ends the QSettings object so that the values are written before Open reads
        // them.
        QSettings settings(SkinSettingsFile(), QSettings::IniFormat);
        settings.setValue("SKINIMAGE/FLAGS", "1");
        settings.setValue("SKINIMAGE/IMAGE", "/nowhere/gone.png");
    }
    TraceCapture trace;
    Open();
    EXPECT_EQ(Root()->GetBkImage(), kDefaultBackground);
    EXPECT_TRUE(Root()->GetBkColor().isValid());

    // A file of the user's that is no picture: refused, with a message; a real one is taken.
    QTemporaryDir folder;
    // The name ends in .png but the content is text, so the name alone must not make it a picture.
    const QString text = folder.filePath("notes.png");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    QStringList told;
    // The answerer stands in for the message window: it records the text shown and confirms, until
    // it is cleared at the end.
    SetMessageAnswerer([&](const QString&, const QString& shown, int) {
        told << shown;
        return CMsgWnd::kConfirmed;
    });
    files_.file = text;
    ClickInFrame("skin_Custom");
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
    EXPECT_TRUE(told[0].contains("notes.png"));
    EXPECT_EQ(Root()->GetBkImage(), kDefaultBackground);

    const QString picture = folder.filePath("mine.png");
    // A real 32 by 20 picture saved as PNG, which must be taken.
    ASSERT_TRUE(QImage(32, 20, QImage::Format_RGB32).save(picture));
    files_.file = picture;
    ClickInFrame("skin_Custom");
    ASSERT_TRUE(WaitFor([&] { return Root()->GetBkImage() == picture; }));
    EXPECT_EQ(Stored("IMAGE"), picture);
    SetMessageAnswerer({});
}

// Tells what it received.
class RecordingReceiver : public ISkinReceiver {
public:
    // Only the colour value of each broadcast is recorded, in the order received.
    void Receive(const SkinChangedParam& param) override { received.push_back(param.colourValue); }
    std::vector<QRgb> received;
};

TEST(SkinObserverTest, ReceiversHearInTheOrderTheyCameAndNotAfterLeaving) {
    RecordingReceiver first;
    RecordingReceiver second;
    CSkinObserver& observer = CSkinObserver::Instance();
    // Identifiers grow in the order receivers are added, and adding one already present hands back
    // its first identifier.
    const int a = observer.AddReceiver(&first);
    const int b = observer.AddReceiver(&second);
    EXPECT_LT(a, b);
    EXPECT_EQ(observer.AddReceiver(&first), a);
    observer.Broadcast(SkinChangedParam{true, 7, {}});
    observer.RemoveReceiver(&first);
    observer.Broadcast(SkinChangedParam{true, 9, {}});
    observer.RemoveReceiver(&second);
    // The first receiver left before the second broadcast, so it heard only 7.
    EXPECT_EQ(first.received, std::vector<QRgb>{7});
    EXPECT_EQ(second.received, (std::vector<QRgb>{7, 9}));
}

TEST_F(SkinTest, AFifoNamedAsTheBackgroundIsRefusedWithoutBlockingTheStart) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe.png");
    ASSERT_TRUE(testing::MakeFifo(fifo.toStdString()));
    {
        QSettings settings(SkinSettingsFile(), QSettings::IniFormat);
        settings.setValue("SKINIMAGE/FLAGS", "1");
        settings.setValue("SKINIMAGE/IMAGE", fifo);
    }
    TraceCapture trace;
    Open();  // would never return if the pipe were opened
    EXPECT_EQ(Root()->GetBkImage(), kDefaultBackground);
    EXPECT_FALSE(IsUsableBackground(fifo));
}

// Language tests run on the main window fixture unchanged.
class LanguageTest : public MainWindowTest {};

TEST_F(LanguageTest, TheSettingsFileIsWrittenOnlyWhenAValueChangesAndACopyIsKeptFirst) {
    const QString file = OpenUserSettings()->fileName();
    // Applying the first language before the file is read makes the settings already hold that
    // choice.
    ASSERT_TRUE(CLanguages::ApplyLanguage(0));
    // A line QSettings cannot read, and a start that chooses the same language again.
    {
        QFile settings(file);
        ASSERT_TRUE(settings.open(QIODevice::Append));
        // A line QSettings cannot parse; it must survive the unchanged apply byte for byte.
        settings.write("this line is no setting\n");
    }
    // A file that cannot be opened reads as an empty array.
    const auto bytes = [](const QString& path) {
        QFile read(path);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    const QByteArray before = bytes(file);
    ASSERT_TRUE(CLanguages::ApplyLanguage(0));
    EXPECT_EQ(bytes(file), before) << "nothing changed, nothing written";

    ASSERT_TRUE(CLanguages::ApplyLanguage(1));
    EXPECT_EQ(OpenUserSettings()->value("LANGUAGE").toString(), "2052");
    // Changing the language writes 2052 and keeps the file as it was before that write, the
    // unparsable line included, in the .bak copy.
    EXPECT_EQ(bytes(file + ".bak"), before);
    // Back to the first language so that later tests start in English.
    ASSERT_TRUE(CLanguages::ApplyLanguage(0));
}

TEST_F(LanguageTest, TheRememberedLanguageIsFoundByItsIdentifierAndAnUnknownOneFallsBackToTheFirst) {
    {
        auto settings = OpenUserSettings();
        // The scope releases the settings object so that the removal is stored before the choice
        // is loaded.
        settings->remove("LANGUAGE");
    }
    EXPECT_EQ(CLanguages::LoadLanguageChoice(), 0);
    // Applying the first writes its identifier.
    ASSERT_TRUE(CLanguages::ApplyLanguage(0));
    // The shown mapping is index 0 to 1033 and index 1 to 2052; the choice is found by that
    // identifier.
    EXPECT_EQ(OpenUserSettings()->value("LANGUAGE").toString(), "1033");
    OpenUserSettings()->setValue("LANGUAGE", "2052");
    EXPECT_EQ(CLanguages::LoadLanguageChoice(), 1);
    // An identifier of no known language, numeric or not, falls back to index 0.
    OpenUserSettings()->setValue("LANGUAGE", "4242");
    EXPECT_EQ(CLanguages::LoadLanguageChoice(), 0);
    OpenUserSettings()->setValue("LANGUAGE", "zh");
    EXPECT_EQ(CLanguages::LoadLanguageChoice(), 0);
}

TEST_F(LanguageTest, PickingChineseRewordsTheWindowInAFaceWithItsGlyphs) {
    Open();
    auto* combo = window_->FindControlAs<ui::CComboUI>("Language_combox");
    ASSERT_EQ(combo->GetCount(), 2);
    testing::PickComboItem(combo, 1);
    EXPECT_EQ(window_->LanguageIndex(), 1);
    EXPECT_EQ(ui::CResourceManager::Instance().GetLanguage(), "zh");
    // Choosing Chinese also switches the default font to a face that has its glyphs, and English
    // brings back DejaVu Sans.
    EXPECT_EQ(window_->GetPaintManager().GetDefaultFont().family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(OpenUserSettings()->value("LANGUAGE").toString(), "2052");
    testing::PickComboItem(combo, 0);
    EXPECT_EQ(window_->GetPaintManager().GetDefaultFont().family(), "DejaVu Sans");
    EXPECT_EQ(ui::CResourceManager::Instance().GetLanguage(), "en");
}

}  // namespace
}  // namespace velnor7
