#include "WinProcess.h"

#include "WinCommandLine.h"

#include <windows.h>
#include <shellapi.h>

namespace sovra::win {

namespace {

// ERROR_ELEVATION_REQUIRED, which not every SDK's headers name.
constexpr DWORD elevationRequired = 740;

std::wstring folderOf(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

unsigned long startThroughShell(const std::wstring &program, const std::wstring &parameters, const std::wstring &folder)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Waits until the start is done (this thread may end soon after) and shows no error
    // boxes: the caller reports the failure.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return GetLastError();
    return ERROR_SUCCESS;
}

} // namespace

unsigned long startDetachedProcess(const std::wstring &program, const std::vector<std::wstring> &arguments)
{
    const auto line = commandLine(program, arguments);
    const auto parameters = argumentText(arguments);
    if (!line || !parameters)
        return ERROR_INVALID_PARAMETER;
    const std::wstring folder = folderOf(program);

    // CreateProcessW may write into the command line it is given.
    std::wstring writable = *line;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The program is named exactly, so nothing is searched for and no part of a path with
    // spaces can be taken for the program.
    if (CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, /*bInheritHandles*/ FALSE,
                       DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    // An installer that needs administrator rights cannot be created directly by a process
    // that runs without them; the shell asks the user to allow it.
    if (error == elevationRequired)
        return startThroughShell(program, *parameters, folder);
    return error;
}

} // namespace sovra::win
