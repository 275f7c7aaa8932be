/*
 * Keeps an optional out-of-step reason in memory and mirrors it to a JSON file in the folder,
 * whose "reason" string is read back on construction, SetFolder and Reload. Mark writes the file
 * only for the first reason and Clear removes it. With an empty folder nothing touches the disk.
 */
#include "core/DeviceSyncMark.h"

#include "common/JsonFile.h"
#include "common/Trace.h"

#include <system_error>

namespace velnor7 {

DeviceSyncMark::DeviceSyncMark(std::filesystem::path folder) : folder_(std::move(folder)) { Reload(); }

void DeviceSyncMark::SetFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    Reload();
}

std::filesystem::path DeviceSyncMark::File() const { return folder_ / kOutOfStepFileName; }

void DeviceSyncMark::Reload() {
    // With no folder the in-memory mark is left as it is, not cleared.
    if (folder_.empty()) return;
    const JsonFileRead read = ReadJsonFile(File().string());
    if (read.status == JsonFileStatus::Missing) {
        mark_.reset();
    } else if (read.status != JsonFileStatus::Ok || !read.value.isObject() || !read.value["reason"].isString()) {
        // A mark that cannot be read still says the device may differ.
        mark_ = "an earlier write to it failed";
    } else {
        mark_ = read.value["reason"].asString();
    }
}

void DeviceSyncMark::Mark(const std::string& reason) {
    // A second Mark is a no-op, so neither memory nor the file changes until Clear.
    if (mark_) return;
    mark_ = reason;
    if (folder_.empty()) return;
    Json::Value mark(Json::objectValue);
    mark["reason"] = reason;
    // Without the file this program still knows; the next one will not.
    if (const JsonFileWrite written = WriteJsonFile(File().string(), mark); !written.ok) {
        Trace("device out of step, but %s %s", File().c_str(), written.reason.c_str());
    }
}

void DeviceSyncMark::Clear() {
    mark_.reset();
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::remove(File(), error);
    if (error) Trace("%s cannot be removed: %s", File().c_str(), error.message().c_str());
}

}  // namespace velnor7
