/*
 * Compares user-given names with only ASCII A to Z folded to lower case, so every other byte must
 * match exactly.
 */
#include "common/DisplayNames.h"

#include <algorithm>

namespace velnor7 {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameDisplayName(std::string_view a, std::string_view b) {
    // Both ranges are bounded, so names of different lengths never compare equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool IsOneLineName(std::string_view name) {
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace velnor7
