/*
 * Hands out the open and save dialogs in use: Qt's own by default, or a replacement given to
 * SetFileDialogs. It also remembers the folder of the last chosen file, so the next desktop dialog
 * opens there.
 */
#include "ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace velnor7::ui {

namespace {

QString& LastFolder() {
    // Empty until a file is chosen; until then FileDialogStartFolder gives the home folder.
    static QString folder;
    return folder;
}

class DesktopFileDialogs : public IFileDialogs {
public:
    std::optional<QString> OpenFile(QWidget* parent, const QString& title, const QString& filter) override {
        const QString file = QFileDialog::getOpenFileName(parent, title, FileDialogStartFolder(), filter);
        if (file.isEmpty()) return std::nullopt;
        RememberChosenFile(file);
        return file;
    }

    std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& suggestedName, const QString& defaultSuffix) override {
        QFileDialog dialog(parent, title, QDir(FileDialogStartFolder()).filePath(suggestedName), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        // A cancelled dialog, or one with no selection, gives nothing and leaves the remembered
        // folder as it was.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        QString file = dialog.selectedFiles().front();
        // Adds the suffix when the chosen name has none: "macros" with "json" becomes
        // "macros.json".
        if (!defaultSuffix.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += "." + defaultSuffix;
        RememberChosenFile(file);
        return file;
    }
};

IFileDialogs& Desktop() {
    static DesktopFileDialogs desktop;
    return desktop;
}

IFileDialogs*& Current() {
    static IFileDialogs* current = &Desktop();
    return current;
}

}  // namespace

IFileDialogs& FileDialogs() { return *Current(); }

// The pointer is stored, not owned, so a test's dialogs must stay alive while they are in place.
void SetFileDialogs(IFileDialogs* dialogs) { Current() = dialogs != nullptr ? dialogs : &Desktop(); }

QString FileDialogStartFolder() { return LastFolder().isEmpty() ? QDir::homePath() : LastFolder(); }

void RememberChosenFile(const QString& file) { LastFolder() = QFileInfo(file).absolutePath(); }

}  // namespace velnor7::ui
