// Starting a program as a process of its own (plain Win32).
#pragma once

#include <string>
#include <vector>

namespace sovra::win {

/// Starts the program with the arguments and lets it run on its own: no handle of this
/// process is inherited, no console is shared, and it starts in its own folder. A program
/// that asks for administrator rights is started through the shell, which asks the user.
/// 0 when it started, else the Windows error code.
unsigned long startDetachedProcess(const std::wstring &program, const std::vector<std::wstring> &arguments);

} // namespace sovra::win
