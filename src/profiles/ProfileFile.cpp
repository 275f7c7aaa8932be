/*
 * Sorts a profile file read from disk into the states that decide whether it may be rewritten,
 * keeps a broken one aside before it is, and words the notices the user gets. Callers pass
 * ReadProfileFile's result to KeepBeforeRewrite, write only when it returns a copy name, and
 * report through TellRepair. KeepProfileIdentity gives a broken file's replacement its id and name
 * back.
 */
#include "profiles/ProfileFile.h"

#include "common/FileNames.h"
#include "common/JsonFile.h"
#include "common/NoticeOnce.h"
#include "common/UserNotice.h"
#include "profiles/JsonAccess.h"

#include <filesystem>
#include <string_view>
#include <utility>

namespace velnor7 {
namespace {

using State = ProfileFileRead::State;

std::string AboutFile(const std::string& path, const std::string& reason) {
    return "The profile file " + path + " " + reason;
}

}  // namespace

ProfileFileRead ReadProfileFile(const std::string& path, Json::ArrayIndex deviceIndex) {
    JsonFileRead read = ReadJsonFile(path);
    switch (read.status) {
    case JsonFileStatus::Ok: break;
    case JsonFileStatus::Missing: return {State::Missing, {}, read.reason};
    case JsonFileStatus::NotRegular:
    case JsonFileStatus::Unreadable: return {State::Untouchable, {}, read.reason};
    // Empty and unparsable files are Broken with a null value, so a repair starts from what
    // KeepProfileIdentity builds.
    case JsonFileStatus::Empty:
    case JsonFileStatus::NotJson: return {State::Broken, {}, read.reason};
    }
    // A parsed value that is not an object is dropped as well.
    if (!read.value.isObject()) return {State::Broken, {}, "is not a JSON object"};
    // Another shape than the one written here means the file was damaged or edited by
    // hand; repairing it replaces what is there, so it is kept first.
    const Json::Value& devices = MemberOf(read.value, "Device");
    if (!devices.isNull() && !devices.isArray())
        return {State::Broken, std::move(read.value), "has a \"Device\" entry that is not a list"};
    // A null "Device" or a null entry counts as usable; Load fills such an entry from the
    // defaults.
    const Json::Value& device = ElementOf(devices, deviceIndex);
    if (!device.isNull() && !device.isObject()) {
        return {State::Broken, std::move(read.value),
                "has a device entry (\"Device\"[" + std::to_string(deviceIndex) + "]) that is not an object"};
    }
    return {State::Usable, std::move(read.value), {}};
}

std::optional<std::string> KeepBeforeRewrite(const std::string& path, const ProfileFileRead& read,
                                             const std::string& consequence) {
    if (read.state == State::Untouchable) {
        UserNoticeOnce(AboutFile(path, read.reason) + "; it was left as it is, and " + consequence + ".");
        return std::nullopt;
    }
    // Missing and usable files need no copy, and the empty name tells the caller it may write.
    if (read.state != State::Broken) return std::string();
    KeptFileCopy copy = KeepBrokenFile(path);
    if (!copy.kept) {
        UserNoticeOnce(AboutFile(path, read.reason) + ", and it could not be kept aside (" + copy.reason +
                       "); it was left as it is, and " + consequence + ".");
        return std::nullopt;
    }
    return std::move(copy.path);
}

void TellRepair(const std::string& path, const ProfileFileRead& read, const std::string& copy, bool written,
                const std::string& done, const std::string& writeFailure) {
    UserNotice(AboutFile(path, read.reason) + "; it was kept as " + copy +
               (written ? " and " + done + "." : ", but " + writeFailure + "."));
}

// For "profilename" : "Desk" this gives Desk. A backslash or control character ends the value
// without its closing quote, so that occurrence is skipped and the search goes on from the next
// one; an empty value is skipped too.
std::optional<std::string> ProfileNameInText(const std::string& text) {
    // "profilename", blanks, ':', blanks, then a string of plain characters up to its closing quote.
    static constexpr std::string_view kKey = "\"profilename\"";
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at + 1)) {
        size_t i = at + kKey.size();
        while (i < text.size() && blank(text[i])) ++i;
        if (i >= text.size() || text[i] != ':') continue;
        ++i;
        while (i < text.size() && blank(text[i])) ++i;
        if (i >= text.size() || text[i] != '"') continue;
        const size_t begin = ++i;
        while (i < text.size() && text[i] != '"' && text[i] != '\\' && static_cast<unsigned char>(text[i]) >= 0x20) ++i;
        if (i < text.size() && text[i] == '"' && i > begin) return text.substr(begin, i - begin);
    }
    return std::nullopt;
}

void KeepProfileIdentity(Json::Value& file, const std::string& path) {
    // A non-object, such as the null value of an unparsable file, is replaced by an empty object
    // first.
    if (!file.isObject()) file = Json::Value(Json::objectValue);
    const std::string stem = std::filesystem::path(path).stem().string();
    // An id already in the file is kept. Otherwise the stem is used, "abc" for "/p/abc.Json", but
    // only when it is safe as a file name.
    if (!file["profileUUID"].isString() && IsSafeFileStem(stem)) file["profileUUID"] = stem;
    if (!file["profilename"].isString() || file["profilename"].asString().empty()) {
        // The name is searched for in the file's text as readjsonFile returns it;
        // kRecoveredProfileName is used when none is found.
        file["profilename"] = ProfileNameInText(readjsonFile(path)).value_or(kRecoveredProfileName);
    }
}

}  // namespace velnor7
