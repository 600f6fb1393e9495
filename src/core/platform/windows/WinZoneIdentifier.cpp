/*
 * Builds the Zone.Identifier text from up to two addresses, each kept only after `recordableUrl`
 * has reduced it to printable-ASCII http(s) without credentials, query or fragment. A rejected
 * address is simply left out, so the text always carries at least the zone lines.
 */
#include "WinZoneIdentifier.h"

#include <algorithm>

namespace sovra::win {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> recordableUrl(std::wstring_view url)
{
    constexpr std::size_t maxLength = 2048;
    if (url.empty() || url.size() > maxLength)
        return std::nullopt;
    std::string text;
    text.reserve(url.size());
    for (const wchar_t c : url) {
        // Anything else would let the address end its line and add keys of its own.
        if (c < 0x21 || c > 0x7e)
            return std::nullopt;
        text += char(c);
    }
    std::size_t schemeEnd = 0;
    if (startsWithNoCase(text, "http://"))
        schemeEnd = 7;
    else if (startsWithNoCase(text, "https://"))
        schemeEnd = 8;
    else
        return std::nullopt;

    // When neither '?' nor '#' occurs, find_first_of gives npos and substr keeps the whole text.
    text = text.substr(0, text.find_first_of("?#"));
    const std::size_t authorityEnd = std::min(text.find('/', schemeEnd), text.size());
    const std::size_t at = text.rfind('@', authorityEnd - 1);
    if (at != std::string::npos && at >= schemeEnd)
        text.erase(schemeEnd, at + 1 - schemeEnd);
    if (text.size() == schemeEnd || text[schemeEnd] == '/')
        return std::nullopt; // no host
    return text;
}

std::string zoneIdentifierText(std::wstring_view hostUrl, std::wstring_view referrerUrl)
{
    std::string text = "[ZoneTransfer]\r\nZoneId=3\r\n";
    if (const auto referrer = recordableUrl(referrerUrl))
        text += "ReferrerUrl=" + *referrer + "\r\n";
    if (const auto host = recordableUrl(hostUrl))
        text += "HostUrl=" + *host + "\r\n";
    return text;
}

} // namespace sovra::win
