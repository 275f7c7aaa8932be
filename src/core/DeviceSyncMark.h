// Whether a device is known to differ from its profile: a write to it failed, stopped partway or
// never reached it. The mark is a file in the kind's data folder, so that whichever program next
// reaches the device (the window after a replug or a restart, velnor7ctl) writes it whole.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velnor7 {

inline constexpr const char* kOutOfStepFileName = "OutOfStep.json";

class DeviceSyncMark {
public:
    // An empty folder keeps the mark in memory only.
    explicit DeviceSyncMark(std::filesystem::path folder = {});

    void SetFolder(std::filesystem::path folder);
    // What was not written, when the device is out of step.
    std::optional<std::string> OutOfStep() const;
    // Keeps the first reason until the device has been written whole: that is what it lacks.
    void Mark(const std::string& reason);
    void Clear();

private:
    std::filesystem::path File() const;

    std::filesystem::path folder_;
    std::optional<std::string> inMemory_;
};

}  // namespace velnor7
