// Every keyboard transaction with one fault injected at each of its requests: the result
// names the failure, the keyboard's memories change only by the chunks it acknowledged (and
// only to the intended bytes), and nothing is ever written from data that were not read.
#include "keyboard/ConfiguratorFixture.h"

#include "macros/MacroLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace velnor7 {
namespace {

using Fault = KeyboardEmulator::Fault;
using FaultAt = std::tuple<Fault, int>;  // the fault, and the request (from 1) it hits
using ::testing::HasSubstr;

// Each parameterised suite below combines every one of these faults with every request number of
// its transaction.
const Fault kFaults[] = {Fault::NoAnswer, Fault::WrongEcho, Fault::StatusRejected, Fault::StatusBadChecksum,
                         Fault::Unplug};

std::string FaultName(Fault fault) {
    switch (fault) {
    case Fault::NoAnswer: return "NoAnswer";
    case Fault::WrongEcho: return "WrongEcho";
    case Fault::StatusRejected: return "StatusFE";
    case Fault::StatusBadChecksum: return "StatusFF";
    case Fault::Unplug: return "Unplug";
    }
    return "Unknown";
}

// Builds the generated test's name from the fault and the request number. For example, WrongEcho
// at request 3 becomes "WrongEchoAtRequest3".
std::string CaseName(const ::testing::TestParamInfo<FaultAt>& info) {
    return FaultName(std::get<0>(info.param)) + "AtRequest" + std::to_string(std::get<1>(info.param));
}

// A transaction's requests: commands before its data, its data chunks, the commands after.
struct Layout {
    // Commands sent before the data, as a result reason names them.
    std::vector<std::string> before;
    // The command that carries the data chunks.
    std::string data;
    int chunks;
    std::vector<std::string> after;

    // For the key map write ({2 before, 7 chunks, 1 after}) this gives 10, which is why that
    // suite's range runs from 1 to 10.
    int Requests() const { return static_cast<int>(before.size() + after.size()) + chunks; }
    // Requests are numbered from 1, so with two commands before the data, the first chunk is
    // request 3.
    int FirstChunk() const { return static_cast<int>(before.size()) + 1; }
    // The command a request carries, with its chunk as a result names it.
    std::string CommandAt(int request) const {
        // Traced on the key map write: request 2 gives "BeginConfig"; request 5 gives "WriteKeyMap
        // at chunk 3 of 7"; request 10 gives after[10 - 3 - 7], which is "EndConfig".
        if (request < FirstChunk()) return before[static_cast<size_t>(request - 1)];
        if (request < FirstChunk() + chunks) {
            if (chunks == 1) return data;
            return data + " at chunk " + std::to_string(request - FirstChunk() + 1) + " of " + std::to_string(chunks);
        }
        return after[static_cast<size_t>(request - FirstChunk() - chunks)];
    }
    // Chunks the keyboard acknowledged before the fault.
    size_t Acknowledged(int request) const {
        // Every chunk request before the faulted one was acknowledged. A fault at request 5 with
        // the first chunk at 3 gives 2. A fault in a command before the data clamps to 0, and one
        // after the data clamps to the full chunk count.
        return static_cast<size_t>(std::clamp(request - FirstChunk(), 0, chunks));
    }
    // Chunks the keyboard applied: a reply with the wrong echo still follows a chunk it took.
    size_t Applied(int request, Fault fault) const {
        const bool dataChunk = request >= FirstChunk() && request < FirstChunk() + chunks;
        // A WrongEcho fault on request 5 of the key map write gives 2 acknowledged chunks plus 1
        // applied chunk, so 3 chunks are applied.
        return Acknowledged(request) + (dataChunk && fault == Fault::WrongEcho ? 1 : 0);
    }
};

// `after` equals `intended` in the first `written` bytes from `offset` and `before` elsewhere.
void ExpectOnlyWritten(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                       const std::vector<uint8_t>& intended, size_t offset, size_t written) {
    // Memories must keep their size; a changed size stops the test before any byte is compared.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < after.size(); ++i) {
        // The written length is cut to the intended buffer's size because callers pass 56 bytes
        // per chunk. For example, two chunks of the 94-byte macro blob give 112 bytes, which are
        // cut to 94.
        const bool inWrite = i >= offset && i < offset + std::min(written, intended.size());
        const uint8_t expected = inWrite ? intended[i - offset] : before[i];
        ASSERT_EQ(after[i], expected) << "memory byte " << i;
    }
}

class FaultTest : public testing::KeyboardConfiguratorTest, public ::testing::WithParamInterface<FaultAt> {
protected:
    Fault TheFault() const { return std::get<0>(GetParam()); }
    int TheRequest() const { return std::get<1>(GetParam()); }
    void Inject() {
        // The requests recorded so far are cleared just before the fault is armed, so only the
        // transaction under test is recorded afterwards.
        keyboard_->ClearReceivedRequests();
        keyboard_->InjectFault(TheFault(), TheRequest());
    }
    // A transaction whose last request, EndConfig, meets a fault asks once more; only a
    // keyboard that is gone makes it fail.
    bool EndConfigRetried(const Layout& layout) const {
        // This holds only when three things are true: the layout ends with EndConfig, the fault
        // hits exactly its last request, and the keyboard is still plugged in.
        return !layout.after.empty() && layout.after.back() == "EndConfig" && TheRequest() == layout.Requests() &&
               TheFault() != Fault::Unplug;
    }
    // The result names the command the fault hit, after what was not done: nothing of the write,
    // or part of it ("... written only in part (2 of 7 chunks had been written)").
    void ExpectFailureAtTheFault(const DeviceResult& result, const Layout& layout, const std::string& notWritten,
                                 const std::string& inPart) const {
        // A retried EndConfig recovers the transaction, so the result must be a success and the
        // keyboard must not be marked out of step.
        if (EndConfigRetried(layout)) {
            EXPECT_TRUE(result.Ok()) << result.reason;
            EXPECT_FALSE(configurator_->OutOfStep());
            return;
        }
        ASSERT_FALSE(result.Ok());
        EXPECT_TRUE(configurator_->OutOfStep()) << "the keyboard is marked as behind its profile";
        // The wording depends on chunksDone: zero chunks uses the "not written" phrase, and any
        // other count uses the "in part" phrase with the counts. Both forms end with the faulted
        // command.
        if (result.chunksDone == 0) {
            EXPECT_THAT(result.reason, HasSubstr(notWritten + ": " + layout.CommandAt(TheRequest()) + ": "));
        } else {
            EXPECT_THAT(result.reason, HasSubstr(inPart + " (" + std::to_string(result.chunksDone) + " of " +
                                                 std::to_string(layout.chunks) + " chunks had been written): " +
                                                 layout.CommandAt(TheRequest()) + ": "));
        }
    }
    // A keyboard that is still plugged in was asked to leave the configuration.
    void ExpectConfigurationClosed() const {
        // An unplugged keyboard cannot be asked to leave configuration, so its state is not
        // checked.
        if (TheFault() != Fault::Unplug) {
            EXPECT_FALSE(keyboard_->InConfiguration());
        }
    }
};

// 378 bytes of key map are 7 chunks, 126 bytes of LED map 3.
std::string ReadOutCommandAt(int request) {
    // Together the two layouts make 13 requests. Requests 1 to 9 fall in the key map part. Later
    // requests are shifted by 9, so request 13 becomes request 4 of the LED part, which is
    // "EndConfig".
    const Layout keyMap{{"BeginConfig", "ReadDeviceInfo"}, "ReadKeyMap", 7, {}};
    const Layout ledMap{{}, "ReadKeyLedMap", 3, {"EndConfig"}};
    return request <= keyMap.Requests() ? keyMap.CommandAt(request) : ledMap.CommandAt(request - keyMap.Requests());
}

using ReadOutFault = FaultTest;

TEST_P(ReadOutFault, LeavesTheKeyboardUnreadAndNothingIsLaterWrittenFromIt) {
    // A read-out that worked before does not survive a failed one.
    ASSERT_TRUE(configurator_->ReadOut().Ok());
    // The key map memory is kept to prove that the refused write leaves it untouched.
    const std::vector<uint8_t> keyMap = keyboard_->KeyMapMemory();
    Inject();
    const DeviceResult result = configurator_->ReadOut();
    ExpectConfigurationClosed();
    // Request 13 is the final EndConfig, which is retried, so any fault there except Unplug still
    // succeeds.
    if (TheRequest() == 13 && TheFault() != Fault::Unplug) {
        EXPECT_TRUE(result.Ok()) << "EndConfig is asked once more: " << result.reason;
        return;
    }
    ASSERT_FALSE(result.Ok());
    EXPECT_THAT(result.reason, HasSubstr("The keyboard could not be read: " + ReadOutCommandAt(TheRequest()) + ": "));
    // Every part of the earlier read-out must be gone: the flag, the reported map, both maps' slot
    // 104, and the slot count.
    EXPECT_FALSE(configurator_->HasReadOut());
    EXPECT_TRUE(configurator_->ReportedKeyMap().empty());
    EXPECT_EQ(configurator_->Maps().slots[104], kAbsentKey);
    EXPECT_EQ(configurator_->Maps().leds[104], kAbsentKey);
    EXPECT_EQ(configurator_->SlotCount(), 0);

    // Every key is changed so that a write, if one were allowed, would differ from the keyboard's
    // memory.
    std::vector<KeyListEntry> keys = profile_.ReadKeyList();
    for (KeyListEntry& key : keys) key.current.code = KeyCode{0x20, 0x00, 0x05};
    profile_.WriteKeyList(keys);
    const size_t sent = keyboard_->ReceivedRequests().size();
    // The write is refused with NotReadOut before any request is sent, so both the request count
    // and the memory stay as they were.
    EXPECT_EQ(configurator_->WriteKeyMap().error, DeviceError::NotReadOut);
    EXPECT_EQ(keyboard_->ReceivedRequests().size(), sent);
    EXPECT_EQ(keyboard_->KeyMapMemory(), keyMap);
}

// Range(1, 14) covers requests 1 to 13, the read-out's full length.
INSTANTIATE_TEST_SUITE_P(EachRequest, ReadOutFault, ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Range(1, 14)),
                         CaseName);

using KeyMapWriteFault = FaultTest;

TEST_P(KeyMapWriteFault, ChangesOnlyTheChunksTheKeyboardTookAndSaysHowFarItGot) {
    const Layout layout{{"ReadDeviceInfo", "BeginConfig"}, "WriteKeyMap", 7, {"EndConfig"}};
    ASSERT_TRUE(configurator_->ReadOut().Ok());
    // Every key becomes B, so that every chunk of the key map differs.
    std::vector<KeyListEntry> keys = profile_.ReadKeyList();
    for (KeyListEntry& key : keys) key.current.code = KeyCode{0x20, 0x00, 0x05};
    profile_.WriteKeyList(keys);
    // The expected buffer is built from the same read-out map, slots and keys that the
    // configurator uses for the write.
    const std::vector<uint8_t> intended = BuildKeyMapBuffer(configurator_->ReportedKeyMap(), configurator_->Maps().slots, keys);
    const std::vector<uint8_t> before = keyboard_->KeyMapMemory();
    Inject();

    const DeviceResult result = configurator_->WriteKeyMap();
    ExpectConfigurationClosed();
    ExpectFailureAtTheFault(result, layout, "The keyboard's key map was not written",
                            "The keyboard's key map was written only in part");
    // For example, a fault at request 6 means requests 3 to 5 were acknowledged, so chunksDone
    // must be 3.
    EXPECT_EQ(result.chunksDone, layout.Acknowledged(TheRequest()));
    // Each chunk carries 56 bytes, so the number of applied chunks sets how many leading bytes may
    // change.
    ExpectOnlyWritten(before, keyboard_->KeyMapMemory(), intended, 0, 56 * layout.Applied(TheRequest(), TheFault()));
}

INSTANTIATE_TEST_SUITE_P(EachRequest, KeyMapWriteFault,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Range(1, 11)), CaseName);

using LightRecordWriteFault = FaultTest;

TEST_P(LightRecordWriteFault, LeavesTheParametersAsTheyWereUnlessTheRecordWasTaken) {
    // With a single chunk, CommandAt names the request "WriteParameters" with no chunk suffix.
    const Layout layout{{"BeginConfig"}, "WriteParameters", 1, {"EndConfig"}};
    LightInfoRecord light = profile_.ReadLightInfo();
    // The mode and red value are changed so the record to be written differs from what the
    // keyboard holds.
    light.selectItem = 7;
    light.red = 99;
    profile_.WriteLightInfo(light);
    const LightRecord record = BuildLightRecord(light, profile_.ReadSystemStages());
    const std::vector<uint8_t> before = keyboard_->ParameterMemory();
    Inject();

    const DeviceResult result = configurator_->WriteLightRecord();
    ExpectConfigurationClosed();
    ExpectFailureAtTheFault(result, layout, "The keyboard's light record was not written",
                            "The keyboard's light record was written only in part");
    // The whole record is written or none of it, since Applied here is 0 or 1.
    ExpectOnlyWritten(before, keyboard_->ParameterMemory(), {record.begin(), record.end()}, 0,
                      record.size() * layout.Applied(TheRequest(), TheFault()));
}

INSTANTIATE_TEST_SUITE_P(EachRequest, LightRecordWriteFault,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Range(1, 4)), CaseName);

using MacroWriteFault = FaultTest;

TEST_P(MacroWriteFault, ChangesOnlyTheChunksTheKeyboardTook) {
    const Layout layout{{"ReadDeviceInfo", "BeginConfig"}, "WriteMacroData", 2, {"EndConfig"}};
    MacroLibrary library(folder_);
    library.LoadList();
    std::vector<std::vector<MacroEvent>> macros;
    // Three macros of 10, 0 and 5 events are added. Only the non-empty ones have events saved; the
    // empty one is still added.
    for (size_t events : {10u, 0u, 5u}) {
        macros.emplace_back(events, MacroEvent{kMacroKey, "down", 4, 10});
        const AddedMacro added = library.AddMacro();
        if (events > 0) {
            ASSERT_EQ(library.SaveMacroEvents(added.index, macros.back()), MacroStatus::Ok);
        }
    }
    const std::vector<uint8_t> blob = BuildMacroBlob(macros, KeyboardEmulator::kMacroSize).blob;
    // The blob is built from the same event lists to give the expected bytes. Its 94 bytes need
    // two 56-byte chunks.
    ASSERT_EQ(blob.size(), 94u);  // two chunks
    const std::vector<uint8_t> before = keyboard_->MacroMemory();
    Inject();

    const MacroWrite written = configurator_->WriteMacros();
    ExpectConfigurationClosed();
    ExpectFailureAtTheFault(written.result, layout, "The macros were not written to the keyboard",
                            "The macros were written to the keyboard only in part");
    EXPECT_EQ(written.result.chunksDone, layout.Acknowledged(TheRequest()));
    ExpectOnlyWritten(before, keyboard_->MacroMemory(), blob, 0, 56 * layout.Applied(TheRequest(), TheFault()));
}

INSTANTIATE_TEST_SUITE_P(EachRequest, MacroWriteFault,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Range(1, 6)), CaseName);

using KeyColourWriteFault = FaultTest;

TEST_P(KeyColourWriteFault, ChangesOnlyTheChunksOfTheLedPageTheKeyboardTook) {
    // The LED frame write has no commands around its chunks, so requests 1 to 7 are all data.
    const Layout layout{{}, "WriteLedFrame", 7, {}};
    ASSERT_TRUE(configurator_->ReadOut().Ok());
    LightInfoRecord light = profile_.ReadLightInfo();
    // Custom mode with group 1 makes the write go to LED page 1, the page compared below.
    light.selectItem = CKeyboardConfigurator::kCustomLightMode;
    light.customGroup = 1;
    profile_.WriteLightInfo(light);
    // Every key gets the same colour.
    configurator_->KeyColours().assign(kKeyCount, KeyColour{200, 100, 50, 255});
    const std::vector<uint8_t> intended = BuildLedBuffer(configurator_->KeyColours(), configurator_->Maps().leds, true);
    const std::vector<uint8_t> before = keyboard_->LedPage(1);
    Inject();

    const DeviceResult result = configurator_->WriteCustomColours();
    ExpectConfigurationClosed();
    ExpectFailureAtTheFault(result, layout, "The keyboard's key colours were not written",
                            "The keyboard's key colours were written only in part");
    EXPECT_EQ(result.chunksDone, layout.Acknowledged(TheRequest()));
    ExpectOnlyWritten(before, keyboard_->LedPage(1), intended, 0, 56 * layout.Applied(TheRequest(), TheFault()));
}

INSTANTIATE_TEST_SUITE_P(EachRequest, KeyColourWriteFault,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Range(1, 8)), CaseName);

using ReadBackFault = FaultTest;

TEST_P(ReadBackFault, LeavesTheProfileAsItWas) {
    // Parameter memory is changed from offset 0, so a read-back that got through would have
    // something to bring into the profile.
    const std::vector<uint8_t> changed{0, 9, 2, 1, 0, 0, 12, 34, 56};
    ASSERT_TRUE(keyboard_->SetParameterBytes(0, changed));
    // The profile is saved and its document is kept, so any change by the failed read-back shows
    // up.
    ASSERT_EQ(profile_.Save(), 0);
    const Json::Value saved = profile_.GetDocument();
    Inject();

    const LightRecordRead read = configurator_->ReadLightRecord();
    ASSERT_FALSE(read.result.Ok());
    // Whichever of the two requests fails, the reason names ReadParameters.
    EXPECT_THAT(read.result.reason, HasSubstr("could not be read back: ReadParameters: "));
    EXPECT_EQ(profile_.GetDocument(), saved);
}

INSTANTIATE_TEST_SUITE_P(EachRequest, ReadBackFault,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Range(1, 3)), CaseName);

}  // namespace
}  // namespace velnor7
