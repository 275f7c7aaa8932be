// The keyboard on the bus with its current profile, as the desktop program has them: the
// command channel open on the keyboard, the profile file of the list's selected profile
// loaded, and the configurator over both.
#pragma once

#include "keyboard/KeyboardConfigurator.h"
#include "profiles/CKeyboardProfiledata.h"

#include <memory>
#include <optional>
#include <string>

namespace velnor7 {

class KeyboardSession {
public:
    KeyboardSession() = default;
    ~KeyboardSession();
    KeyboardSession(const KeyboardSession&) = delete;
    KeyboardSession& operator=(const KeyboardSession&) = delete;

    // The reason when the keyboard or its profile cannot be used: OpenKeyboard, then LoadProfile.
    std::optional<std::string> Open();
    // The reason when the keyboard cannot be used as its one owner. Verbs that end in writing it
    // ask this before they change a file, so that a keyboard another program drives is left
    // alone with everything else.
    std::optional<std::string> OpenKeyboard();
    // Whether the last OpenKeyboard found the keyboard driven by another program.
    bool InUse() const { return inUse_; }
    // The reason when the list's selected profile cannot be loaded.
    std::optional<std::string> LoadProfile();

    CKeyboardConfigurator& Configurator() { return *configurator_; }
    CKeyboardProfiledata& Profile() { return profile_; }
    // The reason when the profile could not be saved.
    std::optional<std::string> SaveProfile();
    // After OpenKeyboard, once the files have changed: the list's selected profile loaded and
    // written whole. What went wrong, said whole ("the keyboard was not written whole (...)");
    // nothing when it was written.
    std::optional<std::string> WriteSelectedProfile();
    // Everything the profile says, written to the keyboard as a profile switch does: the
    // light record, the macros and the key map (after reading the keyboard's own). What was
    // and was not written when something was not.
    std::optional<std::string> WriteWholeProfile();

    static std::string Folder();
    static std::string DefaultProfile();

private:
    CDeviceCommandChannel channel_;
    CKeyboardProfiledata profile_;
    std::unique_ptr<CKeyboardConfigurator> configurator_;
    bool inUse_ = false;
};

}  // namespace velnor7
