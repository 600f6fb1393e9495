// Cases shared by the Windows test program (cross-compiled, run under wine) and the
// client's own test run: the expected command-line quoting and zone-mark text.
#pragma once

#include <string_view>

namespace sovra::win::cases {

struct Quote {
    std::wstring_view argument;
    std::wstring_view quoted;
};

// Runs of backslashes are literal except before a quote and before the closing quote.
inline constexpr Quote quotes[] = {
    {L"/S", L"/S"},
    {L"/UPDATE", L"/UPDATE"},
    {L"", L"\"\""},
    {L"with space", L"\"with space\""},
    {L"tab\there", L"\"tab\there\""},
    {L"new\nline", L"\"new\nline\""},
    {L"vertical\vtab", L"\"vertical\vtab\""},
    {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
    {L"\"", L"\"\\\"\""},
    {L"a\\\\b", L"a\\\\b"},
    {L"ends\\", L"ends\\"},
    {L"C:\\Program Files\\", L"\"C:\\Program Files\\\\\""},
    {L"two\\\\ trailing\\\\", L"\"two\\\\ trailing\\\\\\\\\""},
    {L"back\\\"quote", L"\"back\\\\\\\"quote\""},
    {L"\\\\\"", L"\"\\\\\\\\\\\"\""},
    {L"\\\\server\\share folder\\f.txt", L"\"\\\\server\\share folder\\f.txt\""},
    {L"\u015E\u0259ki", L"\u015E\u0259ki"},
    {L"x=\"a b\" \\\\\"", L"\"x=\\\"a b\\\" \\\\\\\\\\\"\""},
};

struct Url {
    std::wstring_view url;
    /// What the mark records; empty: nothing.
    std::string_view recorded;
};

inline constexpr Url urls[] = {
    {L"https://mail.sovra.az/files/report.pdf", "https://mail.sovra.az/files/report.pdf"},
    {L"HTTP://Example.com/a%20b.txt", "HTTP://Example.com/a%20b.txt"},
    {L"https://mail.sovra.az/dl?token=secret#part", "https://mail.sovra.az/dl"},
    {L"https://user:pass@mail.sovra.az/f.pdf", "https://mail.sovra.az/f.pdf"},
    {L"https://mail.sovra.az/a@b/f.pdf", "https://mail.sovra.az/a@b/f.pdf"},
    {L"https://mail.sovra.az", "https://mail.sovra.az"},
    {L"", ""},
    {L"file:///C:/Windows/x.exe", ""},
    {L"javascript:alert(1)", ""},
    {L"ftp://host/f", ""},
    {L"https://", ""},
    {L"https:///path", ""},
    {L"https://user@/path", ""},
    {L"https://host/a b", ""},
    {L"https://host/x\r\nZoneId=0", ""},
    {L"https://host/\u015F", ""},
    {L"https://host/x\tZoneId=0", ""},
};

} // namespace sovra::win::cases
