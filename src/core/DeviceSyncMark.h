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
    // Reads the mark of `folder`; an empty folder keeps the mark in memory only.
    explicit DeviceSyncMark(std::filesystem::path folder = {});

    void SetFolder(std::filesystem::path folder);
    // Reads the mark again: another program may have set or cleared it while the device was
    // not this one's.
    void Reload();
    // What was not written, when the device is out of step.
    const std::optional<std::string>& OutOfStep() const { return mark_; }
    // Keeps the first reason until the device has been written whole: that is what it lacks.
    void Mark(const std::string& reason);
    void Clear();

private:
    std::filesystem::path File() const;

    std::filesystem::path folder_;
    std::optional<std::string> mark_;
};

}  // namespace velnor7
