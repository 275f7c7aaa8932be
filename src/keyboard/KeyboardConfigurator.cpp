/*
 * Drives the keyboard over the command channel. It reads its device information, key map and LED
 * map, and writes the light record, macros, key map and key colours built from the profile. Each
 * multi-step transfer runs inside InConfiguration, which brackets it with BeginConfig and
 * EndConfig. ReadOut stores the read-out state in info_, the reported maps and maps_, and the key
 * map and colour writes refuse to run without it. Failures that may leave the keyboard out of step
 * with the profile are recorded in sync_ through Tracked, and WriteWholeProfile clears or marks it
 * for the whole sequence. keyColours_ holds the per-key custom colours between painting and
 * sending.
 */
#include "keyboard/KeyboardConfigurator.h"

#include "common/Trace.h"
#include "core/DeviceInformation.h"
#include "common/NoticeOnce.h"
#include "keyboard/KeySlotMemory.h"
#include "macros/MacroFiles.h"
#include "macros/MacroLibrary.h"

namespace velnor7 {
namespace {

// "The keyboard could not be read: <what the step said>".
DeviceResult Explained(DeviceResult result, const std::string& what) {
    // A successful result is returned untouched; a failure keeps its error and has what prefixed
    // to its reason.
    if (!result.Ok()) result.reason = what + ": " + result.reason;
    return result;
}

// What a write did not do, said two ways: when nothing of it arrived, and when part of it did.
struct WriteWhat {
    const char* notWritten;
    const char* inPart;
};
constexpr WriteWhat kLightRecordWrite{"The keyboard's light record was not written",
                                      "The keyboard's light record was written only in part"};
constexpr WriteWhat kKeyMapWrite{"The keyboard's key map was not written", "The keyboard's key map was written only in part"};
constexpr WriteWhat kMacroWrite{"The macros were not written to the keyboard",
                                "The macros were written to the keyboard only in part"};
constexpr WriteWhat kColourWrite{"The keyboard's key colours were not written",
                                 "The keyboard's key colours were written only in part"};

// As Explained, and says how much of the write the keyboard had taken.
DeviceResult ExplainedWrite(DeviceResult result, const WriteWhat& what) {
    if (result.Ok()) return result;
    // PartialWriteNote gives an empty text when it has nothing to add, and then the write is
    // described as not made at all.
    const std::string partial = PartialWriteNote(result);
    if (partial.empty()) return Explained(std::move(result), what.notWritten);
    return Explained(std::move(result), std::string(what.inPart) + " (" + partial + ")");
}

// Failures that leave the keyboard behind its profile; the others sent nothing and would fail
// again the same way (too many macros, a bank that does not exist).
bool LeavesKeyboardBehind(DeviceError error) {
    // None is excluded so that a success never marks the keyboard as behind.
    return error != DeviceError::None && error != DeviceError::BadArgument && error != DeviceError::DoesNotFit &&
           error != DeviceError::Unsupported && error != DeviceError::ProfileNotSaved;
}

// Three parts give "a, b and c", two give "a and b", one is returned as it is and none give an
// empty text.
std::string JoinedWithAnd(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

}  // namespace

CKeyboardConfigurator::CKeyboardConfigurator(CDeviceCommandChannel& channel, CKeyboardProfiledata& profile,
                                             std::filesystem::path dataFolder)
    : channel_(channel), profile_(profile), dataFolder_(std::move(dataFolder)), keyColours_(kKeyCount), sync_(dataFolder_) {
    // Starts with cleared maps and readOut_ false, so the key map and colour writes wait for a
    // ReadOut.
    Forget();
}

void CKeyboardConfigurator::SetDataFolder(std::filesystem::path folder) {
    dataFolder_ = std::move(folder);
    // The sync record follows the data folder, so marks go to the new folder from now on.
    sync_.SetFolder(dataFolder_);
}

DeviceResult CKeyboardConfigurator::Tracked(DeviceResult result) {
    // The result is passed through unchanged. Only the failures that LeavesKeyboardBehind accepts
    // are recorded, with their reason.
    if (LeavesKeyboardBehind(result.error)) sync_.Mark(result.reason);
    return result;
}

std::string WholeProfileWrite::Summary() const {
    if (result.Ok()) return "the whole profile was written to the keyboard";
    const auto were = [](const std::vector<std::string>& parts) { return parts.size() == 1 ? " was" : " were"; };
    // With written {"the light record"} and notWritten {"the macros", "the key map"} this gives
    // "the light record was written; the macros and the key map were not: " followed by the
    // reason.
    if (written.empty()) return JoinedWithAnd(notWritten) + were(notWritten) + " not written: " + result.reason;
    return JoinedWithAnd(written) + were(written) + " written; " + JoinedWithAnd(notWritten) + were(notWritten) +
           " not: " + result.reason;
}

WholeProfileWrite CKeyboardConfigurator::WriteWholeProfile() {
    WholeProfileWrite whole;
    // Read once before any part is written, so the colour part uses the light mode as it was at
    // the start.
    const bool custom = profile_.ReadLightInfo().selectItem == kCustomLightMode;
    // Each part in turn, the macros before the key map that plays them. A part with nothing to
    // send (no macros, no custom mode) is no part of it; after a failure, the parts that would
    // have been sent are those not written.
    struct Part {
        const char* name;
        std::function<bool()> applies;
        std::function<std::optional<DeviceResult>()> write;
    };
    const Part parts[] = {
        {"the light record", [] { return true; }, [this] { return WriteLightRecord(); }},
        {"the macros",
         [this] {
             // Only consulted after an earlier part has failed, to decide whether the macros
             // belong to the notWritten list.
             MacroLibrary macros(dataFolder_);
             macros.LoadList();
             return !macros.Macros().empty();
         },
         [this]() -> std::optional<DeviceResult> {
             const MacroWrite macros = WriteMacros();
             // No macros to send counts as no part: the loop neither records it nor changes the
             // result.
             if (macros.result.Ok() && macros.macros == 0) return std::nullopt;
             return macros.result;
         }},
        {"the key map", [] { return true; },
         [this] {
             // The key map write needs a read-out keyboard, so one is done here on demand. A
             // failed read stands as this part's failure.
             if (!readOut_) {
                 if (const DeviceResult read = ReadOut(); !read.Ok()) return read;
             }
             return WriteKeyMap();
         }},
        {"the key colours", [custom] { return custom; },
         [this, custom]() -> std::optional<DeviceResult> {
             if (!custom) return std::nullopt;
             return WriteCustomColours();
         }},
    };
    for (const Part& part : parts) {
        if (!whole.result.Ok()) {
            // Once a part has failed, nothing more is sent. Each later part that applies is only
            // listed as not written.
            if (part.applies()) whole.notWritten.push_back(part.name);
            continue;
        }
        const std::optional<DeviceResult> result = part.write();
        // A part that returned nothing keeps the running result as it was and appears in neither
        // list.
        if (!result) continue;
        // The last result written replaces the running one. Because writing stops at the first
        // failure, a failure always stays as the final result.
        whole.result = *result;
        (whole.result.Ok() ? whole.written : whole.notWritten).push_back(part.name);
    }
    // Even a part that sent nothing (macros that do not fit) leaves the keyboard behind its profile.
    if (whole.result.Ok()) sync_.Clear();
    else sync_.Mark(whole.Summary());
    return whole;
}

DeviceResult CKeyboardConfigurator::Step(int code, std::string_view operation, const TransferProgress* progress) const {
    // Turns a channel return code into a DeviceResult named after the operation, with the chunk
    // progress when one is given.
    return ChannelStepResult(code, operation, channel_, progress);
}

DeviceResult CKeyboardConfigurator::InConfiguration(const std::function<DeviceResult()>& body) {
    const DeviceResult begun = Step(channel_.BeginConfig(), "BeginConfig");
    // If BeginConfig fails, the body is never run, and the BeginConfig failure becomes the result.
    DeviceResult result = begun.Ok() ? body() : begun;
    // Whatever happened, the keyboard is asked to leave the configuration (a BeginConfig
    // without an answer may still have reached it), unless it is gone: it must not be left
    // waiting for the rest of a transaction. When everything else went through, a second
    // try gets past a single lost reply.
    if (result.error == DeviceError::NotOpen) return result;
    DeviceResult ended = Step(channel_.EndConfig(), "EndConfig");
    // The retry happens only when the body succeeded. If the body had already failed, its error is
    // kept and the EndConfig outcome does not change the result.
    if (result.Ok() && !ended.Ok() && ended.error != DeviceError::NotOpen) {
        Trace("keyboard: %s; trying once more", ended.reason.c_str());
        ended = Step(channel_.EndConfig(), "EndConfig");
    }
    if (result.Ok() && !ended.Ok()) {
        // A failed EndConfig after a successful body becomes the result. It takes the body's chunk
        // counts so the caller still sees how much was transferred.
        ended.chunksDone = result.chunksDone;
        ended.chunksTotal = result.chunksTotal;
        result = ended;
    }
    return result;
}

void CKeyboardConfigurator::Forget() {
    readOut_ = false;
    info_.fill(0);
    reportedKeyMap_.clear();
    reportedLedMap_.clear();
    // kAbsentKey in every entry marks that no key has been placed yet.
    maps_.slots.fill(kAbsentKey);
    maps_.leds.fill(kAbsentKey);
}

DeviceResult CKeyboardConfigurator::ReadOut() {
    const std::string what = "The keyboard could not be read";
    // Cleared first, so a failed read leaves readOut_ false and no stale maps behind.
    Forget();
    // Attached anew: velnor7ctl may have written it, or failed to, meanwhile.
    sync_.Reload();
    if (!channel_.IsOpen()) return DeviceResult::Failure(DeviceError::NotOpen, what + ": it is not attached");
    std::array<uint8_t, kDeviceInfoSize> info{};
    std::vector<uint8_t> keyMap;
    std::vector<uint8_t> ledMap;
    const DeviceResult result = InConfiguration([&] {
        TransferProgress progress;
        DeviceResult step = Step(channel_.ReadDeviceInfo(info.data(), &progress), "ReadDeviceInfo", &progress);
        if (!step.Ok()) return step;
        // Each reported slot takes three bytes of the key map, so 100 slots need a 300-byte
        // transfer. The data size set here is what WriteKeyMap later compares its buffer against.
        const size_t slots = info[kInfoKeySlots];
        if (channel_.SetDataSize(static_cast<uint16_t>(slots * 3)) != kResultOk) {
            return DeviceResult::Failure(DeviceError::Unsupported,
                                         "it reports " + std::to_string(slots) + " keys, more than a key map transfer holds");
        }
        keyMap.assign(slots * 3, 0);
        step = Step(channel_.ReadKeyMap(keyMap.data(), &progress), "ReadKeyMap", &progress);
        if (!step.Ok()) return step;
        // The LED map has one byte per slot. Slots the keyboard does not fill stay kAbsentKey.
        ledMap.assign(slots, kAbsentKey);
        return Step(channel_.ReadKeyLedMap(ledMap.data(), &progress), "ReadKeyLedMap", &progress);
    });
    if (!result.Ok()) return Explained(result, what);
    // The read values are stored only after the whole transaction has succeeded.
    info_ = info;
    reportedKeyMap_ = std::move(keyMap);
    reportedLedMap_ = std::move(ledMap);
    IdentifyKeys();
    readOut_ = true;
    return result;
}

void CKeyboardConfigurator::IdentifyKeys() {
    const int slots = info_[kInfoKeySlots];
    // Without a data folder there is nowhere to remember key slots, so the maps come from the
    // reported data alone.
    if (dataFolder_.empty()) {
        maps_ = BuildKeyMaps(reportedKeyMap_, reportedLedMap_, slots);
        return;
    }
    const KeySlotMemory memory(dataFolder_, DecodeDeviceInformation(info_).model, slots);
    maps_ = IdentifyKeySlots(reportedKeyMap_, reportedLedMap_, slots, memory.Load());
    std::string reason;
    // A save failure does not undo the identification: maps_ is still used for this session. The
    // user is told only once.
    if (!memory.Save(SlotsToRemember(maps_, reportedLedMap_), reason)) {
        Trace("%s", reason.c_str());
        UserNoticeOnce("Keys remapped from now on may not be found after a restart: " + reason + ".");
    }
}

void CKeyboardConfigurator::LoadKeyColours() {
    const std::vector<CustomColour> colours = profile_.ReadCustomColours(profile_.ReadCustomGroupIndex(), kKeyCount);
    // Every key is reset to black with alpha 0 first. Keys beyond the colours the profile holds
    // stay that way.
    keyColours_.assign(kKeyCount, KeyColour{0, 0, 0, 0});
    for (size_t i = 0; i < colours.size() && i < keyColours_.size(); ++i) {
        keyColours_[i] = KeyColour{colours[i].red, colours[i].green, colours[i].blue, colours[i].alpha};
    }
}

DeviceResult CKeyboardConfigurator::RefreshDeviceInfo() {
    std::array<uint8_t, kDeviceInfoSize> fresh{};
    TransferProgress progress;
    // This is a single read with no BeginConfig or EndConfig around it. Both write paths call it
    // before opening their own transaction.
    DeviceResult result = Step(channel_.ReadDeviceInfo(fresh.data(), &progress), "ReadDeviceInfo", &progress);
    if (!result.Ok()) return result;
    // Before any read-out every slot count is accepted. Afterwards a changed count is refused,
    // because maps_ and the reported maps were built for the old one.
    if (readOut_ && fresh[kInfoKeySlots] != info_[kInfoKeySlots]) {
        return DeviceResult::Failure(DeviceError::DeviceChanged,
                                     "it now reports " + std::to_string(fresh[kInfoKeySlots]) + " keys instead of " +
                                         std::to_string(info_[kInfoKeySlots]) + "; it has to be read again");
    }
    // info_ is replaced only when the slot count still matches. This keeps the macro memory size
    // and other fields current.
    info_ = fresh;
    return result;
}

DeviceResult CKeyboardConfigurator::WriteLightRecord(int profile, uint8_t value) {
    const std::string what = kLightRecordWrite.notWritten;
    if (!channel_.IsOpen()) return Tracked(DeviceResult::Failure(DeviceError::NotOpen, what + ": the keyboard is not attached"));
    const LightRecord record = BuildLightRecord(profile_.ReadLightInfo(), profile_.ReadSystemStages(), value);
    const DeviceResult result = InConfiguration([&] {
        TransferProgress progress;
        // Each profile's record sits at a fixed stride, so profile 2 is written at offset 2 *
        // kLightRecordStride.
        return Step(channel_.WriteParameters(record.data(), record.size(),
                                             static_cast<uint16_t>(profile * kLightRecordStride), &progress),
                    "WriteParameters", &progress);
    });
    return Tracked(ExplainedWrite(result, kLightRecordWrite));
}

LightRecordRead CKeyboardConfigurator::ReadLightRecord() {
    const std::string what = "The keyboard's own settings could not be read back";
    // The channel is marked as not synced before the keyboard is even checked, so this happens
    // whether or not the read succeeds.
    channel_.SetSynced(false);
    if (!channel_.IsOpen()) return {DeviceResult::Failure(DeviceError::NotOpen, what + ": the keyboard is not attached"), {}};
    uint8_t active = 0;
    TransferProgress progress;
    // The byte at offset 0 is taken as the active profile. Its record is then read from active *
    // kLightRecordStride.
    DeviceResult result = Step(channel_.ReadParameters(&active, 1, 0, &progress), "ReadParameters", &progress);
    LightRecord record{};
    if (result.Ok()) {
        result = Step(channel_.ReadParameters(record.data(), record.size(),
                                              static_cast<uint16_t>(active * kLightRecordStride), &progress),
                      "ReadParameters", &progress);
    }
    if (!result.Ok()) return {Explained(result, what), {}};

    const LightRecordReadBack readBack = ParseLightRecord(record);
    // Only the fields the keyboard reports are overwritten; the rest of the stored light and
    // system values are kept.
    LightInfoRecord light = profile_.ReadLightInfo();
    light.selectItem = readBack.mode;
    light.light = readBack.brightness;
    light.speed = readBack.speed;
    light.multiColor = readBack.multiColor;
    light.red = readBack.red;
    light.green = readBack.green;
    light.blue = readBack.blue;
    profile_.WriteLightInfo(light);
    KeyboardSystemValues system = profile_.ReadSystemStages();
    system.wFlag = readBack.wFlag;
    system.key6Flag = readBack.key6Flag;
    system.winFlag = readBack.winFlag;
    profile_.WriteSystemStages(system);
    // A save failure still returns the values read back, since the keyboard was read and the
    // profile in memory already holds them.
    if (profile_.Save() != 0) {
        return {DeviceResult::Failure(DeviceError::ProfileNotSaved,
                                      "The keyboard's own settings were read, but the profile " + profile_.GetPath() +
                                          " could not be saved"),
                readBack};
    }
    return {result, readBack};
}

DeviceResult CKeyboardConfigurator::WriteLedSwitch(bool off) {
    const std::string what = off ? "The keyboard's lighting was not switched off" : "The keyboard's lighting was not switched on";
    if (!channel_.IsOpen()) return Tracked(DeviceResult::Failure(DeviceError::NotOpen, what + ": the keyboard is not attached"));
    // The keyboard's byte is 1 for off and 0 for on.
    const uint8_t value = off ? 1 : 0;
    TransferProgress progress;
    return Tracked(Explained(Step(channel_.WriteParameters(&value, 1, kLedSwitchOffset, &progress), "WriteParameters", &progress),
                             what));
}

CKeyboardConfigurator::LedSwitchRead CKeyboardConfigurator::ReadLedSwitch() {
    const std::string what = "The keyboard's light switch could not be read";
    if (!channel_.IsOpen()) return {DeviceResult::Failure(DeviceError::NotOpen, what + ": the keyboard is not attached"), false};
    uint8_t value = 0;
    TransferProgress progress;
    const DeviceResult result =
        Step(channel_.ReadParameters(&value, 1, kLedSwitchOffset, &progress), "ReadParameters", &progress);
    // The switch is reported as off only when the read succeeded and the byte is non-zero. A
    // failed read gives false.
    return {Explained(result, what), result.Ok() && value != 0};
}

DeviceResult CKeyboardConfigurator::WriteKeyMap(int bank) {
    const std::string what = kKeyMapWrite.notWritten;
    if (!channel_.IsOpen()) return Tracked(DeviceResult::Failure(DeviceError::NotOpen, what + ": the keyboard is not attached"));
    if (bank != 0) {
        // Left out of Tracked, though Tracked would not mark BadArgument anyway.
        return DeviceResult::Failure(DeviceError::BadArgument, what + ": only bank 0 exists; nothing was sent");
    }
    // The key map is written from the keyboard's own: without it there is nothing to start from.
    if (!readOut_) {
        return Tracked(DeviceResult::Failure(DeviceError::NotReadOut,
                                             what + ": the keyboard has not been read yet; nothing was sent"));
    }
    const DeviceResult refreshed = RefreshDeviceInfo();
    if (!refreshed.Ok()) return Tracked(Explained(refreshed, what));
    // The new map is built over the keyboard's own reported map, with maps_.slots placing each
    // profile key in its slot.
    const std::vector<uint8_t> buffer = BuildKeyMapBuffer(reportedKeyMap_, maps_.slots, profile_.ReadKeyList());
    // The channel's data size was set from the slot count at read-out time. A mismatch means the
    // buffer would not line up with the keyboard's slots.
    if (buffer.size() != channel_.DataSize()) {
        return Tracked(DeviceResult::Failure(DeviceError::DeviceChanged, what + ": the key map size no longer matches the keyboard"));
    }
    const DeviceResult result = InConfiguration([&] {
        TransferProgress progress;
        return Step(channel_.WriteKeyMap(buffer.data(), bank, &progress), "WriteKeyMap", &progress);
    });
    return Tracked(ExplainedWrite(result, kKeyMapWrite));
}

MacroWrite CKeyboardConfigurator::WriteMacros() {
    const std::string what = kMacroWrite.notWritten;
    MacroWrite write;
    const std::vector<std::vector<MacroEvent>> macros = ReadAllMacroEvents(dataFolder_);
    write.macros = macros.size();
    // With no macros, the result stays as default-constructed and macros is 0. WriteWholeProfile
    // reads that as a part with nothing to send.
    if (macros.empty()) return write;
    if (!channel_.IsOpen()) {
        write.result = Tracked(DeviceResult::Failure(DeviceError::NotOpen, what + ": the keyboard is not attached"));
        return write;
    }
    const DeviceResult refreshed = RefreshDeviceInfo();
    if (!refreshed.Ok()) {
        write.result = Tracked(Explained(refreshed, what));
        return write;
    }
    // Macro memory is reported in units. For example, 4 units of kMacroUnitBytes each make the
    // capacity that BuildMacroBlob has to fit.
    const size_t capacity = static_cast<size_t>(info_[kInfoMacroUnits]) * kMacroUnitBytes;
    if (capacity == 0) {
        write.result = DeviceResult::Failure(DeviceError::Unsupported, what + ": the keyboard reports no macro memory");
        return write;
    }
    const MacroBlobResult blob = BuildMacroBlob(macros, capacity);
    // When the macros are too many, nothing is sent and the overflow is passed to the caller. This
    // error is not tracked here; WriteWholeProfile marks it for the whole profile.
    if (blob.overflow > 0) {
        write.overflow = blob.overflow;
        write.result = DeviceResult::Failure(DeviceError::DoesNotFit,
                                             what + ": they do not fit its " + std::to_string(capacity) +
                                                 " bytes of macro memory; " + std::to_string(blob.overflow) +
                                                 " events too many; nothing was sent");
        return write;
    }
    write.result = Tracked(ExplainedWrite(InConfiguration([&] {
                                              TransferProgress progress;
                                              return Step(channel_.WriteMacroData(blob.blob.data(), blob.blob.size(),
                                                                                  &progress),
                                                          "WriteMacroData", &progress);
                                          }),
                                          kMacroWrite));
    return write;
}

DeviceResult CKeyboardConfigurator::SendLedBuffer(const std::vector<uint8_t>& buffer) {
    const std::string what = kColourWrite.notWritten;
    if (!channel_.IsOpen()) return Tracked(DeviceResult::Failure(DeviceError::NotOpen, what + ": the keyboard is not attached"));
    // Without the LED map every key's colour would land nowhere, or on the wrong LED.
    if (!readOut_) {
        return Tracked(DeviceResult::Failure(DeviceError::NotReadOut, what + ": the keyboard has not been read yet; nothing was sent"));
    }
    TransferProgress progress;
    // The frame goes to the custom group stored in the profile's light info, as a single step with
    // no configuration transaction around it.
    return Tracked(ExplainedWrite(Step(channel_.WriteLedFrame(buffer.data(), buffer.size(), profile_.ReadLightInfo().customGroup,
                                                              static_cast<int>(kLedBufferSize), &progress),
                                       "WriteLedFrame", &progress),
                                  kColourWrite));
}

DeviceResult CKeyboardConfigurator::WriteCustomColours() {
    // Outside the custom light mode nothing is sent and success is returned. keyColours_ stays as
    // it is.
    if (profile_.ReadLightInfo().selectItem != kCustomLightMode) return DeviceResult::Success();
    return SendLedBuffer(BuildLedBuffer(keyColours_, maps_.leds, true));
}

void CKeyboardConfigurator::TakeColour(KeyColour& key, const Rgb& colour) {
    key.red = colour.red;
    key.green = colour.green;
    key.blue = colour.blue;
    // A key that was never lit has no alpha: a colour given to it would not show.
    const bool dark = colour.red == 0 && colour.green == 0 && colour.blue == 0;
    // Keys already carrying an alpha keep it. A key that was never lit stays unlit when painted
    // black.
    if (key.alpha == 0 && !dark) key.alpha = 255;
}

DeviceResult CKeyboardConfigurator::PaintKeys(const std::vector<int>& keys) {
    const LightInfoRecord light = profile_.ReadLightInfo();
    if (light.selectItem != kCustomLightMode) return DeviceResult::Success();
    bool painted = false;
    // Indexes outside keyColours_ are skipped without an error.
    for (const int key : keys) {
        if (key < 0 || key >= static_cast<int>(keyColours_.size())) continue;
        TakeColour(keyColours_[static_cast<size_t>(key)], Rgb{light.red, light.green, light.blue});
        painted = true;
    }
    // In slow mode the colours change only in memory. They reach the keyboard at the next
    // WriteCustomColours or FillKeys.
    if (!painted || channel_.SlowMode()) return DeviceResult::Success();
    return SendLedBuffer(BuildLedBuffer(keyColours_, maps_.leds, false));
}

DeviceResult CKeyboardConfigurator::FillKeys(const Rgb& colour) {
    // Every key takes the colour in memory. It is sent only when the profile is in custom light
    // mode.
    for (KeyColour& key : keyColours_) TakeColour(key, colour);
    return WriteCustomColours();
}

DeviceResult CKeyboardConfigurator::StoreKeyColours(int group) {
    std::vector<CustomColour> colours;
    colours.reserve(keyColours_.size());
    // The keyboard is not written here, only the profile's colour group followed by a save.
    for (const KeyColour& key : keyColours_) colours.push_back(CustomColour{key.red, key.green, key.blue, key.alpha});
    profile_.WriteCustomColours(colours, group);
    if (profile_.Save() == 0) return DeviceResult::Success();
    return DeviceResult::Failure(DeviceError::ProfileNotSaved,
                                 "The key colours were changed, but the profile " + profile_.GetPath() +
                                     " could not be saved");
}

std::optional<KeyIndex> CKeyboardConfigurator::KeyOfSlot(int slot) const {
    // A linear search that returns the first key placed in the slot, or nothing when no key is.
    for (int key = 0; key < kKeyCount; ++key) {
        if (maps_.slots[static_cast<size_t>(key)] == slot) return static_cast<KeyIndex>(key);
    }
    return std::nullopt;
}

}  // namespace velnor7
