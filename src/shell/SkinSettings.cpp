/*
 * Remembers the chosen window background, an image or a colour, in the user's main.ini under
 * SKINIMAGE, and reads it back. IsUsableBackground checks whether an image can serve as a
 * background. ChooseBackground tells every observer before it saves, so a failed save only loses
 * the choice for the next start.
 */
#include "shell/SkinSettings.h"

#include "common/Paths.h"
#include "common/Trace.h"
#include "platform/UserSettings.h"
#include "ui/ResourceManager.h"

#include <QDir>
#include <QImageReader>
#include <QSettings>

#include <memory>

namespace velnor7 {

namespace {

// The values stored as FLAGS: the default background, an image of the user's own, or a plain
// colour.
constexpr int kFlagDefault = 0;
constexpr int kFlagImage = 1;
constexpr int kFlagColour = 2;

std::unique_ptr<QSettings> OpenSkinSettings() {
    std::string problem;
    std::unique_ptr<QSettings> settings = OpenIniFile(SkinSettingsFile(), problem);
    if (!settings) Trace("skin: %s; the background is not remembered", problem.c_str());
    return settings;
}

}  // namespace

QString SkinSettingsFile() { return QString::fromStdString(UserDataDirectory("")) + "main.ini"; }

bool IsUsableBackground(const QString& image) {
    if (image.isEmpty()) return false;
    const QString file = ui::CResourceManager::Instance().SkinFile(image);
    if (!ui::CResourceManager::IsOpenableFile(file, "background")) return false;
    QImageReader reader(file);
    return reader.canRead() && reader.size().isValid() && !reader.size().isEmpty();
}

std::optional<SkinChangedParam> LoadSkinChoice() {
    const std::unique_ptr<QSettings> settings = OpenSkinSettings();
    if (!settings) return std::nullopt;
    settings->beginGroup("SKINIMAGE");
    bool ok = false;
    const int flags = settings->value("FLAGS").toString().toInt(&ok);
    // A missing or non-numeric FLAGS gives nothing, so callers keep the background they have.
    if (!ok) return std::nullopt;
    SkinChangedParam param;
    if (flags == kFlagColour) {
        const QColor colour(settings->value("COLOR").toString());
        // An unreadable COLOR also gives nothing rather than some other colour.
        if (!colour.isValid()) return std::nullopt;
        param.colour = true;
        param.colourValue = colour.rgba();
        return param;
    }
    // Any flag but 1 or 2, 0 included, falls back to the default background; IMAGE is read only
    // for 1.
    param.image = flags == kFlagImage ? settings->value("IMAGE").toString() : QString(kDefaultBackground);
    return param;
}

bool SaveSkinChoice(const SkinChangedParam& param, bool isDefault) {
    // The user data folder is made first, so that the ini file can be created on the first save.
    QDir().mkpath(QString::fromStdString(UserDataDirectory("")));
    const std::unique_ptr<QSettings> settings = OpenSkinSettings();
    if (!settings) return false;
    settings->beginGroup("SKINIMAGE");
    if (param.colour) {
        StoreSetting(*settings, "FLAGS", QString::number(kFlagColour));
        // HexArgb keeps the alpha, and LoadSkinChoice reads this name back through QColor.
        StoreSetting(*settings, "COLOR", QColor::fromRgba(param.colourValue).name(QColor::HexArgb));
    } else {
        StoreSetting(*settings, "FLAGS", QString::number(isDefault ? kFlagDefault : kFlagImage));
        StoreSetting(*settings, "IMAGE", param.image);
    }
    settings->endGroup();
    settings->sync();
    // Only a sync without error counts as saved.
    return settings->status() == QSettings::NoError;
}

void ChooseBackground(const SkinChangedParam& param, bool isDefault) {
    CSkinObserver::Instance().Broadcast(param);
    if (!SaveSkinChoice(param, isDefault)) {
        Trace("skin: the background could not be remembered in %s", qUtf8Printable(SkinSettingsFile()));
    }
}

}  // namespace velnor7
