/*
 * Shows the program's message window, or hands each message to an answerer set by
 * SetMessageAnswerer. AskUser, TellUser and TellMacroWriteResult all go through ShowMessage, so an
 * answerer catches every one of them.
 */
#include "shell/ShowMessage.h"

#include "ui/WindowImplBase.h"

#include "ui/ResourceManager.h"

namespace velnor7 {

namespace {

// A function-local static made on first use; it stays empty until SetMessageAnswerer fills it.
MessageAnswerer& Answerer() {
    static MessageAnswerer answerer;
    return answerer;
}

}  // namespace

int ShowMessage(ui::CWindowWnd* parent, const QString& title, const QString& text, int dpi, bool htmlText,
                int buttons) {
    // With an answerer set, no window is made, and the answerer gets the title and text already
    // translated, as the user would read them.
    if (const MessageAnswerer& answer = Answerer()) {
        const ui::CResourceManager& resources = ui::CResourceManager::Instance();
        return answer(resources.TextOrSelf(title), resources.TextOrSelf(text), buttons);
    }
    CMsgWnd window;
    // A window that cannot be created counts as cancelled.
    if (!window.Create(parent, "msgwnd", ui::CWindowWnd::kFrameless | ui::CWindowWnd::kToolWindow)) {
        return CMsgWnd::kCancelled;
    }
    window.SetTitle(title);
    window.SetText(text, htmlText);
    window.SetMessageDpi(dpi);
    window.SetButtons(buttons);
    window.CenterWindow();
    return window.ShowModal();
}

QString MessageText(const QString& textId, std::optional<int> number, const QString& name) {
    QString text = ui::CResourceManager::Instance().TextOrSelf(textId);
    // "%d" is replaced only when a number is given; "%s" always is, so an empty name removes it.
    if (number) text.replace("%d", QString::number(*number));
    text.replace("%s", name);
    return text;
}

void SetMessageAnswerer(MessageAnswerer answerer) { Answerer() = std::move(answerer); }

bool AskUser(ui::WindowImplBase& parent, const QString& text, const QString& title) {
    return ShowMessage(&parent, title, text, parent.GetDPI(), false, CMsgWnd::kConfirmAndCancel) == CMsgWnd::kConfirmed;
}

void TellUser(ui::WindowImplBase& parent, const QString& text) {
    ShowMessage(&parent, {}, text, parent.GetDPI(), false, CMsgWnd::kConfirmOnly);
}

bool TellMacroWriteResult(ui::WindowImplBase& parent, int written) {
    if (written < 0) {
        TellUser(parent, "message_text_7");
    } else if (written > 0) {
        TellUser(parent, MessageText("message_text_16", written));
    }
    // True only for 0; a negative or positive count is told to the user first and gives false.
    return written == 0;
}

}  // namespace velnor7
