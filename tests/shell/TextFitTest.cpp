// What the window shows of its controls: every button its whole text, in every language the program
// ships (a button the skin gives a width is at least as wide as its text and the theme's padding),
// and every kind of control where the keyboard focus is.
#include "shell/MainWindowFixture.h"

#include "ui/ComboUI.h"
#include "ui/FileDialogs.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QFontMetrics>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>

namespace velnor7 {
namespace {

using testing::MainWindowTest;

// QPushButton's padding and border in the theme, on both sides together.
constexpr int kButtonFrame = 2 * (14 + 1);

class TextFitTest : public MainWindowTest {
protected:
    // "name: text (needs N px, has M)" for every button whose text does not fit.
    QStringList ClippedButtons() {
        QStringList clipped;
        for (QPushButton* button : window_->GetWidget()->findChildren<QPushButton*>()) {
            const ui::CControlUI* control = ui::CControlUI::FromWidget(button);
            if (control == nullptr || button->text().isEmpty() || control->GetFixedWidth() <= 0) continue;
            const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text()) + kButtonFrame;
            if (control->GetFixedWidth() < needed) {
                clipped << QStringLiteral("%1: %2 (needs %3 px, has %4)")
                               .arg(control->GetName(), button->text())
                               .arg(needed)
                               .arg(control->GetFixedWidth());
            }
        }
        return clipped;
    }
};

TEST_F(TextFitTest, EveryButtonShowsItsWholeTextInEveryLanguage) {
    OpenAndReadOut();
    auto* languages = window_->FindControlAs<ui::CComboUI>("Language_combox");
    ASSERT_NE(languages, nullptr);
    for (int language = 0; language < languages->GetCount(); ++language) {
        testing::PickComboItem(languages, language);
        SCOPED_TRACE(ui::CResourceManager::Instance().GetLanguage().toStdString());
        // The caption's light button in both of its states.
        for (int state = 0; state < 2; ++state) {
            const QStringList clipped = ClippedButtons();
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
            testing::Click(window_->FindControl("control_light_status"));
        }
    }
    testing::PickComboItem(languages, 0);
}

// Tab moves the focus; the control that has it must look different from when it has not.
TEST_F(TextFitTest, TheKeyboardFocusShowsOnEveryKindOfControl) {
    OpenAndReadOut();
    for (const char* name : {"profile_fun_spread_btn", "Language_combox", "device_profile_combo", "deng_light_slider",
                             "deng_FXL_check", "deng_7color_check", "key_Op_tab", "minbtn"}) {
        SCOPED_TRACE(name);
        ui::CControlUI* control = window_->FindControl(name);
        if (control == nullptr) control = KeyboardPage()->FindSubControl(name);
        ASSERT_NE(control, nullptr);
        QWidget* widget = control->GetWidget();
        window_->GetWidget()->setFocus();
        const QImage unfocused = widget->grab().toImage();
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(widget->hasFocus());
        EXPECT_NE(widget->grab().toImage(), unfocused) << "the focus does not show";
    }
}

// Back from Chinese, no control keeps the Chinese face: every text is in the face of English.
TEST_F(TextFitTest, EveryControlTakesTheFaceOfTheLanguageChosenLast) {
    OpenAndReadOut();
    auto* languages = window_->FindControlAs<ui::CComboUI>("Language_combox");
    testing::PickComboItem(languages, 1);
    testing::PickComboItem(languages, 0);
    QStringList chinese;
    for (QWidget* widget : window_->GetWidget()->findChildren<QWidget*>()) {
        if (widget->font().family() == "WenQuanYi Micro Hei") {
            const ui::CControlUI* control = ui::CControlUI::FromWidget(widget);
            chinese << (control != nullptr ? control->GetName() : widget->metaObject()->className());
        }
    }
    EXPECT_TRUE(chinese.isEmpty()) << chinese.size() << " widgets: " << chinese.mid(0, 20).join(", ").toStdString();
}

// The file dialog the program opens (Qt's own where the desktop has none) is readable in the
// program's theme: every view's text stands out from its background.
TEST_F(TextFitTest, TheFileDialogIsReadableInTheTheme) {
    Open();
    QFileDialog dialog(window_->GetWidget(), "Import");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QApplication::processEvents();
    const auto lightness = [](const QColor& colour) { return colour.lightnessF(); };
    int views = 0;
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        if (!view->isVisible()) continue;
        ++views;
        const QImage shown = view->viewport()->grab().toImage();
        const QColor base = shown.pixelColor(shown.width() - 2, shown.height() - 2);
        const QColor text = view->palette().color(QPalette::Text);
        SCOPED_TRACE(view->metaObject()->className());
        EXPECT_GT(std::abs(lightness(text) - lightness(base)), 0.4)
            << "text " << text.name().toStdString() << " on " << base.name().toStdString();
    }
    EXPECT_GT(views, 0);

    // It opens in the user's home, then where the last file was chosen; never in the working folder.
    EXPECT_EQ(ui::FileDialogStartFolder(), QDir::homePath());
    ui::RememberChosenFile("/tmp/profiles/export.json");
    EXPECT_EQ(ui::FileDialogStartFolder(), "/tmp/profiles");
}

}  // namespace
}  // namespace velnor7
