/*
 * Opens the user's settings INI file in the generic config folder unless InspectFile finds
 * something other than a regular file there. Single keys are set only when their text changes, and
 * the file is copied to .bak first. Failures are told through UserNoticeOnce rather than returned.
 */
#include "platform/UserSettings.h"

#include "common/NoticeOnce.h"
#include "platform/files/FileRead.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velnor7 {

std::unique_ptr<QSettings> OpenIniFile(const QString& file, std::string& problem) {
    const FileReadResult found = InspectFile(QFile::encodeName(file).toStdString());
    if (found.status == FileReadStatus::NotRegular) {
        problem = file.toStdString() + " " + found.reason;
        return nullptr;
    }
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

std::unique_ptr<QSettings> OpenUserSettings() {
    const QString file =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/VELNOR7/VELNOR7.conf";
    std::string problem;
    std::unique_ptr<QSettings> settings = OpenIniFile(file, problem);
    if (!settings) {
        UserNoticeOnce("The settings file " + problem +
                       "; it was left as it is, so the first language of the list is used and nothing "
                       "chosen in the window is remembered.");
    }
    return settings;
}

bool StoreSetting(QSettings& settings, const QString& key, const QVariant& value) {
    // Compared as text: a stored "1" equals an integer 1, so nothing is written.
    if (settings.contains(key) && settings.value(key).toString() == value.toString()) return false;
    const QString file = settings.fileName();
    if (QFileInfo(file).isFile()) {
        const QString copy = file + ".bak";
        // QFile::copy never overwrites, so the old backup is removed first. A failed copy is only
        // told, and the value is still set.
        QFile::remove(copy);
        if (!QFile::copy(file, copy)) UserNoticeOnce("No copy of " + file.toStdString() + " could be kept before it changed.");
    }
    settings.setValue(key, value);
    return true;
}

std::string ConfiguredUpdateUrl() {
    const std::unique_ptr<QSettings> settings = OpenUserSettings();
    // The file is opened anew on each call. No settings, or no such key, give an empty string.
    return settings ? settings->value("UpdateUrl").toString().toStdString() : std::string();
}

}  // namespace velnor7
