/*
 * Converts in both directions between a stored key assignment and the plain values of the key
 * assignment panel. Decode first finds the category, where an assignment equal to the key's
 * default wins over the type of its code. It then unpacks the code's p1 and p2 bytes into that
 * category's fields. Encode packs the fields back into a code, keeps the rest of the current
 * assignment and clears p3. IsCompleteFunction tells whether the values make a whole function.
 * Categories with a table store a row index into CategoryTable, which is matched on p1 and p2
 * only.
 */
#include "keyboard/KeyAssignmentCodec.h"

#include <algorithm>
#include <span>

#include "keyboard/CategoryTables.h"
#include "keyboard/KeyCodeTable.h"

namespace velnor7 {

namespace {

// A keyboard-key code whose p1 is at or above this value is shown as a combo key, not as a
// keyboard key with a modifier; for example p1 = 129 gives ComboKey.
constexpr uint8_t kFirstComboModifierBits = 129;

// Keeps only the low eight bits, so a typed 300 becomes 44.
uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

// Packs delay into the high nibble and speed into the low one. Each is masked to 0..15 first, so
// delay 3 and speed 10 give 0x3A, and delay 17 is stored as 1.
uint8_t DelayAndSpeed(const PanelValues& values) {
    return static_cast<uint8_t>(((Byte(values.delay) & 0x0F) << 4) | (Byte(values.speed) & 0x0F));
}

// The wheel's count in the second direction is stored negated, as a signed byte.
uint8_t NegatedWheelCount(int count) {
    // The count is cut to 0..127 and then negated modulo 256, so 5 becomes 251 (0xFB). Decode
    // reads the set top bit as direction 1 and recovers 256 - 251 = 5. A count of 0 stays 0 and
    // reads back as the first direction.
    return static_cast<uint8_t>(-(Byte(count) & 0x7F));
}

// Gives the index of the first row whose p1 and p2 match, ignoring the type byte, or kNoSelection
// when no row does.
int TableRow(std::span<const KeyCode> table, const KeyCode& code) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const KeyCode& row) { return row.p1 == code.p1 && row.p2 == code.p2; });
    return found == table.end() ? kNoSelection : static_cast<int>(found - table.begin());
}

// Maps the code's type byte to a panel category. Any type not listed gives no category, and the
// panel then cannot show the assignment.
std::optional<FunctionCategory> CategoryOfType(const KeyCode& code) {
    switch (code.type) {
    case kCodeNone: return FunctionCategory::Default;
    case kCodeMouseButton: return FunctionCategory::MouseButton;
    case kCodeMouseSwing: return FunctionCategory::MouseSwing;
    case kCodeMouseWheel: return FunctionCategory::MouseWheel;
    case kCodeDpi: return FunctionCategory::Dpi;
    case kCodeFire: return FunctionCategory::Fire;
    case kCodeKeyboardKey:
        return code.p1 >= kFirstComboModifierBits ? FunctionCategory::ComboKey : FunctionCategory::KeyboardKey;
    case kCodeConsumer: return FunctionCategory::Media;
    case kCodeSystem: return FunctionCategory::System;
    case kCodeMacro:
    case kCodeMacroRepeated: return FunctionCategory::Macro;
    case kCodeGunKey: return FunctionCategory::GunKey;
    case kCodeComboKey: return FunctionCategory::ComboKey;
    default: return std::nullopt;
    }
}

// The returned assignment keeps every field of current except the code, which is replaced, and p3,
// which is reset to 0.
KeyAssignment WithCode(const KeyAssignment& current, KeyCode code) {
    KeyAssignment result = current;
    result.code = code;
    result.p3 = 0;
    return result;
}

// p1 holds delay in its high nibble and speed in its low nibble. The top bit of p2 is the
// direction, so p1 = 0x3A gives delay 3 and speed 10.
void DecodeMovement(const KeyCode& code, PanelValues& values) {
    values.delay = code.p1 >> 4;
    values.speed = code.p1 & 0x0F;
    values.direction = code.p2 >> 7;
}

}  // namespace

// Row numbers from 0 to 7 map onto choices 1 to 4 twice over, the left and right modifiers alike.
// Row 0 gives k = 1, so choice 1. Row 3 gives 4. Row 4 gives k = 5, so 0 + 1 = 1. Row 7 gives k =
// 8, so 3 + 1 = 4.
int ModifierChoiceForRow(size_t row) {
    const int k = static_cast<int>(row) + 1;
    return k % 5 + k / 5;
}

// Choice 1 gives 0x01, 2 gives 0x02, 3 gives 0x04 and 4 gives 0x08. None, kNoSelection and
// anything above 4 give 0.
uint8_t ModifierBitForChoice(int choice) {
    if (choice < kModifierCtrl || choice > kModifierWin) return 0;
    return static_cast<uint8_t>(1 << (choice - 1));
}

// The default comparison comes first, so a default assignment never reaches the type switch. For
// any other assignment, row stays kNoSelection when the category is missing or its table has no
// matching row.
CategoryMatch CategoryOf(const KeyAssignment& assignment, const KeyAssignment& defaultAssignment) {
    if (assignment == defaultAssignment) return {FunctionCategory::Default, kNoSelection};
    CategoryMatch match;
    match.category = CategoryOfType(assignment.code);
    if (match.category) match.row = TableRow(CategoryTable(*match.category), assignment.code);
    return match;
}

// keyRow is looked up from p2 in every case, including when a modifier is found.
KeyboardKeyDecoding DecodeKeyboardKey(const KeyCode& code) {
    KeyboardKeyDecoding decoded;
    decoded.code = code;
    decoded.keyRow = RowForKeyUsage(code.p2);
    // Only a p1 equal to one of the first kModifierRowCount table codes, which all have p2 = 0,
    // can be shown as a choice. Any other set of bits is cleared and shown as no modifier.
    if (code.p1 != 0) {
        for (size_t row = 0; row < kModifierRowCount; ++row) {
            if (KeyCodeTable[row].code == KeyCode{kCodeKeyboardKey, code.p1, 0}) {
                decoded.modifierChoice = ModifierChoiceForRow(row);
                return decoded;
            }
        }
        decoded.modifierChoice = kModifierNone;
        decoded.code.p1 = 0;
    } else if (decoded.keyRow) {
        decoded.modifierChoice = kModifierNone;
    } else {
        decoded.code.p2 = 0;
    }
    return decoded;
}

// When the category is missing, only the assignment is filled in, and values keep their defaults.
DecodedAssignment Decode(const KeyAssignment& assignment, const KeyAssignment& defaultAssignment, int macroCount) {
    DecodedAssignment decoded;
    decoded.assignment = assignment;
    const CategoryMatch match = CategoryOf(assignment, defaultAssignment);
    decoded.category = match.category;
    if (!match.category) return decoded;

    const KeyCode& code = assignment.code;
    PanelValues& values = decoded.values;
    values.selectedRow = match.row;
    switch (*match.category) {
    case FunctionCategory::MouseSwing:
        DecodeMovement(code, values);
        values.count = code.p2 & 0x7F;
        break;
    case FunctionCategory::MouseWheel:
        DecodeMovement(code, values);
        // In the second direction the count byte is the negated value written by
        // NegatedWheelCount, so it is turned back into a positive count.
        values.count = values.direction == 1 ? 256 - code.p2 : code.p2;
        break;
    case FunctionCategory::Fire:
        values.interval = code.p1;
        values.count = code.p2;
        break;
    case FunctionCategory::KeyboardKey: {
        const KeyboardKeyDecoding key = DecodeKeyboardKey(code);
        values.modifierChoice = key.modifierChoice;
        values.keyUsage = key.code.p2;
        if (key.keyRow) decoded.keyName = KeyCodeTable[*key.keyRow].nameId;
        // The key map receives the code with the parts the panel cannot show already cleared, so
        // the panel's current assignment matches what it displays.
        decoded.assignment.code = key.code;
        break;
    }
    case FunctionCategory::Macro:
        values.macroCount = macroCount;
        if (code.type == kCodeMacroRepeated) values.repeatCount = code.p2;
        // A macro number outside the list leaves macroNumber and runMode unselected. repeatCount
        // and macroCount are still set.
        if (code.p1 < macroCount) {
            values.macroNumber = code.p1;
            // A repeated-macro code is shown as run mode 4, and any other macro code uses p2 as
            // its mode.
            values.runMode = code.type == kCodeMacroRepeated ? 4 : code.p2;
        }
        break;
    case FunctionCategory::GunKey:
        values.gunKeyNumber = code.p1;
        break;
    default:
        break;
    }
    return decoded;
}

bool IsCompleteFunction(FunctionCategory category, const PanelValues& values) {
    switch (category) {
    case FunctionCategory::Default: return true;
    case FunctionCategory::MouseButton:
    case FunctionCategory::Dpi:
    case FunctionCategory::Media:
    case FunctionCategory::System:
    case FunctionCategory::ComboKey: return values.selectedRow != kNoSelection;
    case FunctionCategory::MouseSwing:
    case FunctionCategory::MouseWheel: return values.count >= 1;
    case FunctionCategory::Fire: return values.interval >= 1 && values.count >= 1;
    // Either a captured key or a real modifier is enough. kNoSelection and kModifierNone both fail
    // the modifier test.
    case FunctionCategory::KeyboardKey: return values.keyUsage != 0 || values.modifierChoice > kModifierNone;
    case FunctionCategory::Macro:
        return values.macroNumber != kNoSelection && values.macroNumber < values.macroCount &&
               values.runMode != kNoSelection && (values.runMode < 4 || values.repeatCount >= 1);
    case FunctionCategory::GunKey: return values.gunKeyNumber != kNoSelection;
    }
    // Reached only for a category value outside the enumerators.
    return false;
}

KeyAssignment Encode(FunctionCategory category, const PanelValues& values, const KeyAssignment& current,
                     const KeyAssignment& defaultAssignment) {
    switch (category) {
    case FunctionCategory::Default:
        return defaultAssignment;
    case FunctionCategory::MouseButton:
    case FunctionCategory::Dpi:
    case FunctionCategory::Media:
    case FunctionCategory::System:
    case FunctionCategory::ComboKey: {
        const std::span<const KeyCode> table = CategoryTable(category);
        // A row that is unset or past the end of the table leaves the assignment unchanged.
        if (values.selectedRow < 0 || static_cast<size_t>(values.selectedRow) >= table.size()) return current;
        return WithCode(current, table[static_cast<size_t>(values.selectedRow)]);
    }
    case FunctionCategory::MouseSwing: {
        // Swing keeps the direction in the top bit and the count in the low seven bits. Count 5 in
        // direction 1 gives 0x85.
        const uint8_t count = Byte(values.count) & 0x7F;
        return WithCode(current, {kCodeMouseSwing, DelayAndSpeed(values),
                                  static_cast<uint8_t>(values.direction == 1 ? count | 0x80 : count)});
    }
    case FunctionCategory::MouseWheel: {
        const uint8_t count = values.direction == 1 ? NegatedWheelCount(values.count) : Byte(values.count) & 0x7F;
        return WithCode(current, {kCodeMouseWheel, DelayAndSpeed(values), count});
    }
    case FunctionCategory::Fire:
        return WithCode(current, {kCodeFire, Byte(values.interval), Byte(values.count)});
    case FunctionCategory::KeyboardKey:
        // Only a single modifier bit can be produced, so a decoded multi-bit p1 that was cleared
        // to none stays cleared.
        return WithCode(current, {kCodeKeyboardKey, ModifierBitForChoice(values.modifierChoice), values.keyUsage});
    case FunctionCategory::Macro: {
        if (values.macroNumber < 0 || values.macroNumber >= values.macroCount) return current;
        // A cleared run-mode combo stands for the first mode, not for mode 255.
        const int runMode = std::max(values.runMode, 0);
        // Modes 0 to 3 go into p2 of a plain macro code. Mode 4 and above switch to the repeated
        // type, where p2 holds the repeat count instead.
        if (runMode < 4) return WithCode(current, {kCodeMacro, Byte(values.macroNumber), Byte(runMode)});
        return WithCode(current, {kCodeMacroRepeated, Byte(values.macroNumber), Byte(values.repeatCount)});
    }
    case FunctionCategory::GunKey:
        if (values.gunKeyNumber < 0) return current;
        return WithCode(current, {kCodeGunKey, Byte(values.gunKeyNumber), 0});
    }
    // Reached only for a category value outside the enumerators.
    return current;
}

}  // namespace velnor7
