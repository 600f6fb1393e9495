// Writing the downloaded-from-the-internet mark next to a saved file (plain Win32).
#pragma once

#include <string>

namespace sovra::win {

/// True when the volume that holds the path keeps alternate data streams (NTFS does; FAT
/// drives and many network shares do not, and then a file cannot carry the mark).
bool volumeHasNamedStreams(const std::wstring &path);

/// Writes `text` as the "Zone.Identifier" stream of the existing file at `path`, replacing
/// an earlier one. The file's own content is not touched. 0 when written, else the Windows
/// error code (ERROR_FILE_NOT_FOUND for a missing file or a folder, ERROR_NOT_SUPPORTED
/// where the volume keeps no streams).
unsigned long writeZoneIdentifier(const std::wstring &path, const std::string &text);

} // namespace sovra::win
