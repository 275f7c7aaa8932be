/*
 * Runs the macros verb. Macros strips --force, checks the word count of each sub-verb, loads the
 * macro list from the keyboard folder and hands it to one handler. RunMacros prints the handler's
 * VerbOutcome as text or JSON. Handlers find macros by name and turn MacroStatus values into
 * sentences. Delete opens the keyboard before it changes any file, so a keyboard another program
 * holds stops it. It writes the current profile only when some profile's keys were renumbered.
 * Write opens a full KeyboardSession and sends the macro memory.
 */
#include "cli/MacroCommands.h"

#include "cli/KeyboardSession.h"
#include "cli/VerbOutcome.h"
#include "common/DisplayNames.h"
#include "common/Paths.h"
#include "keyboard/KeyCodeTable.h"
#include "keyboard/MacroDeletion.h"
#include "macros/MacroLibrary.h"
#include "profiles/ProfileList.h"

#include <json/value.h>

#include <optional>
#include <sstream>

namespace velnor7 {

namespace {

const char* const kUsage =
    "macros takes list, show NAME, add NAME, rename OLD NEW, delete NAME [--force], import FILE, export NAME FILE "
    "or write";

// Every MacroStatus has its own sentence; the trailing return covers a value outside the
// enumeration.
std::string StatusText(MacroStatus status) {
    switch (status) {
    case MacroStatus::Ok: return "done";
    case MacroStatus::NoDataFolder: return "there is no macro folder";
    // The count in the sentence is taken from kMaxMacros, so it follows that constant.
    case MacroStatus::LimitReached: return "the list holds " + std::to_string(kMaxMacros) + " macros already";
    case MacroStatus::NoSelection: return "there is no such macro";
    case MacroStatus::EmptyName: return "a macro needs a name";
    case MacroStatus::NameInUse: return "another macro has this name";
    case MacroStatus::NoGuid: return "the macro has no identifier, so it has no file";
    case MacroStatus::UnsafeGuid: return "the macro's identifier could name a file outside the macro folder";
    case MacroStatus::NoMacroFile: return "the macro was never saved";
    case MacroStatus::ReadFailed: return "the file cannot be read";
    case MacroStatus::NotAMacro: return "the file is not a macro file";
    case MacroStatus::WriteFailed: return "a file could not be written";
    case MacroStatus::ListUnusable: return "the macro list file cannot be used; it was left as it is";
    }
    return "unknown";
}

// The macro of that name (letter case ignored).
std::optional<size_t> Named(const MacroLibrary& library, const std::string& name) {
    // The first matching entry in list order is returned.
    for (size_t i = 0; i < library.Macros().size(); ++i) {
        if (MacroLibrary::SameMacroName(library.Macros()[i].name, name)) return i;
    }
    return std::nullopt;
}

// Drops a leading keyboard_key_ from a name id, so keyboard_key_A becomes A. An id without that
// prefix, even one shorter than it, comes back unchanged.
std::string ShortName(std::string_view id) {
    constexpr std::string_view prefix = "keyboard_key_";
    return std::string(id.substr(0, prefix.size()) == prefix ? id.substr(prefix.size()) : id);
}

// What an event does, as the editor shows it.
std::string EventText(const MacroEvent& event) {
    // Any action other than kMacroActionDown reads as up, or for moves as right or down.
    const bool down = event.action == kMacroActionDown;
    switch (event.type) {
    case kMacroKey:
        // A key event's code is looked up as a usage; a code with no table row is shown by its
        // number.
        if (const auto row = RowForKeyUsage(static_cast<uint8_t>(event.button))) {
            return ShortName(KeyCodeTable[*row].nameId) + (down ? " down" : " up");
        }
        return "key " + std::to_string(event.button) + (down ? " down" : " up");
    case kMacroModifierKey:
        // Modifier events are matched against the p1 code of only the first kModifierRowCount rows
        // of the table.
        for (size_t row = 0; row < kModifierRowCount; ++row) {
            if (KeyCodeTable[row].code.p1 == event.button) return ShortName(KeyCodeTable[row].nameId) + (down ? " down" : " up");
        }
        return "modifier " + std::to_string(event.button) + (down ? " down" : " up");
    case kMacroMouseButton: {
        // Each listed value names one button; any other value, 0x03 for example, is shown only as
        // mouse button.
        const char* name = event.button == 0x01   ? "left button"
                           : event.button == 0x02 ? "right button"
                           : event.button == 0x04 ? "middle button"
                           : event.button == 0x10 ? "forward button"
                           : event.button == 0x08 ? "back button"
                                                  : "mouse button";
        return std::string(name) + (down ? " down" : " up");
    }
    // For moves the action gives the direction and button holds the number printed after it: down
    // means left or up, any other action right or down.
    case kMacroHorizontalMove: return std::string("move ") + (down ? "left " : "right ") + std::to_string(event.button);
    case kMacroVerticalMove: return std::string("move ") + (down ? "up " : "down ") + std::to_string(event.button);
    // Types with no case here are shown by their number.
    default: return "event of type " + std::to_string(event.type);
    }
}

VerbOutcome List(const MacroLibrary& library) {
    std::ostringstream text;
    Json::Value details(Json::objectValue);
    details["macros"] = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < library.Macros().size(); ++i) {
        const MacroListEntry& entry = library.Macros()[i];
        // Each macro's file is read only to count its events; the load status is not checked, so
        // the count is the size of whatever events came back.
        const LoadedMacroEvents events = library.LoadMacroEvents(i);
        // Numbers start at 0, the same indexes Add and Import report.
        text << i << "  " << entry.name << "  " << events.events.size() << " events  " << entry.guid << "\n";
        Json::Value item;
        item["number"] = static_cast<Json::UInt64>(i);
        item["name"] = entry.name;
        item["events"] = static_cast<Json::UInt64>(events.events.size());
        item["guid"] = entry.guid;
        details["macros"].append(item);
    }
    if (library.Macros().empty()) text << "no macros\n";
    return VerbOutcome::Done(text.str(), details);
}

VerbOutcome Show(const MacroLibrary& library, const std::string& name) {
    const std::optional<size_t> index = Named(library, name);
    if (!index) return VerbOutcome::Failed("there is no macro named '" + name + "'");
    const LoadedMacroEvents loaded = library.LoadMacroEvents(*index);
    // A macro that is listed but whose events cannot be loaded is reported with its status
    // sentence.
    if (loaded.status != MacroStatus::Ok) return VerbOutcome::Failed(name + ": " + StatusText(loaded.status));
    std::ostringstream text;
    Json::Value details(Json::objectValue);
    details["events"] = Json::Value(Json::arrayValue);
    for (const MacroEvent& event : loaded.events) {
        text << EventText(event) << "  " << event.delayMs << " ms\n";
        details["events"].append(MacroEventToJson(event));
    }
    if (loaded.events.empty()) text << "no events\n";
    return VerbOutcome::Done(text.str(), details);
}

VerbOutcome Add(MacroLibrary& library, const std::string& name) {
    // Checked here, so an empty or multi-line name never reaches the library.
    if (name.empty() || !IsOneLineName(name)) return VerbOutcome::BadArguments("a macro needs a name, on one line");
    const AddedMacro added = library.AddMacro(name);
    // A clash gets its own message naming the name; other statuses use the general sentence.
    if (added.status == MacroStatus::NameInUse) return VerbOutcome::Failed("another macro is named '" + name + "'");
    if (added.status != MacroStatus::Ok) return VerbOutcome::Failed("no macro was added: " + StatusText(added.status));
    return VerbOutcome::Done("macro " + std::to_string(added.index) + " added: " + name + "\n");
}

VerbOutcome Rename(MacroLibrary& library, const std::string& from, const std::string& to) {
    const std::optional<size_t> index = Named(library, from);
    // The old name is looked up before the new one is checked, so an unknown macro is reported
    // even when the new name is bad too.
    if (!index) return VerbOutcome::Failed("there is no macro named '" + from + "'");
    if (to.empty() || !IsOneLineName(to)) return VerbOutcome::BadArguments("a macro needs a name, on one line");
    const MacroStatus renamed = library.RenameMacro(*index, to);
    if (renamed != MacroStatus::Ok) return VerbOutcome::Failed("not renamed: " + StatusText(renamed));
    return VerbOutcome::Done("macro " + std::to_string(*index) + " renamed to " + to + "\n");
}

// "2 key(s) of "Gaming", 1 of "Office"".
std::string KeysOfProfiles(const std::vector<ProfileMacroKeys>& playing) {
    std::string text;
    for (const ProfileMacroKeys& profile : playing) {
        // The first entry spells out key(s) of; each later one shortens it to of.
        text += text.empty() ? std::to_string(profile.keys) + " key(s) of \"" : ", " + std::to_string(profile.keys) + " of \"";
        text += profile.profile.name + "\"";
    }
    return text;
}

// The keys of every profile follow the list; an attached keyboard takes the current profile's.
VerbOutcome Delete(MacroLibrary& library, const std::string& name, bool force) {
    const std::optional<size_t> index = Named(library, name);
    if (!index) return VerbOutcome::Failed("there is no macro named '" + name + "'");
    // ProfilesPlayingMacro takes the macro's list index as an int.
    const int macro = static_cast<int>(*index);
    const std::string own = library.Macros()[*index].name;
    const std::string folder = KeyboardSession::Folder();
    const std::string defaultProfile = KeyboardSession::DefaultProfile();
    // Every profile in the list whose keys play this macro, each with its count of such keys.
    const std::vector<ProfileMacroKeys> playing = ProfilesPlayingMacro(folder, defaultProfile, macro);
    // Without --force nothing is changed while any key still plays the macro.
    if (!playing.empty() && !force) {
        return VerbOutcome::Failed(KeysOfProfiles(playing) + " play '" + own +
                                   "'; --force deletes it and gives them their default function");
    }
    // The keyboard's macro numbers move with the list: one that another program drives is left
    // alone, and so is every file.
    KeyboardSession keyboard;
    // The reason is kept: below it decides whether the keyboard can be written. When InUse holds,
    // a reason is always set, since OpenKeyboard returns one on every failure.
    const std::optional<std::string> unavailable = keyboard.OpenKeyboard();
    if (keyboard.InUse()) return VerbOutcome::Failed(*unavailable);

    // The macro leaves the list and the profiles' keys are moved to follow the new numbering.
    // changed names the profiles rewritten, failures what could not be updated.
    const MacroDeletion deleted = DeleteMacroWithItsKeys(library, *index, defaultProfile);
    if (deleted.status != MacroStatus::Ok) return VerbOutcome::Failed("not deleted: " + StatusText(deleted.status));
    std::string text = "macro '" + own + "' deleted\n";
    for (const std::string& profile : deleted.changed) text += "the keys of profile \"" + profile + "\" follow the macro list\n";
    if (!deleted.failures.empty()) {
        std::string failures;
        for (const std::string& failure : deleted.failures) failures += (failures.empty() ? "" : "; ") + failure;
        // The macro is already gone, so the outcome is a failure that still says what was deleted
        // and changed.
        return VerbOutcome::Failed(text + failures + ": its keys still name the old macro numbers");
    }
    // When no profile's keys changed, the keyboard is not written at all.
    if (deleted.changed.empty()) return VerbOutcome::Done(text);
    // With no keyboard, or one that failed to open for a reason other than being held, the files
    // change and the keyboard catches up on its next write or switch.
    if (unavailable) return VerbOutcome::Done(text + "the keyboard was not written (" + *unavailable + "); the next write or switch sends it\n");
    // The whole selected profile is reloaded from the changed files and written, key map included,
    // not just the macros.
    if (const auto failure = keyboard.WriteSelectedProfile()) return VerbOutcome::Failed(text + *failure);
    return VerbOutcome::Done(text + "macros and key map written to the keyboard\n");
}

VerbOutcome Import(MacroLibrary& library, const std::string& file) {
    const AddedMacro added = library.ImportMacro(file);
    if (added.status == MacroStatus::NotAMacro) {
        return VerbOutcome::Failed(file + ": " + added.problem + "; nothing was imported");
    }
    if (added.status != MacroStatus::Ok) return VerbOutcome::Failed(file + ": " + StatusText(added.status));
    return VerbOutcome::Done("macro " + std::to_string(added.index) + " imported: " + added.name + "\n");
}

VerbOutcome Export(const MacroLibrary& library, const std::string& name, const std::string& file) {
    const std::optional<size_t> index = Named(library, name);
    if (!index) return VerbOutcome::Failed("there is no macro named '" + name + "'");
    const MacroStatus exported = library.ExportMacro(*index, file);
    if (exported != MacroStatus::Ok) return VerbOutcome::Failed("not exported: " + StatusText(exported));
    return VerbOutcome::Done("macro '" + name + "' exported to " + file + "\n");
}

VerbOutcome Write() {
    KeyboardSession keyboard;
    // Open may already have written the whole profile when the keyboard was out of step, before
    // the macros are written here.
    if (const auto failure = keyboard.Open()) return VerbOutcome::Failed(*failure);
    const MacroWrite write = keyboard.Configurator().WriteMacros();
    if (!write.result.Ok()) return VerbOutcome::Failed(write.result.reason);
    Json::Value details;
    details["macros"] = static_cast<Json::UInt64>(write.macros);
    // An empty macro list is reported as done, with 0 in the details.
    if (write.macros == 0) return VerbOutcome::Done("the keyboard's macro list is empty: nothing to write\n", details);
    return VerbOutcome::Done("macro memory written (" + std::to_string(write.macros) + " macros)\n", details);
}

VerbOutcome Macros(std::vector<std::string> args) {
    bool force = false;
    // Every --force is removed wherever it stands and sets force; the assignment runs only when
    // the word matches. Verbs other than delete accept it and ignore it.
    std::erase_if(args, [&](const std::string& word) { return word == "--force" && (force = true); });
    if (args.empty()) return VerbOutcome::BadArguments(kUsage);
    const std::string& verb = args[0];
    // write needs no macro list from this command, so it is handled before the list is loaded.
    if (verb == "write" && args.size() == 1) return Write();
    MacroLibrary library(KeyboardSession::Folder());
    library.LoadList();
    if (verb == "list" && args.size() == 1) return List(library);
    if (verb == "show" && args.size() == 2) return Show(library, args[1]);
    if (verb == "add" && args.size() == 2) return Add(library, args[1]);
    if (verb == "rename" && args.size() == 3) return Rename(library, args[1], args[2]);
    if (verb == "delete" && args.size() == 2) return Delete(library, args[1], force);
    if (verb == "import" && args.size() == 2) return Import(library, args[1]);
    if (verb == "export" && args.size() == 3) return Export(library, args[1], args[2]);
    // A known verb with the wrong number of words also gets the usage text.
    return VerbOutcome::BadArguments(kUsage);
}

}  // namespace

// options.json chooses between text and JSON output of the outcome.
int RunMacros(const CliOptions& options, std::ostream& out, std::ostream& err) {
    return PrintOutcome(options.json, Macros(options.arguments), out, err);
}

}  // namespace velnor7
