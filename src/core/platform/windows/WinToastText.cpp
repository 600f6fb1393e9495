/*
 * Plain UTF-16 helpers for the balloon fields: cutting text to a fixed number of units, and
 * parsing a GUID's text form into its fields. The Win32 side converts its wide strings to
 * u16string before calling them.
 */
#include "WinToastText.h"

namespace sovra::win {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

/// `digits` hexadecimal digits from `text` at `at`; none when any is not one.
std::optional<std::uint32_t> hexField(std::u16string_view text, std::size_t at, std::size_t digits)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        // No bounds check here: parseGuid only reads fields after it has confirmed the text is
        // exactly 36 units long.
        const int v = hexValue(text[at + i]);
        if (v < 0)
            return std::nullopt;
        value = value << 4 | std::uint32_t(v);
    }
    return value;
}

} // namespace

std::u16string fitBalloonText(std::u16string_view text, std::size_t maxUnits)
{
    std::u16string out(text);
    for (char16_t &c : out)
        if (c == u'\0')
            c = u' ';
    if (out.size() <= maxUnits)
        return out;
    // One unit is kept back for the ellipsis, so the result never exceeds maxUnits; e.g. with 63
    // and a 100-unit text, 62 units remain before trimming, and the '…' makes 63 at most.
    out.resize(maxUnits - 1);
    // Otherwise the text would end in a high surrogate without its low half.
    if (!out.empty() && isHighSurrogate(out.back()))
        out.pop_back();
    while (!out.empty() && (out.back() == u' ' || out.back() == u'\t' || out.back() == u'\n' || out.back() == u'\r'))
        out.pop_back();
    out += u'\u2026';
    return out;
}

std::optional<Guid> parseGuid(std::u16string_view text)
{
    // Braces are stripped only as a pair around exactly 36 characters; a single brace leaves a
    // length that fails the next check.
    if (text.size() == 38 && text.front() == u'{' && text.back() == u'}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return std::nullopt;
    for (const std::size_t dash : {8u, 13u, 18u, 23u})
        if (text[dash] != u'-')
            return std::nullopt;
    const auto d1 = hexField(text, 0, 8);
    const auto d2 = hexField(text, 9, 4);
    const auto d3 = hexField(text, 14, 4);
    if (!d1 || !d2 || !d3)
        return std::nullopt;
    Guid guid{*d1, std::uint16_t(*d2), std::uint16_t(*d3), {}};
    // The last two groups are eight bytes in the order written.
    constexpr std::size_t bytes[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto b = hexField(text, bytes[i], 2);
        if (!b)
            return std::nullopt;
        guid.data4[i] = std::uint8_t(*b);
    }
    return guid;
}

} // namespace sovra::win
