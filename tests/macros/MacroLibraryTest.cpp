/*
 * Tests MacroLibrary, which keeps a device folder's macro list in a list file and each macro's
 * events in a .mac file named by its guid. It also tests ReadAllMacroEvents, which reads the
 * events of every listed macro in list order. Each test gets a fresh folder named after the
 * process id and the test name, and TearDown removes it again. The tests drive the library through
 * adding, renaming, deleting, saving, loading, importing and exporting, then compare the library's
 * list with the file on disk. The cases cover naming, the fifty-macro limit, damaged and
 * non-regular files, guids leading out of the folder, and failed writes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/JsonFile.h"
#include "common/UserNotice.h"
#include "macros/MacroFiles.h"
#include "macros/MacroLibrary.h"
#include "support/SpecialFiles.h"

namespace velnor7 {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::EntriesContaining;
using testing::FileSizeLimit;
using testing::MakeFifo;

class MacroLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel test processes and different tests from
        // sharing a folder, and any leftover from an earlier run is removed first.
        root_ = fs::temp_directory_path() / ("velnor7_macros_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        folder_ = root_ / "keyboard";
        // The library works in the keyboard subfolder, so root_ can hold files outside it, such as
        // import sources and export targets.
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Binary mode keeps the bytes exactly as given, so byte-for-byte comparisons and embedded NUL
    // bytes hold.
    static void WriteRaw(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    static std::string ReadRaw(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    fs::path ListFile() const { return folder_ / kMacroListFileName; }
    fs::path MacroFile(const std::string& guid) const { return folder_ / (guid + ".mac"); }
    // Parses the list file on disk apart from the library object, so a test can compare what was
    // written with what the library reports.
    std::vector<MacroListEntry> ListOnDisk() const { return MacroListFromDocument(LoadJsonFile(ListFile().string())); }

    fs::path root_;
    fs::path folder_;
};

TEST_F(MacroLibraryTest, NewNamesTakeTheSmallestNumberFreeIgnoringLetterCase) {
    // Names compare without regard to letter case, so MACRO_2 takes number 2 and the smallest free
    // number is 3.
    WriteRaw(ListFile(), R"({"MacroInfo": [{"MacroName": "macro_1", "Guid": "a"}, {"MacroName": "MACRO_2", "Guid": "b"}]})");
    MacroLibrary library(folder_);
    library.LoadList();
    const AddedMacro added = library.AddMacro();
    ASSERT_EQ(added.status, MacroStatus::Ok);
    EXPECT_EQ(added.name, "macro_3");
    // The returned index is the new entry's position at the end of the list.
    EXPECT_EQ(added.index, 2u);

    // Gaps are refilled, and names the user typed count as taken.
    ASSERT_EQ(library.RenameMacro(0, "Macro_1x"), MacroStatus::Ok);
    EXPECT_EQ(library.AddMacro().name, "macro_1");
    // The list is now MaCrO_4, MACRO_2, macro_3, macro_1, so numbers 1 to 4 are taken and the next
    // add gets macro_5.
    ASSERT_EQ(library.RenameMacro(0, "MaCrO_4"), MacroStatus::Ok);
    EXPECT_EQ(library.AddMacro().name, "macro_5");

    // Ids of macros added within one millisecond still differ, and the file on disk matches.
    const std::vector<MacroListEntry> onDisk = ListOnDisk();
    EXPECT_EQ(onDisk, library.Macros());
    ASSERT_EQ(onDisk.size(), 5u);
    // Five adds run in quick succession, and every pair of guids must still differ.
    for (size_t i = 0; i < onDisk.size(); ++i)
        for (size_t j = i + 1; j < onDisk.size(); ++j) EXPECT_NE(onDisk[i].guid, onDisk[j].guid);
}

TEST_F(MacroLibraryTest, RenameRefusesEmptyAndTakenNamesTheMacrosOwnIncluded) {
    MacroLibrary library(folder_);
    library.AddMacro();
    library.AddMacro();
    // Any name the list already holds is refused, compared without letter case, even when the
    // macro being renamed is the one holding it.
    EXPECT_EQ(library.RenameMacro(0, ""), MacroStatus::EmptyName);
    EXPECT_EQ(library.RenameMacro(0, "macro_1"), MacroStatus::NameInUse);
    EXPECT_EQ(library.RenameMacro(0, "MACRO_2"), MacroStatus::NameInUse);
    // Index 2 is past the two entries, so the rename reports NoSelection.
    EXPECT_EQ(library.RenameMacro(2, "fresh"), MacroStatus::NoSelection);
    // A name outside ASCII is stored and read back unchanged.
    ASSERT_EQ(library.RenameMacro(1, "Überschlag 连发"), MacroStatus::Ok);
    EXPECT_EQ(ListOnDisk()[1].name, "Überschlag 连发");
    EXPECT_EQ(ListOnDisk()[0].name, "macro_1");
}

TEST_F(MacroLibraryTest, DeletingTheSecondOfThreeMovesTheThirdDownAndRemovesOnlyItsFile) {
    MacroLibrary library(folder_);
    for (int i = 0; i < 3; ++i) {
        const AddedMacro added = library.AddMacro();
        ASSERT_EQ(added.status, MacroStatus::Ok);
        // Each macro gets one key event with button 4, 5 or 6, so the remaining macros can be told
        // apart after the delete.
        ASSERT_EQ(library.SaveMacroEvents(added.index, {{kMacroKey, "down", 4 + i, 10}}), MacroStatus::Ok);
    }
    const std::vector<MacroListEntry> before = library.Macros();
    ASSERT_EQ(library.DeleteMacro(1), MacroStatus::Ok);

    EXPECT_EQ(ListOnDisk(), (std::vector<MacroListEntry>{before[0], before[2]}));
    EXPECT_EQ(library.Macros(), ListOnDisk());
    EXPECT_TRUE(fs::exists(MacroFile(before[0].guid)));
    EXPECT_FALSE(fs::exists(MacroFile(before[1].guid)));
    EXPECT_TRUE(fs::exists(MacroFile(before[2].guid)));
    // The third macro now sits at index 1, and both the library and ReadAllMacroEvents still read
    // its button 6.
    EXPECT_EQ(library.LoadMacroEvents(1).events, (std::vector<MacroEvent>{{kMacroKey, "down", 6, 10}}));
    EXPECT_EQ(ReadAllMacroEvents(folder_).at(1).at(0).button, 6);
    // Only two entries remain, so index 2 reports NoSelection.
    EXPECT_EQ(library.DeleteMacro(2), MacroStatus::NoSelection);
}

TEST_F(MacroLibraryTest, DeletingAnEntryKeepsAFileThatAnotherEntryStillNames) {
    // Two entries share one guid and therefore one file.
    WriteRaw(ListFile(), R"({"MacroInfo": [{"MacroName": "a", "Guid": "same"}, {"MacroName": "b", "Guid": "same"}]})");
    WriteRaw(MacroFile("same"), R"({"Events": []})");
    MacroLibrary library(folder_);
    // The file is kept while another entry still names it, and it is removed together with the
    // last entry that does.
    ASSERT_EQ(library.DeleteMacro(0), MacroStatus::Ok);
    EXPECT_TRUE(fs::exists(MacroFile("same")));
    ASSERT_EQ(library.DeleteMacro(0), MacroStatus::Ok);
    EXPECT_FALSE(fs::exists(MacroFile("same")));
}

TEST_F(MacroLibraryTest, SavedMacroFileHoldsNameGuidTextDelaysAndVersion) {
    MacroLibrary library(folder_);
    const AddedMacro added = library.AddMacro();
    // A file from the start, without events: no list entry is ever without its file.
    EXPECT_TRUE(fs::exists(MacroFile(library.Macros()[0].guid)));
    // A file with no events reads as an empty list, both through the library and through
    // ReadAllMacroEvents.
    EXPECT_TRUE(library.LoadMacroEvents(0).events.empty());
    EXPECT_TRUE(ReadAllMacroEvents(folder_).at(0).empty());

    const std::vector<MacroEvent> events{{kMacroModifierKey, "down", 0x02, 0}, {kMacroHorizontalMove, "up", 30, 70}};
    ASSERT_EQ(library.SaveMacroEvents(added.index, events), MacroStatus::Ok);
    const Json::Value saved = LoadJsonFile(MacroFile(library.Macros()[0].guid).string());
    EXPECT_EQ(saved["MacroName"].asString(), "macro_1");
    EXPECT_EQ(saved["Guid"].asString(), library.Macros()[0].guid);
    EXPECT_EQ(saved["Version"].asInt(), 64);
    // Delays are saved as JSON text, so the file holds "70" rather than the number 70.
    EXPECT_EQ(saved["Events"][1]["Delay"], Json::Value("70"));
    EXPECT_EQ(library.LoadMacroEvents(0).events, events);
}

TEST_F(MacroLibraryTest, ImportedMacroIsListedUnderItsNewNameWithTheFileCopiedByteForByte) {
    const std::string original =
        "{\"MacroName\": \"Rapid\", \"Guid\": \"2019_01_01_00_00_00_000\", \"Version\": 64,\n"
        " \"Events\": [{\"Type\": 10, \"Action\": \"down\", \"Button\": 4, \"Delay\": \"20\"}]}";
    WriteRaw(root_ / "shared.mac", original);
    MacroLibrary library(folder_);
    library.AddMacro();

    const AddedMacro imported = library.ImportMacro(root_ / "shared.mac");
    ASSERT_EQ(imported.status, MacroStatus::Ok);
    // The import is named like a newly added macro, macro_2, not by the MacroName Rapid stored
    // inside the file.
    EXPECT_EQ(imported.name, "macro_2");
    EXPECT_EQ(ListOnDisk().at(1).name, "macro_2");
    // The entry gets a new guid instead of the one in the file, yet the file is copied unchanged,
    // so its inner name and guid still say Rapid and the old guid.
    EXPECT_NE(ListOnDisk().at(1).guid, "2019_01_01_00_00_00_000");
    EXPECT_EQ(ReadRaw(MacroFile(ListOnDisk().at(1).guid)), original);
    EXPECT_EQ(library.LoadMacroEvents(1).events.at(0).delayMs, 20);

    ASSERT_EQ(library.ExportMacro(1, root_ / "out.mac"), MacroStatus::Ok);
    // Export copies the macro's file byte for byte, so it matches the imported original.
    EXPECT_EQ(ReadRaw(root_ / "out.mac"), original);
    fs::remove(MacroFile(library.Macros()[0].guid));  // a macro whose file is gone
    // A missing macro file reports NoMacroFile, and no target file is created.
    EXPECT_EQ(library.ExportMacro(0, root_ / "never.mac"), MacroStatus::NoMacroFile);
    EXPECT_FALSE(fs::exists(root_ / "never.mac"));
}

TEST_F(MacroLibraryTest, FailedImportOrExportReportsItAndLeavesTheListAlone) {
    MacroLibrary library(folder_);
    EXPECT_EQ(library.ImportMacro(root_ / "missing.mac").status, MacroStatus::ReadFailed);
    // A directory given as the import source fails to read just like a missing file.
    EXPECT_EQ(library.ImportMacro(root_).status, MacroStatus::ReadFailed);  // a folder
    EXPECT_TRUE(library.Macros().empty());
    // A failed import does not create the list file at all.
    EXPECT_FALSE(fs::exists(ListFile()));

    library.AddMacro();
    library.SaveMacroEvents(0, {});
    // Exporting into a folder that does not exist reports WriteFailed.
    EXPECT_EQ(library.ExportMacro(0, root_ / "no_such_folder" / "out.mac"), MacroStatus::WriteFailed);
}

TEST_F(MacroLibraryTest, BrokenListAndMacroFilesReadAsEmptyAndTheListIsRebuilt) {
    // Truncated JSON, a non-object top level, a MacroInfo that is not an array, a bare string and
    // an empty file all read as an empty list.
    for (const std::string broken : {"{\"MacroInfo\": [", "[1,2,3]", "{\"MacroInfo\": 5}", "\"text\"", ""}) {
        WriteRaw(ListFile(), broken);
        MacroLibrary library(folder_);
        library.LoadList();
        EXPECT_TRUE(library.Macros().empty()) << broken;
        EXPECT_TRUE(ReadAllMacroEvents(folder_).empty()) << broken;
        // Adding still works on top of each broken list, and the list is replaced by a list of
        // one.
        ASSERT_EQ(library.AddMacro().status, MacroStatus::Ok) << broken;
        EXPECT_EQ(ListOnDisk().size(), 1u) << broken;
    }

    // Elements of the wrong shape keep their position, so later macros keep their numbers.
    WriteRaw(ListFile(), R"({"MacroInfo": [7, {"MacroName": 3, "Guid": ["x"]}, {"MacroName": "ok", "Guid": "g"}]})");
    WriteRaw(MacroFile("g"), R"({"Events": [{"Type": 1, "Action": "down", "Button": 1, "Delay": "5"}]})");
    MacroLibrary library(folder_);
    library.LoadList();
    ASSERT_EQ(library.Macros().size(), 3u);
    // The first two elements are kept as entries, so the good element stays at index 2.
    EXPECT_EQ(library.Macros()[2], (MacroListEntry{"ok", "g"}));
    // Entries 0 and 1 have no usable guid, so loading or saving them reports NoGuid. Renaming only
    // needs the list entry, so it succeeds.
    EXPECT_EQ(library.LoadMacroEvents(0).status, MacroStatus::NoGuid);
    EXPECT_EQ(library.SaveMacroEvents(1, {}), MacroStatus::NoGuid);
    ASSERT_EQ(library.RenameMacro(0, "named"), MacroStatus::Ok);
    EXPECT_EQ(ListOnDisk()[0].name, "named");

    // ReadAllMacroEvents gives one list per entry, with empty lists for the entries without a
    // guid, so positions stay aligned with the list.
    const std::vector<std::vector<MacroEvent>> device = ReadAllMacroEvents(folder_);
    ASSERT_EQ(device.size(), 3u);
    EXPECT_TRUE(device[0].empty());
    EXPECT_EQ(device[2].size(), 1u);

    // A truncated macro file reads as no events, yet the load still reports Ok.
    WriteRaw(MacroFile("g"), "{\"Events\": [{\"Type\": 1,");
    EXPECT_TRUE(library.LoadMacroEvents(2).events.empty());
    EXPECT_EQ(library.LoadMacroEvents(2).status, MacroStatus::Ok);

    // Nesting deeper than the JSON reader allows makes it throw rather than fail.
    const std::string deep = "{\"Events\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    WriteRaw(MacroFile("g"), deep);
    EXPECT_TRUE(library.LoadMacroEvents(2).events.empty());
    EXPECT_TRUE(ReadAllMacroEvents(folder_).at(2).empty());
    // The same deep nesting in the list file reads as an empty list, and adding afterwards still
    // works.
    WriteRaw(ListFile(), deep);
    library.LoadList();
    EXPECT_TRUE(library.Macros().empty());
    EXPECT_EQ(library.AddMacro().status, MacroStatus::Ok);
}

TEST_F(MacroLibraryTest, BrokenListIsKeptAsideBeforeTheFirstChangeReplacesIt) {
    // The s suffix keeps the embedded NUL bytes, which a std::string built from a plain literal
    // would cut at the first NUL.
    const std::string broken = "{\"MacroInfo\": [{\"MacroName\": \"Rapid\", \"Gu\0\0\0"s;
    // The two rounds use a truncated list with NUL bytes and a MacroInfo that is an object instead
    // of an array.
    for (const std::string& text : {broken, std::string(R"({"MacroInfo": {"MacroName": "Rapid"}})")}) {
        SCOPED_TRACE(text);
        // Copies kept by the previous round are removed, so each round finds exactly one copy of
        // its own.
        for (const std::string& old : EntriesContaining(folder_, ".broken-")) fs::remove(folder_ / old);
        WriteRaw(ListFile(), text);
        NoticeCapture notices;
        MacroLibrary library(folder_);
        library.LoadList();
        EXPECT_TRUE(library.Macros().empty());
        EXPECT_TRUE(EntriesContaining(folder_, ".broken-").empty()) << "reading alone changes nothing";
        // Loading a broken list gives no notice; the notice comes with the first change.
        EXPECT_TRUE(notices.Notices().empty());

        // The first change copies the broken list aside under a name containing
        // macro.config.broken- before writing the new list, and one notice names both paths.
        ASSERT_EQ(library.AddMacro().status, MacroStatus::Ok);
        const std::vector<std::string> copies = EntriesContaining(folder_, "macro.config.broken-");
        ASSERT_EQ(copies.size(), 1u);
        // The copy holds the broken bytes exactly, NUL bytes included.
        EXPECT_EQ(ReadRaw(folder_ / copies[0]), text);
        EXPECT_EQ(ListOnDisk().size(), 1u);
        ASSERT_EQ(notices.Notices().size(), 1u);
        EXPECT_TRUE(notices.Mentions("The macro list " + ListFile().string()));
        EXPECT_TRUE(notices.Mentions("kept as " + (folder_ / copies[0]).string()));

        // Once replaced, the list is an ordinary one again.
        ASSERT_EQ(library.AddMacro().status, MacroStatus::Ok);
        // A second change makes no second copy, because the list now parses.
        EXPECT_EQ(EntriesContaining(folder_, ".broken-").size(), 1u);
    }

    WriteRaw(ListFile(), broken);
    MacroLibrary library(folder_);
    // Counts the .mac entries before the add, so the failed add can be shown to leave none behind.
    const size_t macroFiles = EntriesContaining(folder_, ".mac").size();
    {
        const FileSizeLimit limit(16);  // no room for the copy, nor for the new macro's file
        // With no room to write the copy, the add fails and the broken list stays exactly as it
        // was.
        EXPECT_NE(library.AddMacro().status, MacroStatus::Ok);
    }
    EXPECT_EQ(ReadRaw(ListFile()), broken);
    EXPECT_EQ(EntriesContaining(folder_, ".mac").size(), macroFiles) << "the new macro's file is not left behind";
}

TEST_F(MacroLibraryTest, ListOrMacroFilesThatAreNotFilesAreNeverWrittenOver) {
    // A named pipe stands where the list file belongs. It reads as an empty list, and AddMacro
    // refuses with ListUnusable, leaving the pipe in place.
    ASSERT_TRUE(MakeFifo(ListFile()));
    {
        NoticeCapture notices;
        MacroLibrary library(folder_);
        library.LoadList();
        EXPECT_TRUE(library.Macros().empty());
        EXPECT_EQ(library.AddMacro().status, MacroStatus::ListUnusable);
        EXPECT_TRUE(fs::is_fifo(ListFile()));
        // Exactly one notice names the path and says it is a named pipe.
        EXPECT_EQ(notices.Notices().size(), 1u);
        EXPECT_TRUE(notices.Mentions(ListFile().string() + " is a named pipe (FIFO), not a file"));
    }
    fs::remove(ListFile());

    WriteRaw(ListFile(), R"({"MacroInfo": [{"MacroName": "a", "Guid": "fifo"},
                                           {"MacroName": "b", "Guid": "folder"}]})");
    // One macro file is a named pipe and the other is a directory, and both are named by list
    // entries.
    ASSERT_TRUE(MakeFifo(MacroFile("fifo")));
    fs::create_directory(MacroFile("folder"));
    NoticeCapture notices;
    MacroLibrary library(folder_);
    library.LoadList();
    for (size_t index : {0u, 1u}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(library.LoadMacroEvents(index).events.empty());
        // Saving over either one reports WriteFailed, and exporting reports NoMacroFile.
        EXPECT_EQ(library.SaveMacroEvents(index, {{kMacroKey, "down", 4, 10}}), MacroStatus::WriteFailed);
        EXPECT_EQ(library.ExportMacro(index, root_ / "out.mac"), MacroStatus::NoMacroFile);
    }
    // ReadAllMacroEvents still returns one list for each of the two entries.
    EXPECT_EQ(ReadAllMacroEvents(folder_).size(), 2u);
    // Importing from the named pipe reports ReadFailed, and the pipe and the directory both stay
    // in place.
    EXPECT_EQ(library.ImportMacro(MacroFile("fifo")).status, MacroStatus::ReadFailed);
    EXPECT_TRUE(fs::is_fifo(MacroFile("fifo")));
    EXPECT_TRUE(fs::is_directory(MacroFile("folder")));
    EXPECT_TRUE(notices.Mentions("The macro file " + MacroFile("fifo").string() + " is a named pipe"));
    EXPECT_TRUE(notices.Mentions("the macro was not saved"));
    // The refused saves leave no file with .tmp- in its name.
    EXPECT_TRUE(EntriesContaining(folder_, ".tmp-").empty());
}

TEST_F(MacroLibraryTest, GuidsThatLeaveTheFolderAreNeverUsedAsFileNames) {
    // The file lies in root_, one level above the macro folder.
    const fs::path victim = root_ / "victim.mac";
    WriteRaw(victim, R"({"Events": [{"Type": 10, "Action": "down", "Button": 4, "Delay": "1"}]})");
    // One guid climbs out of the folder with .., and the other is an absolute path to the same
    // file without its .mac extension.
    WriteRaw(ListFile(), R"({"MacroInfo": [{"MacroName": "evil", "Guid": "../victim"},
                                           {"MacroName": "abs", "Guid": ")" + (root_ / "victim").string() + R"("}]})");
    MacroLibrary library(folder_);
    library.LoadList();

    // Every operation that would open the file named by such a guid reports UnsafeGuid, and the
    // export target is not created.
    EXPECT_EQ(library.LoadMacroEvents(0).status, MacroStatus::UnsafeGuid);
    EXPECT_TRUE(library.LoadMacroEvents(0).events.empty());
    EXPECT_EQ(library.LoadMacroEvents(1).status, MacroStatus::UnsafeGuid);
    EXPECT_EQ(library.SaveMacroEvents(0, {}), MacroStatus::UnsafeGuid);
    EXPECT_EQ(library.ExportMacro(0, root_ / "copy.mac"), MacroStatus::UnsafeGuid);
    EXPECT_FALSE(fs::exists(root_ / "copy.mac"));
    // ReadAllMacroEvents gives an empty list for both entries instead of the outside file's event.
    const std::vector<std::vector<MacroEvent>> device = ReadAllMacroEvents(folder_);
    ASSERT_EQ(device.size(), 2u);
    EXPECT_TRUE(device[0].empty() && device[1].empty());

    // The entry can still be removed from the list; the outside file stays.
    ASSERT_EQ(library.DeleteMacro(0), MacroStatus::Ok);
    ASSERT_EQ(library.DeleteMacro(0), MacroStatus::Ok);
    EXPECT_TRUE(library.Macros().empty());
    EXPECT_TRUE(fs::exists(victim));
}

TEST_F(MacroLibraryTest, NoMoreThanFiftyMacrosNotEvenByImport) {
    WriteRaw(root_ / "import.mac", R"({"Events": []})");
    MacroLibrary library(folder_);
    for (size_t i = 0; i < kMaxMacros; ++i) ASSERT_EQ(library.AddMacro().status, MacroStatus::Ok) << i;
    // The fiftieth add takes the name macro_50.
    EXPECT_EQ(library.Macros().back().name, "macro_50");

    EXPECT_EQ(library.AddMacro().status, MacroStatus::LimitReached);
    // An import counts against the same limit as an add.
    EXPECT_EQ(library.ImportMacro(root_ / "import.mac").status, MacroStatus::LimitReached);
    EXPECT_EQ(ListOnDisk().size(), kMaxMacros);
    size_t macroFiles = 0;
    // Counts the files ending in .mac in the folder, so a refused add or import that left a file
    // behind would show up here.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) macroFiles += entry.path().extension() == ".mac";
    EXPECT_EQ(macroFiles, kMaxMacros) << "one for each macro, none for the refused ones";

    // Deleting index 10, which is macro_11, frees that number, so the next add takes it again.
    ASSERT_EQ(library.DeleteMacro(10), MacroStatus::Ok);
    EXPECT_EQ(library.AddMacro().name, "macro_11");
}

TEST_F(MacroLibraryTest, UnwritableFolderReportsFailureInsteadOfAnAddedMacro) {
    // Against a folder that does not exist, the first add reports WriteFailed and keeps no entry.
    MacroLibrary library(folder_ / "missing_folder");
    EXPECT_EQ(library.AddMacro().status, MacroStatus::WriteFailed);
    EXPECT_TRUE(library.Macros().empty());
    // A library given an empty path reports NoDataFolder.
    MacroLibrary withoutFolder{fs::path()};
    EXPECT_EQ(withoutFolder.AddMacro().status, MacroStatus::NoDataFolder);
}

}  // namespace
}  // namespace velnor7
