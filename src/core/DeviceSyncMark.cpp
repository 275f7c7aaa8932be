#include "core/DeviceSyncMark.h"

#include "common/JsonFile.h"
#include "common/Trace.h"

#include <system_error>

namespace velnor7 {

DeviceSyncMark::DeviceSyncMark(std::filesystem::path folder) : folder_(std::move(folder)) {}

void DeviceSyncMark::SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

std::filesystem::path DeviceSyncMark::File() const { return folder_ / kOutOfStepFileName; }

std::optional<std::string> DeviceSyncMark::OutOfStep() const {
    if (inMemory_ || folder_.empty()) return inMemory_;
    const JsonFileRead read = ReadJsonFile(File().string());
    if (read.status == JsonFileStatus::Missing) return std::nullopt;
    // A mark that cannot be read still says the device may differ.
    if (read.status != JsonFileStatus::Ok || !read.value.isObject() || !read.value["reason"].isString()) {
        return std::string("an earlier write to it failed");
    }
    return read.value["reason"].asString();
}

void DeviceSyncMark::Mark(const std::string& reason) {
    if (OutOfStep()) return;
    if (folder_.empty()) {
        inMemory_ = reason;
        return;
    }
    Json::Value mark(Json::objectValue);
    mark["reason"] = reason;
    const JsonFileWrite written = WriteJsonFile(File().string(), mark);
    if (!written.ok) {
        // Without the file this program still knows, and says so when the write fails.
        Trace("device out of step, but %s %s", File().c_str(), written.reason.c_str());
        inMemory_ = reason;
    }
}

void DeviceSyncMark::Clear() {
    inMemory_.reset();
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::remove(File(), error);
    if (error) Trace("%s cannot be removed: %s", File().c_str(), error.message().c_str());
}

}  // namespace velnor7
