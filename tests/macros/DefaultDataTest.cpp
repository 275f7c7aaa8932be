// The data files that ship in DefaultData: the light mode and area names of every
// device kind, and the default recoil patterns of the four guns.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/JsonFile.h"
#include "macros/MacroEvent.h"
#include "support/SourceTree.h"

namespace velnor7 {
namespace {

namespace fs = std::filesystem;

// Every file below is read from the DefaultData folder under the source tree root.
const fs::path kDefaultData = testing::SourceTree() / "DefaultData";

// LED counts of the device pages, by device kind index (keyboard, mouse, pad, headset).
constexpr int kLedCount[4] = {126, 6, 15, 13};
// Each shot is four events (press, release, horizontal move, vertical move), so each gun file must
// hold 4 × 30 = 120 events.
constexpr int kShotsPerGun = 30;

// Both arrays need one list per device kind. Every mode entry needs a non-empty name and a bool
// visible flag, and no device may list more areas than it has LEDs.
TEST(DefaultDataTest, LightNamesOfferEveryModeWithAGeneratorAndHidePresetOnlyModes) {
    const Json::Value document = LoadJsonFile((kDefaultData / "default_light.json").string());
    ASSERT_TRUE(document.isObject());
    const Json::Value& modes = document["DefaultLightName"];
    const Json::Value& areas = document["AreaLightName"];
    ASSERT_TRUE(modes.isArray() && areas.isArray());
    ASSERT_EQ(modes.size(), 4u);
    ASSERT_EQ(areas.size(), 4u);

    for (Json::ArrayIndex kind = 0; kind < 4; ++kind) {
        ASSERT_TRUE(modes[kind].isArray()) << kind;
        for (const Json::Value& entry : modes[kind]) {
            ASSERT_TRUE(entry.isObject()) << kind;
            EXPECT_TRUE(entry["LightName"].isString() && !entry["LightName"].asString().empty()) << kind;
            EXPECT_TRUE(entry["visible"].isBool()) << kind;
        }
        ASSERT_TRUE(areas[kind].isArray()) << kind;
        // An area list shorter than the LED count passes, so the keyboard may name at most 126
        // areas and the mouse at most 6.
        EXPECT_LE(areas[kind].size(), static_cast<Json::ArrayIndex>(kLedCount[kind])) << kind;
        // Area names are only checked to be strings, so an empty area name passes, unlike a mode
        // name.
        for (const Json::Value& entry : areas[kind]) EXPECT_TRUE(entry["LightName"].isString()) << kind;
    }

    // Keyboard: modes without a generator of their own (0, 22, 25 and above) only play a preset.
    const Json::Value& keyboard = modes[0];
    // With at least 25 entries, mode 22 and every mode with a generator up to 24 are checked.
    // Entries from index 25 on are optional but must be hidden if present.
    ASSERT_GE(keyboard.size(), 25u);
    for (Json::ArrayIndex mode = 0; mode < keyboard.size(); ++mode) {
        // For example, mode 23 must be visible while modes 22 and 25 must be hidden.
        const bool presetOnly = mode == 0 || mode == 22 || mode >= 25;
        EXPECT_EQ(keyboard[mode]["visible"].asBool(), !presetOnly) << mode;
    }
    // Mouse: modes 0..8 are its own; the pad and headset play a preset in mode 5.
    ASSERT_EQ(modes[1].size(), 9u);
    // Kinds 2 and 3 have nine modes like the mouse, and only mode 5 is hidden; the mouse's own
    // flags are not checked here.
    for (Json::ArrayIndex kind = 2; kind < 4; ++kind) {
        ASSERT_EQ(modes[kind].size(), 9u) << kind;
        for (Json::ArrayIndex mode = 0; mode < 9; ++mode)
            EXPECT_EQ(modes[kind][mode]["visible"].asBool(), mode != 5) << kind << " " << mode;
    }
}

// Each gun file is checked twice: as raw JSON and again through MacroEventsFromDocument, which
// must keep every event. Then each shot's four events are checked in order.
TEST(DefaultDataTest, EachGunFileHoldsThirtyShotsOfClickReleaseAndTwoMoves) {
    for (int gun = 0; gun < 4; ++gun) {
        const fs::path file = kDefaultData / ("ShootData_" + std::to_string(gun) + ".Shoot");
        const Json::Value document = LoadJsonFile(file.string());
        ASSERT_TRUE(document.isObject()) << file;
        const Json::Value& events = document["Events"];
        ASSERT_TRUE(events.isArray()) << file;
        ASSERT_EQ(events.size(), static_cast<Json::ArrayIndex>(4 * kShotsPerGun)) << file;
        // Unlike a saved macro file, whose Delay is text, these files must store Type, Button and
        // Delay as JSON integers.
        for (const Json::Value& event : events)
            for (const char* key : {"Type", "Button", "Delay"}) ASSERT_TRUE(event[key].isInt()) << file << " " << key;

        const std::vector<MacroEvent> shots = MacroEventsFromDocument(document);
        ASSERT_EQ(shots.size(), events.size()) << file;
        for (size_t shot = 0; shot < kShotsPerGun; ++shot) {
            // e points at the shot's first event, so shot 29 covers events 116 to 119.
            const MacroEvent* e = &shots[4 * shot];
            // Each shot is a press of mouse button 1 with delay 10, followed by its release with
            // delay 0.
            EXPECT_EQ(e[0], (MacroEvent{kMacroMouseButton, "down", 1, 10})) << file << " shot " << shot;
            EXPECT_EQ(e[1], (MacroEvent{kMacroMouseButton, "up", 1, 0})) << file << " shot " << shot;
            EXPECT_EQ(e[2].type, kMacroHorizontalMove) << file << " shot " << shot;
            EXPECT_EQ(e[2].delayMs, 5) << file << " shot " << shot;
            EXPECT_EQ(e[3].type, kMacroVerticalMove) << file << " shot " << shot;
            for (const MacroEvent& move : {e[2], e[3]}) {
                // A move keeps its action as down or up, and its button must fit 0..255, the
                // single button byte of the device form.
                EXPECT_TRUE(move.action == kMacroActionDown || move.action == kMacroActionUp) << file << " shot " << shot;
                EXPECT_TRUE(move.button >= 0 && move.button <= 255) << file << " shot " << shot;
            }
            // Only the vertical move's delay may vary, but it must be positive; the horizontal
            // move's delay is fixed at 5.
            EXPECT_GT(e[3].delayMs, 0) << file << " shot " << shot;
        }
    }
}

}  // namespace
}  // namespace velnor7
