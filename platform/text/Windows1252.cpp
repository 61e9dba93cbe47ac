/*
 * Converts between Windows-1252 bytes and Unicode. Bytes 0x80 to 0x9F are looked up in a 32-entry
 * table, and every other byte maps to the code point of the same value. The reverse direction
 * searches that table.
 */
#include "platform/text/Windows1252.h"

#include <array>

#include "platform/text/Utf8.h"

namespace wexal::text {
namespace {

// Bytes 0x80 to 0x9F; the others stand for the character of the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t Windows1252Char(unsigned char byte) {
    // For example, byte 0x41 is outside the range and becomes U+0041, while byte 0x85 reads entry
    // 5.
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char16_t{byte};
}

std::optional<unsigned char> Windows1252Byte(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<unsigned char>(character);
    }
    // Characters from 0x80 to 0x9F and above 0xFF are searched for linearly, giving byte 0x80 plus
    // their index; a character not in the table yields nullopt.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == character) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The input size is only a lower bound, since each byte becomes one to three UTF-8 bytes.
    out.reserve(bytes.size());
    for (const char c : bytes) {
        AppendUtf8(out, Windows1252Char(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace wexal::text
