/*
 * Runs the profile verb over a CProfileManager for the keyboard's profile folder. Profile checks
 * the word count of each sub-verb, finds a profile by name or by its 1-based number, and returns a
 * VerbOutcome that RunProfile prints as text or JSON. Select, reset and deleting the selected
 * profile change what the keyboard should hold. They open the keyboard through KeyboardToWrite
 * before any file changes and stop if another program holds it. Rewritten then writes the keyboard
 * whole. The other verbs change only files and report through Changed.
 */
#include "cli/ProfileCommands.h"

#include "cli/KeyboardSession.h"
#include "cli/VerbOutcome.h"
#include "profiles/ProfileManager.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace velnor7 {
namespace {

constexpr int kKeyboardType = 1;

const char* const kUsage =
    "profile takes list, select NAME|INDEX, add, copy, rename NEW, delete NAME|INDEX, reset, import FILE or export FILE";

// A fresh manager on each call, over the same folder and default profile KeyboardSession uses.
CProfileManager Manager() {
    return CProfileManager(KeyboardSession::Folder(), KeyboardSession::DefaultProfile(), kKeyboardType);
}

// A profile named by its name (letter case ignored) or by its number in "profile list".
std::optional<size_t> ProfileNamed(CProfileManager& manager, const std::string& word) {
    // A name is tried before a number, so a profile named 3 is found by its name, not as the third
    // profile.
    if (const int byName = manager.IndexOfName(word); byName >= 0) return static_cast<size_t>(byName);
    size_t number = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    // The whole word must be a decimal number from 1 to the profile count: with three profiles, 0,
    // 4, 2x or +2 all fail, and 2 gives index 1.
    if (error != std::errc() || end != word.data() + word.size() || number == 0 || number > manager.Profiles().size()) {
        return std::nullopt;
    }
    return number - 1;
}

Json::Value ProfileJson(const ProfileEntry& profile, size_t index, bool selected) {
    Json::Value item;
    // The index is 1-based, the same number the list shows and select and delete accept.
    item["index"] = static_cast<Json::UInt64>(index + 1);
    item["name"] = profile.name;
    item["uuid"] = profile.uuid;
    item["selected"] = selected;
    return item;
}

VerbOutcome List(CProfileManager& manager) {
    const std::vector<ProfileEntry> profiles = manager.Profiles();
    // An empty list is how the manager shows an unusable list file.
    if (profiles.empty()) return VerbOutcome::Failed("the keyboard's profile list cannot be used");
    const int selected = manager.SelectedIndex();
    VerbOutcome outcome;
    outcome.json = Json::Value(Json::arrayValue);
    std::ostringstream text;
    for (size_t i = 0; i < profiles.size(); ++i) {
        // SelectedIndex is compared as an int, so a negative value marks no profile.
        const bool isSelected = static_cast<int>(i) == selected;
        outcome.json.append(ProfileJson(profiles[i], i, isSelected));
        // The selected profile is marked with a star; others are indented to line up.
        text << (isSelected ? "* " : "  ") << i + 1 << "  " << profiles[i].name << "  " << profiles[i].uuid << '\n';
    }
    outcome.text = text.str();
    return outcome;
}

// The keyboard for a verb that ends in writing it, opened before any file changes: a keyboard
// another program drives leaves everything as it was. Without a keyboard only the files change.
struct KeyboardToWrite {
    // Declared before unavailable, so it is already built when the constructor's initializer calls
    // OpenKeyboard on it.
    KeyboardSession session;
    std::optional<std::string> unavailable;  // why the keyboard cannot be written

    KeyboardToWrite() : unavailable(session.OpenKeyboard()) {}
    // True only when the open failed because another program holds the keyboard; then unavailable
    // always holds the reason.
    bool HeldByAnother() const { return session.InUse(); }
};

// What the keyboard is sent after its profile changed: everything, as the window's switch does.
VerbOutcome Rewritten(KeyboardToWrite& keyboard, const ProfileResult& changed, const std::string& done) {
    // The details are returned only when the keyboard was written; failures carry text alone.
    Json::Value details = ProfileJson(changed.profile, changed.index, true);
    // The files have already changed; done says what changed and the failure says why the keyboard
    // did not follow.
    if (keyboard.unavailable) return VerbOutcome::Failed(done + "; the keyboard was not written: " + *keyboard.unavailable);
    if (const auto failure = keyboard.session.WriteSelectedProfile()) return VerbOutcome::Failed(done + "; " + *failure);
    details["keyboardWritten"] = true;
    return VerbOutcome::Done(done + "; the keyboard was written\n", details);
}

VerbOutcome Changed(const ProfileResult& result, const std::string& done) {
    // A name no profile can have is a wrong call: nothing was changed.
    if (result.status == ProfileStatus::EmptyName || result.status == ProfileStatus::UnlistableName) {
        return VerbOutcome::BadArguments(result.reason);
    }
    if (!result.Ok()) return VerbOutcome::Failed(result.reason);
    // File-only changes report selected as false in their details.
    return VerbOutcome::Done(done + "\n", ProfileJson(result.profile, result.index, false));
}

VerbOutcome Profile(const std::vector<std::string>& args) {
    if (args.empty()) return VerbOutcome::BadArguments(kUsage);
    const std::string& verb = args[0];
    const bool oneArgument = args.size() == 2;
    CProfileManager manager = Manager();
    if (verb == "list" && args.size() == 1) return List(manager);
    // Every verb but list needs a usable list; list reports the same failure on its own.
    if (manager.Profiles().empty()) return VerbOutcome::Failed("the keyboard's profile list cannot be used");
    // A negative selected index is taken as 0, so copy, reset, rename and export then act on the
    // first profile.
    const size_t selected = static_cast<size_t>(std::max(manager.SelectedIndex(), 0));

    if ((verb == "select" || verb == "delete") && oneArgument) {
        const std::optional<size_t> index = ProfileNamed(manager, args[1]);
        if (!index) return VerbOutcome::BadArguments("no profile is named or numbered " + args[1]);
        if (verb == "select") {
            KeyboardToWrite keyboard;
            // Checked before Select, so a keyboard another program holds leaves the selection
            // unchanged.
            if (keyboard.HeldByAnother()) return VerbOutcome::Failed(*keyboard.unavailable);
            const ProfileResult chosen = manager.Select(*index);
            if (!chosen.Ok()) return VerbOutcome::Failed(chosen.reason);
            return Rewritten(keyboard, chosen, "profile \"" + chosen.profile.name + "\" selected");
        }
        const std::string name = manager.Profiles()[*index].name;
        // Deleting a profile other than the selected one does not touch what the keyboard holds,
        // so the keyboard is not opened.
        if (*index != selected) {
            const ProfileResult deleted = manager.Delete(*index);
            if (!deleted.Ok()) return VerbOutcome::Failed(deleted.reason);
            return VerbOutcome::Done("profile \"" + name + "\" deleted\n", ProfileJson(deleted.profile, deleted.index, true));
        }
        // The keyboard has the deleted profile: it takes the one selected next.
        KeyboardToWrite keyboard;
        if (keyboard.HeldByAnother()) return VerbOutcome::Failed(*keyboard.unavailable);
        // The manager selects another profile, which deleted.profile names and Rewritten sends to
        // the keyboard.
        const ProfileResult deleted = manager.Delete(*index);
        if (!deleted.Ok()) return VerbOutcome::Failed(deleted.reason);
        return Rewritten(keyboard, deleted, "profile \"" + name + "\" deleted, \"" + deleted.profile.name + "\" selected");
    }
    if (args.size() == 1) {
        if (verb == "add") {
            // The new profile's name comes from the manager, not from the command line.
            const ProfileResult added = manager.Add();
            return Changed(added, "profile \"" + added.profile.name + "\" added; it is the one the program starts with next");
        }
        if (verb == "copy") {
            // Copies the selected profile; the copy's name comes from the manager.
            const ProfileResult copied = manager.Copy(selected);
            return Changed(copied, "profile \"" + copied.profile.name + "\" added");
        }
        if (verb == "reset") {
            KeyboardToWrite keyboard;
            if (keyboard.HeldByAnother()) return VerbOutcome::Failed(*keyboard.unavailable);
            // Acts on the selected profile, which is the keyboard's, so the keyboard is rewritten
            // with the defaults.
            const ProfileResult reset = manager.Reset(selected);
            if (!reset.Ok()) return VerbOutcome::Failed(reset.reason);
            return Rewritten(keyboard, reset, "profile \"" + reset.profile.name + "\" reset to the defaults (the old file is kept beside it)");
        }
    }
    if (oneArgument) {
        if (verb == "rename") {
            // Renames the selected profile; Changed turns an empty or unlistable name into a usage
            // error.
            const ProfileResult renamed = manager.Rename(selected, args[1]);
            return Changed(renamed, "profile renamed \"" + args[1] + "\"");
        }
        if (verb == "import") {
            const ProfileResult imported = manager.Import(args[1]);
            return Changed(imported, "profile \"" + imported.profile.name + "\" imported");
        }
        if (verb == "export") {
            // A file the user has is never replaced from the command line.
            const ProfileResult exported = manager.Export(selected, args[1], false);
            return Changed(exported, "profile \"" + exported.profile.name + "\" exported to " + args[1]);
        }
    }
    // A known verb with the wrong number of words also gets the usage text.
    return VerbOutcome::BadArguments(kUsage);
}

}  // namespace

// options.json chooses between text and JSON output of the outcome.
int RunProfile(const CliOptions& options, std::ostream& out, std::ostream& err) {
    return PrintOutcome(options.json, Profile(options.arguments), out, err);
}

}  // namespace velnor7
