/*
 * Loads the profile list file and, when it is missing or unusable, makes a new one so callers
 * still get a list document. Load reads the file and checks its shape. A missing file leads to
 * CreateFirstProfile, while an empty, unparsable or misshapen one goes through Rebuild, which
 * first keeps the broken file aside and then lists the profile files found in the user directory,
 * or falls back to one new profile. Every path sets status_, and an untouchable or unwritable list
 * yields a null value after the user has been told. CurrentUuid goes through Load again on each
 * call.
 */
#include "profiles/ProfileList.h"

#include "common/FileNames.h"
#include "common/JsonFile.h"
#include "common/NoticeOnce.h"
#include "common/TimestampId.h"
#include "common/UserNotice.h"
#include "profiles/JsonAccess.h"
#include "profiles/ProfileFile.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace velnor7 {
namespace {

namespace fs = std::filesystem;

// Compared case-sensitively with ends_with, so only files ending exactly in ".Json" are taken for
// profile files.
constexpr std::string_view kProfileExtension = ".Json";

// A list entry as the list file holds it; the link members are always written as not linked.
Json::Value ListEntry(const std::string& name, const std::string& uuid) {
    Json::Value entry(Json::objectValue);
    entry["profilename"] = name;
    entry["profileUUID"] = uuid;
    entry["profileislink"] = 0;
    entry["profilelinkmame"] = "";
    return entry;
}

// Wraps the entries into a list document whose selection is the first profile, index 0.
Json::Value ListOf(const std::vector<Json::Value>& entries) {
    Json::Value list(Json::objectValue);
    list["profilelist"] = Json::Value(Json::arrayValue);
    for (const Json::Value& entry : entries) list["profilelist"].append(entry);
    list["profileselect"] = 0;
    return list;
}

// What makes a read list unusable, as a phrase after its path; empty when it is usable.
std::string ListProblem(const Json::Value& list) {
    // The first failing check names the problem; an empty string is the only sign of a usable
    // list, and Load relies on that.
    if (!list.isObject()) return "is not a JSON object";
    const Json::Value& profiles = MemberOf(list, "profilelist");
    if (!profiles.isArray()) return "has no list of profiles in \"profilelist\"";
    if (profiles.empty()) return "has an empty \"profilelist\"";
    for (const Json::Value& entry : profiles) {
        // Every identifier becomes a file name.
        if (!IsSafeFileStem(StringOf(MemberOf(entry, "profileUUID"))))
            return "names a profile without a usable \"profileUUID\"";
    }
    return {};
}

// For example, 1 gives "the 1 profile found beside it" and 3 gives "the 3 profiles found beside
// it".
std::string ProfilesFound(size_t count) {
    return count == 1 ? "the 1 profile found beside it" : "the " + std::to_string(count) + " profiles found beside it";
}

}  // namespace

CProfileList::CProfileList(std::string userDirectory, std::string defaultProfilePath)
    : userDirectory_(std::move(userDirectory)), defaultProfilePath_(std::move(defaultProfilePath)) {}

Json::Value CProfileList::Load() {
    JsonFileRead read = ReadJsonFile(ListFilePath());
    switch (read.status) {
    case JsonFileStatus::Ok: {
        const std::string problem = ListProblem(read.value);
        // A list that passes ListProblem is returned as read; any problem goes to Rebuild, which
        // keeps the file aside before replacing it.
        if (problem.empty()) {
            status_ = ProfileListStatus::Ok;
            return std::move(read.value);
        }
        return Rebuild(problem);
    }
    case JsonFileStatus::Missing: {
        // The first start: nothing to tell.
        Json::Value list = CreateFirstProfile();
        // CreateFirstProfile returns null when the list could not be written, and WriteList has
        // then told the user.
        status_ = list.isNull() ? ProfileListStatus::Unusable : ProfileListStatus::Created;
        return list;
    }
    case JsonFileStatus::NotRegular:
    case JsonFileStatus::Unreadable:
        // Whatever is there is the user's; writing over it could destroy it (or block on a FIFO).
        UserNoticeOnce("The profile list " + ListFilePath() + " " + read.reason +
                       "; it was left as it is, and the default profile is used until it is fixed.");
        status_ = ProfileListStatus::Unusable;
        return Json::Value();
    // An empty or unparsable file falls through to Rebuild, with the read's own reason as the
    // phrase after the path.
    case JsonFileStatus::Empty:
    case JsonFileStatus::NotJson:
        break;
    }
    return Rebuild(read.reason);
}

Json::Value CProfileList::Rebuild(const std::string& problem) {
    const std::string listPath = ListFilePath();
    // The copy is made before anything is written, so when it fails nothing is touched and the
    // default profile stands in.
    const KeptFileCopy copy = KeepBrokenFile(listPath);
    if (!copy.kept) {
        UserNoticeOnce("The profile list " + listPath + " " + problem + ", and it could not be kept aside (" +
                       copy.reason + "); it was left as it is, and the default profile is used until it is fixed.");
        status_ = ProfileListStatus::Unusable;
        return Json::Value();
    }
    // This is composed now but shown only after a new list has been written; a failed write leaves
    // the user with WriteList's notice instead.
    const std::string told = "The profile list " + listPath + " " + problem + "; it was kept as " + copy.path;

    Json::Value list = ListOfProfileFiles();
    const bool found = !list.isNull();
    if (!found) {
        // With no profile files beside it, a fresh first profile writes its own list; a list built
        // from found files still has to be written here.
        list = CreateFirstProfile();
    } else if (!WriteList(list)) {
        list = Json::Value();
    }
    if (list.isNull()) {
        status_ = ProfileListStatus::Unusable;
        return list;
    }
    if (found) {
        UserNotice(told + "; a new list was made from " + ProfilesFound(list["profilelist"].size()) + ".");
    } else {
        UserNotice(told + "; no profiles were found beside it, so a new list with the profile \"profile1\" was made.");
    }
    status_ = ProfileListStatus::Rebuilt;
    return list;
}

Json::Value CProfileList::ListOfProfileFiles() const {
    // Pairs of identifier and name are sorted by identifier, so the rebuilt list does not depend
    // on the order of directory iteration.
    std::vector<std::pair<std::string, std::string>> found;  // identifier, name
    std::error_code error;
    const fs::path folder = userDirectory_.empty() ? fs::path(".") : fs::path(userDirectory_);
    // A directory that cannot be opened, or an error while iterating, ends the scan with what was
    // found so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string file = entry->path().filename().string();
        // For example, "abc.Json" gives the identifier "abc"; a file named just ".Json" is skipped
        // by the size check.
        if (file.size() <= kProfileExtension.size() || !file.ends_with(kProfileExtension)) continue;
        const std::string uuid = file.substr(0, file.size() - kProfileExtension.size());
        if (!IsSafeFileStem(uuid)) continue;
        // Every profile file that can be read is listed, a damaged one too (it is repaired when it
        // is used) under the name its text still shows; a copy naming another profile is not.
        const JsonFileRead profile = ReadJsonFile(entry->path().string());
        std::string name;
        if (profile.status == JsonFileStatus::Ok) {
            const Json::Value& named = MemberOf(profile.value, "profileUUID");
            // A readable file whose own "profileUUID" differs from its file name is a copy of
            // another profile and is left out; a file without a string identifier is still listed.
            if (named.isString() && named.asString() != uuid) continue;
            name = StringOf(MemberOf(profile.value, "profilename"));
        } else if (profile.status == JsonFileStatus::NotJson || profile.status == JsonFileStatus::Empty) {
            name = ProfileNameInText(readjsonFile(entry->path().string())).value_or(uuid);
        } else {
            // Missing, not regular or unreadable files are left out of the list.
            continue;
        }
        // An empty or absent name falls back to the identifier.
        found.emplace_back(uuid, name.empty() ? uuid : name);
    }
    // Null tells Rebuild to make a first profile instead.
    if (found.empty()) return Json::Value();
    std::sort(found.begin(), found.end());
    std::vector<Json::Value> entries;
    for (const auto& [uuid, name] : found) entries.push_back(ListEntry(name, uuid));
    return ListOf(entries);
}

Json::Value CProfileList::CreateFirstProfile() {
    // The list is written before the profile file, so a list that cannot be written leaves no
    // stray profile file.
    const Json::Value first = ListEntry("profile1", NewTimestampId());
    const Json::Value list = ListOf({first});
    if (!WriteList(list)) return Json::Value();

    Json::Value profile = LoadJsonFile(defaultProfilePath_);
    // A default profile that cannot be read, or is not an object, gives a profile holding only its
    // name and identifier.
    if (!profile.isObject()) profile = Json::Value(Json::objectValue);
    profile["profilename"] = first["profilename"];
    profile["profileUUID"] = first["profileUUID"];
    // The path is the user directory string followed directly by the identifier and ".Json", the
    // shape ListOfProfileFiles looks for.
    wirtejsonFile(userDirectory_ + first["profileUUID"].asString() + ".Json", profile);
    return list;
}

bool CProfileList::WriteList(const Json::Value& list) {
    // The user is told once through UserNoticeOnce; callers only see the result.
    const JsonFileWrite written = WriteJsonFile(ListFilePath(), list);
    if (!written.ok) {
        UserNoticeOnce("The profile list " + ListFilePath() + " " + written.reason +
                       "; the default profile is used until it can be written.");
    }
    return written.ok;
}

std::string CProfileList::CurrentUuid() {
    const Json::Value list = Load();
    // Load has already told the user why there is no list; an empty identifier is the answer then.
    if (!list.isObject()) return {};
    const Json::Value& profiles = MemberOf(list, "profilelist");
    const Json::Value& select = MemberOf(list, "profileselect");
    int selected = select.isInt() ? select.asInt() : 0;
    // A missing, non-integer or out-of-range selection means the first profile: "profileselect" 5
    // with 3 profiles gives index 0. A list from Load always has at least one profile, so index 0
    // exists.
    if (selected < 0 || selected >= static_cast<int>(profiles.size())) selected = 0;
    return StringOf(MemberOf(ElementOf(profiles, static_cast<Json::ArrayIndex>(selected)), "profileUUID"));
}

}  // namespace velnor7
