/*
 * Deletes a macro from the library while keeping every keyboard profile's key assignments in step
 * with the macro list, using a journal file so that an interrupted deletion can be finished.
 * DeleteMacroWithItsKeys works out each profile's keys after the deletion and writes them to the
 * journal: the macro's guid, and for each affected profile uuid its name and its changed keys by
 * position. Only then does it delete the macro, and afterwards it applies the journal to the
 * profile files. The journal is removed once every profile has taken its keys.
 * FinishInterruptedMacroDeletion handles a journal left behind: it discards one that is broken or
 * whose macro is still listed, and otherwise finishes the deletion.
 */
#include "keyboard/MacroDeletion.h"

#include "common/JsonFile.h"
#include "common/UserNotice.h"
#include "keyboard/MacroAssignments.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/ProfileManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velnor7 {
namespace {

// The kind's type code only matters for adding and resetting profiles, which is not done here.
CProfileManager Manager(const std::string& folder, const std::string& defaultProfile) {
    return CProfileManager(folder, defaultProfile, 1);
}

// The profile's file loaded; false when it cannot be used (its name is no file name, the file is
// no regular file or cannot be read).
bool LoadProfile(const std::string& folder, const std::string& defaultProfile, const std::string& uuid,
                 CKeyboardProfiledata& profile) {
    profile.SetDefaultPath(defaultProfile);
    if (!profile.SetProfileFile(folder, uuid)) return false;
    profile.Load(profile.GetPath());
    // Load is called whatever the file holds, but a LeftAlone status after it counts as unusable,
    // so the caller skips or fails that profile.
    return profile.FileStatus() != ProfileFileStatus::LeftAlone;
}

Json::Value AssignmentJson(const KeyAssignment& assignment) {
    Json::Value bytes(Json::arrayValue);
    // The six bytes are passThrough[0], passThrough[1], code type, p1, p2, p3; AssignmentFromJson
    // reads them back in this same order, so the two must change together.
    for (const int byte : {assignment.passThrough[0], assignment.passThrough[1], assignment.code.type,
                           assignment.code.p1, assignment.code.p2, assignment.p3}) {
        bytes.append(byte);
    }
    return bytes;
}

bool AssignmentFromJson(const Json::Value& bytes, KeyAssignment& assignment) {
    // The whole entry is rejected unless it has exactly six integers from 0 to 255; for example,
    // [1,2,3,4,5,256] fails.
    if (!bytes.isArray() || bytes.size() != 6) return false;
    uint8_t values[6];
    for (Json::ArrayIndex i = 0; i < 6; ++i) {
        if (!bytes[i].isInt() || bytes[i].asInt() < 0 || bytes[i].asInt() > 255) return false;
        values[i] = static_cast<uint8_t>(bytes[i].asInt());
    }
    assignment = KeyAssignment{{values[0], values[1]}, KeyCode{values[2], values[3], values[4]}, values[5]};
    return true;
}

// The keys that changed, by position: {"12": [six bytes], ...}.
Json::Value ChangedKeys(const std::vector<KeyListEntry>& before, const std::vector<KeyListEntry>& after) {
    Json::Value keys(Json::objectValue);
    for (size_t i = 0; i < after.size(); ++i) {
        // Keys are compared by index, and a changed key at index 12 is stored under the member
        // name "12".
        if (after[i].current != before[i].current) keys[std::to_string(i)] = AssignmentJson(after[i].current);
    }
    return keys;
}

// Gives the profile's keys the journal's assignments; saving them again is harmless.
bool ApplyChangedKeys(CKeyboardProfiledata& profile, const Json::Value& changed) {
    std::vector<KeyListEntry> keys = profile.ReadKeyList();
    for (const std::string& position : changed.getMemberNames()) {
        size_t index = 0;
        try {
            // A member name that is not a number makes stoul throw, and that fails the whole
            // profile.
            index = std::stoul(position);
        } catch (const std::exception&) {
            return false;
        }
        // Any bad entry returns before WriteKeyList, so the profile file is not changed at all.
        if (index >= keys.size() || !AssignmentFromJson(changed[position], keys[index].current)) return false;
    }
    profile.WriteKeyList(keys);
    // Only a Save result of 0 counts as written.
    return profile.Save() == 0;
}

// The two strings are joined as given, with no separator added between them.
std::string JournalPath(const std::string& folder) { return folder + kMacroDeletionJournal; }

void RemoveJournal(const std::string& folder) {
    std::error_code error;
    // The error_code overload means that a missing journal or a failed removal is ignored rather
    // than thrown.
    std::filesystem::remove(JournalPath(folder), error);
}

// Every profile of the journal takes its keys; the names of those that could not.
std::vector<std::string> ApplyJournal(const std::string& folder, const std::string& defaultProfile,
                                      const Json::Value& journal, std::vector<std::string>* changed) {
    std::vector<std::string> failures;
    const Json::Value& profiles = journal["profiles"];
    for (const std::string& uuid : profiles.getMemberNames()) {
        const std::string name = profiles[uuid]["name"].asString();
        CKeyboardProfiledata profile;
        // A profile that fails does not stop the others; it is reported by the name stored in the
        // journal.
        if (!LoadProfile(folder, defaultProfile, uuid, profile) || !ApplyChangedKeys(profile, profiles[uuid]["keys"])) {
            failures.push_back("the profile \"" + name + "\" could not be written");
            continue;
        }
        if (changed != nullptr) changed->push_back(name);
    }
    return failures;
}

}  // namespace

std::vector<ProfileMacroKeys> ProfilesPlayingMacro(const std::string& folder, const std::string& defaultProfile,
                                                   int macro) {
    std::vector<ProfileMacroKeys> playing;
    // Profiles that cannot be loaded are skipped without any notice.
    for (const ProfileEntry& entry : Manager(folder, defaultProfile).Profiles()) {
        CKeyboardProfiledata profile;
        if (!LoadProfile(folder, defaultProfile, entry.uuid, profile)) continue;
        const size_t keys = KeysPlayingMacro(profile.ReadKeyList(), macro).size();
        if (keys > 0) playing.push_back({entry, keys});
    }
    return playing;
}

MacroDeletion DeleteMacroWithItsKeys(MacroLibrary& library, size_t index, const std::string& defaultProfile,
                                     const std::string& heldPath, std::vector<KeyListEntry>* heldKeys) {
    const std::string folder = library.DataFolder().string();
    MacroDeletion deletion;
    // The list is reloaded so that the index refers to the list as it is on disk now.
    library.LoadList();
    if (index >= library.Macros().size()) {
        deletion.status = MacroStatus::NoSelection;
        return deletion;
    }
    const int macro = static_cast<int>(index);

    // What every profile will hold afterwards, written down before anything changes.
    Json::Value journal(Json::objectValue);
    journal["guid"] = library.Macros()[index].guid;
    journal["profiles"] = Json::Value(Json::objectValue);
    CProfileManager manager = Manager(folder, defaultProfile);
    for (const ProfileEntry& entry : manager.Profiles()) {
        std::vector<KeyListEntry> before;
        // The held profile is matched by its path. Its keys come from heldKeys instead of its
        // file, and heldKeys is updated to the new assignments so the caller's copy matches the
        // journal.
        const bool held = heldKeys != nullptr && manager.ProfilePath(entry.uuid) == heldPath;
        if (held) {
            before = *heldKeys;
        } else {
            CKeyboardProfiledata profile;
            if (!LoadProfile(folder, defaultProfile, entry.uuid, profile)) {
                // An unreadable profile is recorded as a failure and left out of the journal, but
                // the deletion still goes ahead.
                deletion.failures.push_back("the profile \"" + entry.name + "\" cannot be read");
                continue;
            }
            before = profile.ReadKeyList();
        }
        std::vector<KeyListEntry> after = before;
        // Profiles where ForgetDeletedMacro reports no change get no journal entry.
        if (!ForgetDeletedMacro(after, macro)) continue;
        journal["profiles"][entry.uuid]["name"] = entry.name;
        journal["profiles"][entry.uuid]["keys"] = ChangedKeys(before, after);
        if (held) *heldKeys = after;
    }
    // The journal must be on disk before the library changes; if it cannot be written, nothing has
    // been changed yet.
    if (const JsonFileWrite written = WriteJsonFile(JournalPath(folder), journal); !written.ok) {
        UserNotice("The file " + JournalPath(folder) + " " + written.reason + "; the macro was not deleted.");
        deletion.status = MacroStatus::WriteFailed;
        return deletion;
    }
    deletion.status = library.DeleteMacro(index);
    if (deletion.status != MacroStatus::Ok) {
        // The library refused the deletion, so the journal is dropped and no profile is touched.
        RemoveJournal(folder);
        return deletion;
    }
    // The held profile's file too: the page stores the same keys, and the journal is gone by then.
    const std::vector<std::string> failures = ApplyJournal(folder, defaultProfile, journal, &deletion.changed);
    deletion.failures.insert(deletion.failures.end(), failures.begin(), failures.end());
    // A profile that could not follow is finished at the next start.
    if (failures.empty()) RemoveJournal(folder);
    return deletion;
}

bool FinishInterruptedMacroDeletion(const std::string& folder, const std::string& defaultProfile) {
    const JsonFileRead read = ReadJsonFile(JournalPath(folder));
    // The function returns false only when there is no journal; true means a journal was found and
    // dealt with one way or another.
    if (read.status == JsonFileStatus::Missing) return false;
    const Json::Value& journal = read.value;
    if (read.status != JsonFileStatus::Ok || !journal.isObject() || !journal["guid"].isString() ||
        !journal["profiles"].isObject()) {
        // Cut off while it was written: nothing after it had begun.
        RemoveJournal(folder);
        return true;
    }
    MacroLibrary library(folder);
    library.LoadList();
    const std::string guid = journal["guid"].asString();
    // Whether the deletion took place is judged by the guid still being present in the list.
    const bool listed = std::any_of(library.Macros().begin(), library.Macros().end(),
                                    [&](const MacroListEntry& entry) { return entry.guid == guid; });
    if (listed) {
        // The list was never written, so nothing else was: the deletion did not happen.
        RemoveJournal(folder);
        return true;
    }
    // The macro's own file is removed if it has a path; an error from the removal is ignored.
    if (const std::optional<std::filesystem::path> file = MacroFilePath(folder, guid)) {
        std::error_code error;
        std::filesystem::remove(*file, error);
    }
    const std::vector<std::string> failures = ApplyJournal(folder, defaultProfile, journal, nullptr);
    // The journal is kept, so the next start applies it again to every profile it lists.
    if (!failures.empty()) {
        UserNotice("A macro deletion that was cut short could not be finished: " + failures.front() +
                   "; it is tried again at the next start.");
        return true;
    }
    RemoveJournal(folder);
    UserNotice("A macro deletion that was cut short has been finished: the keys of every profile follow the macro list.");
    return true;
}

}  // namespace velnor7
