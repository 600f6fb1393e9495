// The portable text parts of the notification balloons: texts cut to the fixed fields of
// the notification area, and the activator GUID read from its text form. No Win32 here, so
// that the client's own test run checks them too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sovra::win {

/// Room in the balloon's fields, in UTF-16 units, without the closing NUL.
inline constexpr std::size_t kBalloonTitleUnits = 63;
inline constexpr std::size_t kBalloonBodyUnits = 255;
inline constexpr std::size_t kTipUnits = 127;

/// The text as it fits into a field of `maxUnits` UTF-16 units: NULs (which would end it
/// early) become blanks; a longer text is cut, never inside a surrogate pair, its trailing
/// blanks dropped, and ends in "…". `maxUnits` is at least 1.
std::u16string fitBalloonText(std::u16string_view text, std::size_t maxUnits);

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};
    bool operator==(const Guid &) const = default;
};

/// A GUID written as 8-4-4-4-12 hexadecimal digits, with or without braces; none for any
/// other text.
std::optional<Guid> parseGuid(std::u16string_view text);

} // namespace sovra::win
