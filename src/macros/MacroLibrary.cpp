/*
 * Keeps a device kind's macro list file and macro files consistent as macros are added, deleted,
 * renamed, saved, exported and imported. Each call that changes the list first rereads it through
 * ReloadListDocument, which classes the file as usable, broken or untouchable and refreshes
 * macros_. The change is made to that document and written back by WriteList, which keeps a broken
 * file aside before replacing it and refreshes macros_ again only on success. Loading and saving
 * events, and exporting, work from macros_ as last loaded, through FileOf.
 */
#include "macros/MacroLibrary.h"

#include "common/JsonFile.h"
#include "common/NoticeOnce.h"
#include "common/DisplayNames.h"
#include "common/TimestampId.h"
#include "common/Trace.h"
#include "common/UserNotice.h"
#include "platform/files/FileRead.h"
#include "platform/files/FileWrite.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <utility>

namespace velnor7 {
namespace {

namespace fs = std::filesystem;

// Every status but Ok gives nothing, and the reason is dropped.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    FileReadResult read = ReadRegularFile(path.string());
    if (read.status != FileReadStatus::Ok) return std::nullopt;
    return std::move(read.bytes);
}

// Byte for byte; tells the user when it fails, with what the failure means.
bool WriteWholeFile(const fs::path& path, const std::string& bytes, const char* consequence) {
    const FileWriteResult written = WriteFileDurably(path.string(), bytes);
    if (!written.ok) UserNotice("The file " + path.string() + " " + written.reason + "; " + consequence + ".");
    return written.ok;
}

// Only the status is set, and the other members keep their defaults.
AddedMacro NotAdded(MacroStatus status) {
    AddedMacro result;
    result.status = status;
    return result;
}

bool GuidInUse(const std::vector<MacroListEntry>& macros, const std::string& guid) {
    return std::any_of(macros.begin(), macros.end(), [&](const MacroListEntry& entry) { return entry.guid == guid; });
}

}  // namespace

MacroLibrary::MacroLibrary(fs::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

void MacroLibrary::LoadList() {
    // Without a data folder there is no list, and macros_ stays as it was.
    if (dataFolder_.empty()) return;
    ReloadListDocument();
}

AddedMacro MacroLibrary::AddMacro(std::string_view name, const std::optional<std::string>& fileBytes) {
    if (dataFolder_.empty()) return NotAdded(MacroStatus::NoDataFolder);
    // Rereading first makes the checks below see the list as it is on disk, not as it was last
    // loaded.
    Json::Value document = ReloadListDocument();
    // The refusal comes before any file is written; WriteList would refuse as well, but only after
    // the macro file already existed.
    if (listState_ == ListState::Untouchable) return NotAdded(MacroStatus::ListUnusable);
    if (macros_.size() >= kMaxMacros) return NotAdded(MacroStatus::LimitReached);
    const bool taken = std::any_of(macros_.begin(), macros_.end(),
                                   [&](const MacroListEntry& entry) { return SameMacroName(entry.name, name); });
    // An empty name is never a clash, because it asks for a generated name from FreeMacroName.
    // Names are compared with SameDisplayName, not byte for byte.
    if (!name.empty() && taken) return NotAdded(MacroStatus::NameInUse);

    // Identifiers come from the clock in milliseconds; macros added within one
    // millisecond, or a stray file of an earlier macro, must not share a file.
    auto when = std::chrono::system_clock::now();
    std::string guid = NewTimestampId(when);
    std::error_code error;
    // Each clash moves the timestamp on by one millisecond and tries that identifier. An error
    // from exists reads as no file.
    while (GuidInUse(macros_, guid) || fs::exists(*MacroFilePath(dataFolder_, guid), error)) {
        when += std::chrono::milliseconds(1);
        guid = NewTimestampId(when);
    }
    const MacroListEntry added{name.empty() ? FreeMacroName(macros_) : std::string(name), guid};

    // The file first: a list entry never names a macro without one, whenever the program stops.
    const fs::path file = *MacroFilePath(dataFolder_, guid);
    // Imported bytes are written exactly as they are, while a new macro gets a document with no
    // events, named and identified as its list entry.
    const bool fileWritten = fileBytes ? WriteWholeFile(file, *fileBytes, "the macro was not added")
                                       : WriteJsonFile(file.string(), MacroFileDocument(added, {})).ok;
    if (!fileWritten) return NotAdded(MacroStatus::WriteFailed);
    Json::Value entry(Json::objectValue);
    entry["MacroName"] = added.name;
    entry["Guid"] = added.guid;
    document["MacroInfo"].append(entry);
    const MacroStatus status = WriteList(document);
    if (status != MacroStatus::Ok) {
        // The list was not changed, so the file just written is removed; removal errors are
        // ignored.
        fs::remove(file, error);
        return NotAdded(status);
    }
    // WriteList has refreshed macros_ from the written document, so the new entry is its last
    // element.
    return {MacroStatus::Ok, macros_.size() - 1, added.name, {}};
}

MacroStatus MacroLibrary::DeleteMacro(size_t index) {
    if (dataFolder_.empty()) return MacroStatus::NoDataFolder;
    Json::Value document = ReloadListDocument();
    // An untouchable list reads as empty, so a delete from it ends here with NoSelection.
    if (index >= macros_.size()) return MacroStatus::NoSelection;
    const std::string guid = macros_[index].guid;
    Json::Value removed;
    document["MacroInfo"].removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
    // The list goes first: a failed write then leaves the macro listed with its file.
    const MacroStatus status = WriteList(document);
    // macros_ now holds the list as written. The file stays when the write failed, when there is
    // no Guid, or when another entry still names the same Guid.
    if (status != MacroStatus::Ok || guid.empty() || GuidInUse(macros_, guid)) return status;
    if (const std::optional<fs::path> file = MacroFilePath(dataFolder_, guid)) {
        std::error_code error;
        fs::remove(*file, error);
    }
    return MacroStatus::Ok;
}

MacroStatus MacroLibrary::RenameMacro(size_t index, std::string_view newName) {
    if (dataFolder_.empty()) return MacroStatus::NoDataFolder;
    Json::Value document = ReloadListDocument();
    if (index >= macros_.size()) return MacroStatus::NoSelection;
    if (newName.empty()) return MacroStatus::EmptyName;
    const bool inUse = std::any_of(macros_.begin(), macros_.end(),
                                   [&](const MacroListEntry& entry) { return SameMacroName(entry.name, newName); });
    // The comparison includes the macro itself, so renaming a macro to a name it already has, by
    // SameDisplayName, gives NameInUse.
    if (inUse) return MacroStatus::NameInUse;
    Json::Value& element = document["MacroInfo"][static_cast<Json::ArrayIndex>(index)];
    if (!element.isObject()) element = Json::Value(Json::objectValue);
    element["MacroName"] = std::string(newName);
    return WriteList(document);
}

LoadedMacroEvents MacroLibrary::LoadMacroEvents(size_t index) const {
    fs::path file;
    // Nothing is reread here, so the index refers to the list as last loaded.
    const MacroStatus status = FileOf(index, file);
    if (status != MacroStatus::Ok) return {status, {}};
    return {MacroStatus::Ok, ReadMacroFileEvents(file)};
}

MacroStatus MacroLibrary::SaveMacroEvents(size_t index, const std::vector<MacroEvent>& events) {
    fs::path file;
    const MacroStatus status = FileOf(index, file);
    if (status != MacroStatus::Ok) return status;
    // The document takes its name and Guid from the listed entry, whatever the file held before.
    const JsonFileWrite written = WriteJsonFile(file.string(), MacroFileDocument(macros_[index], events));
    if (!written.ok) {
        UserNotice("The macro file " + file.string() + " " + written.reason + "; the macro was not saved.");
        return MacroStatus::WriteFailed;
    }
    return MacroStatus::Ok;
}

MacroStatus MacroLibrary::ExportMacro(size_t index, const fs::path& destination) const {
    fs::path file;
    const MacroStatus status = FileOf(index, file);
    if (status != MacroStatus::Ok) return status;
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) return MacroStatus::NoMacroFile;
    // The file's bytes are copied unchanged, not rebuilt from parsed events.
    if (!WriteWholeFile(destination, *bytes, "the macro was not exported")) return MacroStatus::WriteFailed;
    return MacroStatus::Ok;
}

AddedMacro MacroLibrary::ImportMacro(const fs::path& source) {
    const std::optional<std::string> bytes = ReadWholeFile(source);
    if (!bytes) return NotAdded(MacroStatus::ReadFailed);
    // A file that fails the checks is refused before anything is written, with the reason kept for
    // the user.
    if (std::string problem = MacroFileProblem(*bytes); !problem.empty()) {
        AddedMacro refused = NotAdded(MacroStatus::NotAMacro);
        refused.problem = std::move(problem);
        return refused;
    }
    // The empty name makes AddMacro choose a free one, and the bytes are stored verbatim under a
    // new Guid.
    return AddMacro({}, bytes);
}

std::string MacroLibrary::FreeMacroName(const std::vector<MacroListEntry>& macros) {
    // Tries macro_1, macro_2 and so on, and returns the first free one: with macro_1 and macro_3
    // listed it gives macro_2. The loop ends because the list is finite.
    for (size_t n = 1;; ++n) {
        const std::string candidate = "macro_" + std::to_string(n);
        const bool taken = std::any_of(macros.begin(), macros.end(),
                                       [&](const MacroListEntry& entry) { return SameMacroName(entry.name, candidate); });
        if (!taken) return candidate;
    }
}

bool MacroLibrary::SameMacroName(std::string_view a, std::string_view b) { return SameDisplayName(a, b); }

fs::path MacroLibrary::ListFilePath() const { return dataFolder_ / kMacroListFileName; }

Json::Value MacroLibrary::ReloadListDocument() {
    const std::string path = ListFilePath().string();
    JsonFileRead read = ReadJsonFile(path);
    // The state starts as usable with the reader's reason, and the cases below lower it.
    listState_ = ListState::Usable;
    listProblem_ = read.reason;
    switch (read.status) {
    case JsonFileStatus::Ok:
        if (!read.value.isObject()) {
            listState_ = ListState::Broken;
            listProblem_ = "is not a JSON object";
        } else if (read.value.isMember("MacroInfo") && !read.value["MacroInfo"].isArray()) {
            listState_ = ListState::Broken;
            listProblem_ = "has a \"MacroInfo\" entry that is not a list";
        }
        break;
    // There is no list yet, so it is usable and empty, and the first write creates it.
    case JsonFileStatus::Missing: break;
    case JsonFileStatus::NotRegular:
    case JsonFileStatus::Unreadable:
        listState_ = ListState::Untouchable;
        UserNoticeOnce("The macro list " + path + " " + read.reason +
                       "; it was left as it is, and no macros can be listed or changed until it is fixed.");
        break;
    case JsonFileStatus::Empty:
    case JsonFileStatus::NotJson:
        // An empty file or one that is not JSON is treated as an empty list, but WriteList keeps
        // it aside before overwriting it.
        listState_ = ListState::Broken;
        break;
    }
    // A missing or broken list is an empty one; a broken one is kept aside before it is replaced.
    Json::Value document = listState_ == ListState::Usable && read.value.isObject() ? std::move(read.value)
                                                                                     : Json::Value(Json::objectValue);
    if (!document["MacroInfo"].isArray()) document["MacroInfo"] = Json::Value(Json::arrayValue);
    // macros_ follows every reload, so it is empty for a broken or untouchable list.
    macros_ = MacroListFromDocument(document);
    return document;
}

MacroStatus MacroLibrary::WriteList(const Json::Value& document) {
    const std::string path = ListFilePath().string();
    if (listState_ == ListState::Untouchable) return MacroStatus::ListUnusable;
    std::string copy;
    if (listState_ == ListState::Broken) {
        // The broken file must be kept aside before it is overwritten; if it cannot be, nothing is
        // written.
        const KeptFileCopy kept = KeepBrokenFile(path);
        if (!kept.kept) {
            UserNoticeOnce("The macro list " + path + " " + listProblem_ + ", and it could not be kept aside (" +
                           kept.reason + "); it was left as it is, and the macros were not changed.");
            return MacroStatus::ListUnusable;
        }
        copy = kept.path;
    }
    const JsonFileWrite written = WriteJsonFile(path, document);
    // When a copy was kept, the user is told of it whether or not the write succeeded.
    if (!copy.empty()) {
        UserNotice("The macro list " + path + " " + listProblem_ + "; it was kept as " + copy +
                   (written.ok ? " and a new list was started." : ", but the new list " + written.reason + "."));
    } else if (!written.ok) {
        UserNotice("The macro list " + path + " " + written.reason + "; the macros were not changed.");
    }
    // On failure macros_ keeps the list as it was reloaded before the change.
    if (!written.ok) return MacroStatus::WriteFailed;
    listState_ = ListState::Usable;
    macros_ = MacroListFromDocument(document);
    return MacroStatus::Ok;
}

// The checks run in order (data folder, index, Guid present, Guid safe), and the first one that
// fails gives the status.
MacroStatus MacroLibrary::FileOf(size_t index, fs::path& file) const {
    if (dataFolder_.empty()) return MacroStatus::NoDataFolder;
    if (index >= macros_.size()) return MacroStatus::NoSelection;
    const std::string& guid = macros_[index].guid;
    if (guid.empty()) return MacroStatus::NoGuid;
    const std::optional<fs::path> path = MacroFilePath(dataFolder_, guid);
    if (!path) return MacroStatus::UnsafeGuid;
    file = *path;
    return MacroStatus::Ok;
}

}  // namespace velnor7
