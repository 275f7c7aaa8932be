// Deleting a macro changes the macro list and the keys of every profile that play it or a later
// macro: one change over several files, which a crash must not cut in two. It is carried out under
// a journal written before anything else: the next program to use the folder finishes a deletion
// whose list was written, and drops one whose list was not (then no file had changed).
#pragma once

#include "macros/MacroLibrary.h"
#include "profiles/ProfileManager.h"
#include "profiles/ProfileRecords.h"

#include <string>
#include <vector>

namespace velnor7 {

inline constexpr const char* kMacroDeletionJournal = "MacroDeletion.journal";

// Every profile of a kind's list shares the kind's macro list.
struct ProfileMacroKeys {
    ProfileEntry profile;
    size_t keys = 0;  // keys of the profile that play the macro
};
// The profiles of the list in `folder` with keys that play macro `macro`, in list order.
std::vector<ProfileMacroKeys> ProfilesPlayingMacro(const std::string& folder, const std::string& defaultProfile,
                                                   int macro);

struct MacroDeletion {
    MacroStatus status = MacroStatus::Ok;  // of the list; nothing else is changed unless Ok
    std::vector<std::string> changed;      // names of the profiles whose keys moved
    std::vector<std::string> failures;     // for a person: the profiles that could not follow, and why
};

// Deletes macro `index` of `library`, whose folder holds the profile list and files too. Every
// profile's keys follow (ForgetDeletedMacro) in its file; for the profile at `heldPath`, which a
// page holds in memory, `heldKeys` are what it starts from and follow too, for the page to store.
MacroDeletion DeleteMacroWithItsKeys(MacroLibrary& library, size_t index, const std::string& defaultProfile,
                                     const std::string& heldPath = {}, std::vector<KeyListEntry>* heldKeys = nullptr);

// Finishes or drops a deletion in `folder` that the program did not live to complete; tells the
// user when one was finished. True when there was one.
bool FinishInterruptedMacroDeletion(const std::string& folder, const std::string& defaultProfile);

}  // namespace velnor7
