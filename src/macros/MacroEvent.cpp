/*
 * Converts macro events between the JSON objects of macro files and the four-byte form of the
 * device's macro memory, and checks an event sequence for presses left held. Reading is lenient:
 * mistyped members fall back to 0 or empty, and delays are clamped to kMaxMacroDelay on every
 * path.
 */
#include "macros/MacroEvent.h"

#include <algorithm>

namespace velnor7 {
namespace {

// Any value but a JSON int, including a missing member, gives 0.
int IntMember(const Json::Value& object, const char* key) {
    const Json::Value& value = object[key];
    return value.isInt() ? value.asInt() : 0;
}

uint16_t DelayMember(const Json::Value& object) {
    const Json::Value& value = object["Delay"];
    if (value.isString()) return ParseMacroDelay(value.asString());
    // An integer above the limit is clamped rather than wrapped, so 70000 gives 65535; negative
    // numbers and other types fall through to 0.
    if (value.isUInt64()) return value.asUInt64() > kMaxMacroDelay ? kMaxMacroDelay : static_cast<uint16_t>(value.asUInt64());
    return 0;
}

}  // namespace

uint16_t ParseMacroDelay(std::string_view text) {
    uint32_t milliseconds = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        milliseconds = milliseconds * 10 + static_cast<uint32_t>(c - '0');
        // Stops before the sum can overflow, however many digits follow.
        if (milliseconds > kMaxMacroDelay) return kMaxMacroDelay;
    }
    return static_cast<uint16_t>(milliseconds);
}

MacroEvent MacroEventFromJson(const Json::Value& object) {
    MacroEvent event;
    if (!object.isObject()) return event;
    event.type = IntMember(object, "Type");
    event.button = IntMember(object, "Button");
    const Json::Value& action = object["Action"];
    if (action.isString()) event.action = action.asString();
    event.delayMs = DelayMember(object);
    return event;
}

Json::Value MacroEventToJson(const MacroEvent& event) {
    Json::Value object(Json::objectValue);
    object["Type"] = event.type;
    object["Action"] = event.action;
    object["Button"] = event.button;
    // The delay is saved as a decimal string, which DelayMember reads back through
    // ParseMacroDelay, so a saved delay comes back unchanged.
    object["Delay"] = std::to_string(event.delayMs);
    return object;
}

std::array<uint8_t, 4> MacroEventDeviceForm(const MacroEvent& event) {
    const uint8_t pressBit = event.action == kMacroActionDown ? 0x80 : 0x00;
    // Example: a press (type 10, "down") of button 4 after 300 ms gives 0x2C, 0x01, 0x8A, 0x04,
    // since 300 is 0x012C and its low byte comes first.
    return {static_cast<uint8_t>(event.delayMs & 0xFF), static_cast<uint8_t>(event.delayMs >> 8),
            static_cast<uint8_t>((event.type & 0x7F) | pressBit), static_cast<uint8_t>(event.button & 0xFF)};
}

std::vector<MacroEvent> MacroEventsFromDocument(const Json::Value& document) {
    std::vector<MacroEvent> events;
    if (!document.isObject()) return events;
    const Json::Value& list = document["Events"];
    if (!list.isArray()) return events;
    for (const Json::Value& element : list)
        if (element.isObject()) events.push_back(MacroEventFromJson(element));
    return events;
}

std::optional<MacroEvent> PressLeftHeld(const std::vector<MacroEvent>& events) {
    std::vector<MacroEvent> held;  // presses not yet released, in order
    for (const MacroEvent& event : events) {
        if (event.type != kMacroKey && event.type != kMacroModifierKey && event.type != kMacroMouseButton) continue;
        const auto same = [&](const MacroEvent& press) { return press.type == event.type && press.button == event.button; };
        if (event.action == kMacroActionDown) {
            // A repeated press of something already held keeps only its first place in the order.
            if (std::none_of(held.begin(), held.end(), same)) held.push_back(event);
        } else {
            // Anything but exactly "down", even an empty action, releases every held entry with
            // the same type and button.
            std::erase_if(held, same);
        }
    }
    if (held.empty()) return std::nullopt;
    // The earliest press still held is returned: down A, down Shift, up A gives Shift.
    return held.front();
}

}  // namespace velnor7
