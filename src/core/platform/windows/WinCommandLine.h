// Windows command lines: a program receives one string and splits it into arguments
// itself, so every argument has to be written the way the C runtime splits them again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sovra::win {

/// The argument written so that the C runtime's splitting (and CommandLineToArgvW) gives it
/// back unchanged: as it is when it has no blank or quote, else quoted with the
/// backslashes before a quote, and at the end, doubled.
std::wstring quoteArgument(std::wstring_view argument);

/// The arguments quoted and joined by spaces (the parameter text of ShellExecuteExW); none
/// when an argument holds a NUL, which would cut the line short.
std::optional<std::wstring> argumentText(const std::vector<std::wstring> &arguments);

/// The whole command line: the program path always in quotes (a path with spaces must not
/// be read as a shorter program plus arguments), then the arguments. None when the path is
/// empty or holds a quote or NUL (the first word is taken without escapes, so such a path
/// cannot be written), or when an argument holds a NUL.
std::optional<std::wstring> commandLine(std::wstring_view program, const std::vector<std::wstring> &arguments);

} // namespace sovra::win
