// Cases shared by the Windows test program (cross-compiled, run under wine) and the
// client's own test run: balloon texts cut to their fields, and the activator GUID.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sovra::win::cases {

struct Fit {
    std::u16string_view text;
    std::size_t room;
    std::u16string_view fitted;
};

inline constexpr Fit fits[] = {
    {u"Salam", 63, u"Salam"},
    {u"", 63, u""},
    {u"abcde", 5, u"abcde"},
    {u"abcdef", 5, u"abcd\u2026"},
    // Blanks before the cut go, so the ellipsis follows the last word.
    {u"ab   cdef", 5, u"ab\u2026"},
    // A pair of surrogates is never split.
    {u"abc\U0001F600def", 5, u"abc\u2026"},
    {u"ab\U0001F600def", 5, u"ab\U0001F600\u2026"},
    // A NUL would end the field early.
    {std::u16string_view(u"a\0b", 3), 63, u"a b"},
    {u"abc", 1, u"\u2026"},
    {u"\u015E\u0259ki, G\u0259nc\u0259", 6, u"\u015E\u0259ki,\u2026"},
};

struct GuidText {
    std::u16string_view text;
    bool valid;
};

/// The GUID that the valid texts below name.
inline constexpr std::uint32_t guidData1 = 0xA2DBFB1C;
inline constexpr std::uint16_t guidData2 = 0xA3BE;
inline constexpr std::uint16_t guidData3 = 0x4590;
inline constexpr std::array<std::uint8_t, 8> guidData4 = {0x9B, 0xE5, 0xA9, 0x88, 0x8E, 0xED, 0xE2, 0xDD};

inline constexpr GuidText guids[] = {
    {u"{A2DBFB1C-A3BE-4590-9BE5-A9888EEDE2DD}", true},
    {u"a2dbfb1c-a3be-4590-9be5-a9888eede2dd", true},
    {u"", false},
    {u"{A2DBFB1C-A3BE-4590-9BE5-A9888EEDE2DD", false},
    {u"A2DBFB1C-A3BE-4590-9BE5-A9888EEDE2DD}", false},
    {u"A2DBFB1CA3BE45909BE5A9888EEDE2DD", false},
    {u"{A2DBFB1C-A3BE-4590-9BE5A-9888EEDE2DD}", false},
    {u"{G2DBFB1C-A3BE-4590-9BE5-A9888EEDE2DD}", false},
    {u"{A2DBFB1C-A3BE-4590-9BE5-A9888EEDE2D }", false},
};

} // namespace sovra::win::cases
