/*
 * Writes the Zone.Identifier alternate data stream onto an existing file. It first checks that the
 * path names a plain file, not a stream or folder, on a volume that keeps named streams.
 */
#include "WinDownloadMark.h"

#include <windows.h>

#include <vector>

namespace sovra::win {

bool volumeHasNamedStreams(const std::wstring &path)
{
    // Leaves room for the whole path plus a trailing backslash and NUL, since the volume root is
    // taken from the path.
    std::vector<wchar_t> root(path.size() + 2);
    DWORD flags = 0;
    if (!GetVolumePathNameW(path.c_str(), root.data(), DWORD(root.size()))
        || !GetVolumeInformationW(root.data(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return false;
    return (flags & FILE_NAMED_STREAMS) != 0;
}

unsigned long writeZoneIdentifier(const std::wstring &path, const std::string &text)
{
    // Opening "<path>:Zone.Identifier" creates the file itself when it is missing, and
    // a path that already names a stream would give "<file>:<stream>:Zone.Identifier":
    // only an existing plain file is marked.
    const std::size_t separator = path.find_last_of(L"\\/");
    // Only a colon after the last separator is refused: "C:\dl\f.txt" passes, while
    // "C:\dl\f.txt:s" gives ERROR_INVALID_NAME.
    if (path.find(L':', separator == std::wstring::npos ? 0 : separator + 1) != std::wstring::npos)
        return ERROR_INVALID_NAME;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_FILE_NOT_FOUND;
    if (!volumeHasNamedStreams(path))
        return ERROR_NOT_SUPPORTED;

    const std::wstring stream = path + L":Zone.Identifier";
    HANDLE file = CreateFileW(stream.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    // A short write counts as ERROR_WRITE_FAULT, and a failed write's error is read before
    // CloseHandle can replace it.
    const DWORD error = ok && written == text.size() ? ERROR_SUCCESS : (ok ? ERROR_WRITE_FAULT : GetLastError());
    CloseHandle(file);
    return error;
}

} // namespace sovra::win
