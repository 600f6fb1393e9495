// A secret on the Windows clipboard (plain Win32): the text together with the formats that
// keep it out of clipboard monitors, the clipboard history and the cloud clipboard.
#pragma once

#include <string>
#include <string_view>

namespace sovra::win {

/// The registered formats put beside a secret, each holding the DWORD 0:
/// "ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory" and
/// "CanUploadToCloudClipboard".
inline constexpr const wchar_t *secretClipboardFormats[] = {
    L"ExcludeClipboardContentFromMonitorProcessing",
    L"CanIncludeInClipboardHistory",
    L"CanUploadToCloudClipboard",
};

/// The text as the clipboard's Unicode text holds it: every line break as CR LF.
std::wstring clipboardLineBreaks(std::wstring_view text);

/// Replaces the clipboard's content with `text` (CF_UNICODETEXT) and the formats above.
/// Returns the clipboard's sequence number after the change, or 0 when the clipboard could
/// not be written (another program held it open): then nothing was put on it.
unsigned long putSecretText(std::wstring_view text);

/// Empties the clipboard when nothing has changed it since the change that gave `sequence`.
/// True when it was emptied.
bool clearClipboardIfUnchanged(unsigned long sequence);

} // namespace sovra::win
