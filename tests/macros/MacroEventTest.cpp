/*
 * Tests how one macro event converts between its JSON form, the in-memory MacroEvent and its
 * four-byte device form, and the check for a press left without its release. Parse builds a JSON
 * value from text with jsoncpp and reports a parse error as a test failure. DelayOf puts a Delay
 * value into an otherwise fixed event, so only the delay varies. The cases show that textual,
 * negative, oversized and wrongly typed members are read without throwing.
 */
#include <gtest/gtest.h>

#include <json/reader.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "macros/MacroEvent.h"

namespace velnor7 {
namespace {

// EXPECT is used instead of ASSERT because ASSERT cannot be used in a function that returns a
// value; after a failed parse the empty value is still returned.
Json::Value Parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}

uint16_t DelayOf(const std::string& delayJson) {
    // The delay text is pasted into the JSON unquoted, so callers can pass either a JSON string or
    // a JSON number, while Type 10, up and button 4 stay fixed.
    return MacroEventFromJson(Parse(R"({"Type": 10, "Action": "up", "Button": 4, "Delay": )" + delayJson + "}")).delayMs;
}

TEST(MacroEventTest, DelayTextsAndIntegersReadAsMillisecondsWithinSixteenBits) {
    EXPECT_EQ(DelayOf(R"("120")"), 120);
    EXPECT_EQ(DelayOf(R"("35ms")"), 35);  // leading digits only
    EXPECT_EQ(DelayOf(R"("")"), 0);
    EXPECT_EQ(DelayOf(R"("abc")"), 0);
    // Negative delays read as 0 whether they come as text or as a number, so they never wrap to a
    // large wait.
    EXPECT_EQ(DelayOf(R"("-5")"), 0);
    EXPECT_EQ(DelayOf("0"), 0);  // a freshly recorded first event
    EXPECT_EQ(DelayOf("-1"), 0);
    EXPECT_EQ(DelayOf(R"("65535")"), 65535);
    // Anything past 65535 is clamped to 65535, for text and numbers alike, even a value far beyond
    // what 64 bits can hold.
    EXPECT_EQ(DelayOf(R"("70000")"), 65535);
    EXPECT_EQ(DelayOf("70000"), 65535);
    EXPECT_EQ(DelayOf(R"("99999999999999999999999")"), 65535);
}

TEST(MacroEventTest, DeviceFormCarriesDelayLittleEndianAndOnlyExactDownSetsThePressBit) {
    // Traced: delay 0x1234 gives the low byte 0x34 and then the high byte 0x12; the third byte is
    // the type plus 0x80 for the press; the fourth byte is the button.
    MacroEvent event{kMacroKey, "down", 0x04, 0x1234};
    EXPECT_EQ(MacroEventDeviceForm(event), (std::array<uint8_t, 4>{0x34, 0x12, 0x8A, 0x04}));

    // Only the exact lower-case text "down" sets 0x80, so other letter cases, "up" and a trailing
    // space all leave 0x0A.
    event.action = "Down";
    EXPECT_EQ(MacroEventDeviceForm(event)[2], 0x0A);
    event.action = "DOWN";
    EXPECT_EQ(MacroEventDeviceForm(event)[2], 0x0A);
    event.action = "up";
    EXPECT_EQ(MacroEventDeviceForm(event)[2], 0x0A);
    event.action = "down ";
    EXPECT_EQ(MacroEventDeviceForm(event)[2], 0x0A);

    // A delay beyond 16 bits in a file stays the longest wait instead of wrapping to 4464 ms.
    const MacroEvent longWait = MacroEventFromJson(Parse(R"({"Type": 1, "Action": "down", "Button": 1, "Delay": "70000"})"));
    // The file's 70000 was clamped to 65535 when read, giving 0xFF 0xFF, and type 1 with down
    // gives 0x81.
    EXPECT_EQ(MacroEventDeviceForm(longWait), (std::array<uint8_t, 4>{0xFF, 0xFF, 0x81, 0x01}));

    // Out-of-range type and button values are cut to their fields, not spilled into the press bit.
    const MacroEvent wide{0xFF, "up", 0x1FF, 0};
    // Type 0xFF keeps only its low seven bits (0x7F), and button 0x1FF keeps only its low eight
    // bits (0xFF).
    EXPECT_EQ(MacroEventDeviceForm(wide), (std::array<uint8_t, 4>{0x00, 0x00, 0x7F, 0xFF}));
}

TEST(MacroEventTest, MalformedDocumentsAndMembersReadWithoutThrowing) {
    // A top-level array, a bare string, an Events member that is not an array, and a null value
    // all give no events.
    EXPECT_TRUE(MacroEventsFromDocument(Parse("[1, 2]")).empty());
    EXPECT_TRUE(MacroEventsFromDocument(Parse(R"("Events")")).empty());
    EXPECT_TRUE(MacroEventsFromDocument(Parse(R"({"Events": {"Type": 1}})")).empty());
    EXPECT_TRUE(MacroEventsFromDocument(Json::Value()).empty());

    const auto events = MacroEventsFromDocument(Parse(
        R"({"Events": [7, null, {"Type": "ten", "Action": 1, "Button": [], "Delay": {}},
                       {"Type": 9, "Action": "down", "Button": 2, "Delay": "15"}, "x"]})"));
    // Only the two object elements become events, and the number, null and string elements are
    // dropped. In the first object every member has the wrong JSON type, so it falls back to
    // MacroEvent's defaults.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], MacroEvent{});
    // Type 9 reads as kMacroModifierKey, and the text delay "15" reads as 15.
    EXPECT_EQ(events[1], (MacroEvent{kMacroModifierKey, "down", 2, 15}));
}

TEST(MacroEventTest, APressWithoutItsReleaseIsFoundAndMovesAndRepeatsAreNot) {
    const MacroEvent aDown{kMacroKey, "down", 4, 0}, aUp{kMacroKey, "up", 4, 0};
    const MacroEvent ctrlDown{kMacroModifierKey, "down", 1, 0}, leftDown{kMacroMouseButton, "down", 1, 0};
    const MacroEvent moveLeft{kMacroHorizontalMove, "down", 30, 0};
    // PressLeftHeld returns the press that is still held once every release is applied in order,
    // or nullopt when every press was let go.
    EXPECT_EQ(PressLeftHeld({}), std::nullopt);
    EXPECT_EQ(PressLeftHeld({aDown, aUp, moveLeft}), std::nullopt) << "a move is no press";
    EXPECT_EQ(PressLeftHeld({aDown, aDown, aUp}), std::nullopt) << "a repeated press is let go by one release";
    EXPECT_EQ(PressLeftHeld({ctrlDown, aDown, aUp}), ctrlDown);
    EXPECT_EQ(PressLeftHeld({aDown, leftDown, aUp}), leftDown);
    EXPECT_EQ(PressLeftHeld({aUp, aDown}), aDown) << "a release before the press lets nothing go";
}

}  // namespace
}  // namespace velnor7
