// The user's settings file of the programs (language, what the window has told the user, the
// update service to ask).
#pragma once

#include <QSettings>
#include <QVariant>

#include <memory>
#include <string>

namespace velnor7 {

// The user's settings: the file QSettings("VELNOR7", "VELNOR7") keeps, without the
// system-wide files that it would read as well. QSettings reads its file as soon as
// it is made, so a folder or FIFO in the file's place is found before: reading a FIFO
// would block the program for good. Null then; the user is told once.
std::unique_ptr<QSettings> OpenUserSettings();
// Any INI file of the program, with the same guard; `problem` gets the reason when it is null.
std::unique_ptr<QSettings> OpenIniFile(const QString& file, std::string& problem);
// Sets `key` only when its value changes: the file is rewritten only then, and first copied to
// FILE.bak, since QSettings drops the lines it cannot read when it writes. True when it changed.
bool StoreSetting(QSettings& settings, const QString& key, const QVariant& value);
// "UpdateUrl" of the user's settings; empty when not set.
std::string ConfiguredUpdateUrl();

}  // namespace velnor7
