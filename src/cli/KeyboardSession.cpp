/*
 * Brings up the keyboard and its current profile for command-line verbs. OpenKeyboard takes the
 * command channel as its one owner, holding the transport lock while it does. LoadProfile loads
 * the profile file that the profile list selects and builds a configurator over the channel and
 * that profile. The write methods send the profile to the keyboard through that configurator. Open
 * runs both steps, then writes the keyboard whole when the configurator reports it out of step.
 * Configurator and the write methods need a LoadProfile that succeeded, since configurator_ stays
 * null until then.
 */
#include "cli/KeyboardSession.h"

#include "cli/Commands.h"
#include "common/Paths.h"
#include "common/UserNotice.h"
#include "profiles/ProfileList.h"

namespace velnor7 {

// The transport is closed whether or not OpenKeyboard ever succeeded.
KeyboardSession::~KeyboardSession() { channel_.Transport().Close(); }

std::string KeyboardSession::Folder() { return UserDataDirectory("keyboard"); }

std::string KeyboardSession::DefaultProfile() { return DefaultDataDirectory() + "keyboard.Json"; }

std::optional<std::string> KeyboardSession::Open() {
    if (auto failure = OpenKeyboard()) return failure;
    if (auto failure = LoadProfile()) return failure;
    // A keyboard an earlier write left behind its profile takes all of it before anything else.
    if (const std::optional<std::string> behind = configurator_->OutOfStep()) {
        if (auto failure = WriteWholeProfile()) return "the keyboard differs from its profile and could not be written again: " + *failure;
        UserNotice("the keyboard differed from its profile (" + *behind + "); it has been written again", NoticeKind::Success);
    }
    return std::nullopt;
}

std::optional<std::string> KeyboardSession::OpenKeyboard() {
    // Cleared first, so InUse reports only on this attempt, including when no keyboard is found.
    inUse_ = false;
    const std::optional<std::string> path = FindKeyboardCommandPath();
    if (!path) return "no keyboard found";
    std::lock_guard lock(channel_.TransportLock());
    // As its one owner: a keyboard another program drives (the window, say) is left alone.
    if (channel_.Transport().Open(*path, true, true, true, true) != 1) {
        const CHidDevice& transport = channel_.Transport();
        // Being held by another program is told apart from other failures, because callers then
        // leave every file untouched.
        inUse_ = transport.OpenError() == HidOpenError::InUse;
        if (inUse_) return "the keyboard is " + transport.OpenFailure() + "; nothing was done";
        return *path + ": cannot open the keyboard: " + transport.OpenFailure();
    }
    channel_.SetOpen(true);
    return std::nullopt;
}

std::optional<std::string> KeyboardSession::LoadProfile() {
    profile_.SetDefaultPath(DefaultProfile());
    // What is wrong with the files has been said above; without a profile nothing is done.
    if (!profile_.SetProfileFile(Folder(), CProfileList(Folder(), DefaultProfile()).CurrentUuid())) {
        return "the keyboard's profile list cannot be used; nothing was done";
    }
    profile_.Load(profile_.GetPath());
    // Replaced on every load, so a second LoadProfile after the files change gives a configurator
    // over the newly selected profile.
    configurator_ = std::make_unique<CKeyboardConfigurator>(channel_, profile_, Folder());
    return std::nullopt;
}

std::optional<std::string> KeyboardSession::SaveProfile() {
    // Save returns 0 on success; any other value is a failure.
    if (profile_.Save() == 0) return std::nullopt;
    return "the profile " + profile_.GetPath() + " cannot be written; nothing was sent to the keyboard";
}

std::optional<std::string> KeyboardSession::WriteSelectedProfile() {
    if (const auto failure = LoadProfile()) return "the keyboard was not written: " + *failure;
    if (const auto failure = WriteWholeProfile()) {
        return "the keyboard was not written whole (" + *failure + "); it is written again the next time it is used";
    }
    return std::nullopt;
}

std::optional<std::string> KeyboardSession::WriteWholeProfile() {
    const WholeProfileWrite whole = configurator_->WriteWholeProfile();
    if (whole.result.Ok()) return std::nullopt;
    return whole.Summary();
}

}  // namespace velnor7
