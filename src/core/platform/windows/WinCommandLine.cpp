#include "WinCommandLine.h"

namespace sovra::win {

std::wstring quoteArgument(std::wstring_view argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
        return std::wstring(argument);
    std::wstring out(1, L'"');
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them: then each one is doubled
        // and one more escapes the quote itself.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        out += c;
        backslashes = 0;
    }
    // The closing quote follows: trailing backslashes must not escape it.
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

std::optional<std::wstring> argumentText(const std::vector<std::wstring> &arguments)
{
    std::wstring out;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].find(L'\0') != std::wstring::npos)
            return std::nullopt;
        if (i > 0)
            out += L' ';
        out += quoteArgument(arguments[i]);
    }
    return out;
}

std::optional<std::wstring> commandLine(std::wstring_view program, const std::vector<std::wstring> &arguments)
{
    if (program.empty() || program.find_first_of(std::wstring_view(L"\"\0", 2)) != std::wstring_view::npos)
        return std::nullopt;
    auto rest = argumentText(arguments);
    if (!rest)
        return std::nullopt;
    std::wstring line = L"\"" + std::wstring(program) + L"\"";
    if (!arguments.empty())
        line += L' ' + *rest;
    return line;
}

} // namespace sovra::win
