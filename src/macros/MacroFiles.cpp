/*
 * Reads and checks the macro list file and the per-macro files of a data folder. The list maps
 * macro numbers to Guids by position, and MacroFilePath turns a Guid into a file name only when it
 * passes IsSafeFileStem. ReadAllMacroEvents combines both into one event list per listed macro for
 * the device.
 */
#include "macros/MacroFiles.h"

#include "common/FileNames.h"
#include "common/JsonFile.h"
#include "common/Trace.h"

#include <json/reader.h>
#include <json/value.h>

#include <memory>

namespace velnor7 {
namespace {

// A non-object element also gives empty strings, so that such an element still yields an entry.
std::string StringMember(const Json::Value& object, const char* key) {
    if (!object.isObject()) return {};
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

std::vector<MacroListEntry> MacroListFromDocument(const Json::Value& document) {
    std::vector<MacroListEntry> entries;
    if (!document.isObject()) return entries;
    const Json::Value& list = document["MacroInfo"];
    if (!list.isArray()) return entries;
    for (const Json::Value& element : list)
        entries.push_back({StringMember(element, "MacroName"), StringMember(element, "Guid")});
    return entries;
}

std::optional<std::filesystem::path> MacroFilePath(const std::filesystem::path& folder, std::string_view guid) {
    // A Guid that fails the check is traced and yields nothing; callers treat that as a macro
    // without a file.
    if (!IsSafeFileStem(guid)) {
        Trace("macro Guid refused as a file name: %.*s", static_cast<int>(guid.size()), guid.data());
        return std::nullopt;
    }
    std::string fileName(guid);
    fileName += kMacroFileExtension;
    return folder / fileName;
}

std::vector<MacroEvent> ReadMacroFileEvents(const std::filesystem::path& file) {
    return MacroEventsFromDocument(LoadJsonFile(file.string()));
}

// The cheap checks come first: an oversized file is refused without being parsed, and the event
// count is checked before any single event is looked at.
std::string MacroFileProblem(const std::string& bytes) {
    if (bytes.empty()) return "the file is empty";
    if (bytes.size() > kMaxMacroFileBytes) return "the file is far larger than a macro file";
    Json::Value document;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    std::string errors;
    try {
        if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &document, &errors)) return "the file is not JSON";
    } catch (const Json::Exception&) {
        return "the file is not JSON";  // nested too deep
    }
    if (!document.isObject() || !document["Events"].isArray()) return "the file has no list of macro events";
    const Json::Value& events = document["Events"];
    if (events.size() > kMaxMacroFileEvents) {
        return "the file holds " + std::to_string(events.size()) + " events, more than a macro can (" +
               std::to_string(kMaxMacroFileEvents) + ")";
    }
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        const Json::Value& event = events[i];
        // Only "Type" and "Action" are checked, because "Button" and "Delay" are left to the
        // lenient reader. Events are counted from 1 in the message, so the first bad element reads
        // as event 1.
        if (!event.isObject() || !event["Type"].isInt() || !event["Action"].isString()) {
            return "event " + std::to_string(i + 1) + " of the file is not a macro event";
        }
    }
    return {};
}

Json::Value MacroFileDocument(const MacroListEntry& entry, const std::vector<MacroEvent>& events) {
    Json::Value document(Json::objectValue);
    document["MacroName"] = entry.name;
    document["Guid"] = entry.guid;
    Json::Value& list = document["Events"] = Json::Value(Json::arrayValue);
    for (const MacroEvent& event : events) list.append(MacroEventToJson(event));
    document["Version"] = kMacroFileVersion;
    return document;
}

std::vector<std::vector<MacroEvent>> ReadAllMacroEvents(const std::filesystem::path& folder) {
    std::vector<std::vector<MacroEvent>> macros;
    // Anything LoadJsonFile returns that is not an object with a "MacroInfo" array gives no
    // macros.
    for (const MacroListEntry& entry : MacroListFromDocument(LoadJsonFile((folder / kMacroListFileName).string()))) {
        const std::optional<std::filesystem::path> file = MacroFilePath(folder, entry.guid);
        // An unsafe or missing file still gets an empty list here, so each macro keeps its index
        // in the result.
        macros.push_back(file ? ReadMacroFileEvents(*file) : std::vector<MacroEvent>());
    }
    return macros;
}

}  // namespace velnor7
