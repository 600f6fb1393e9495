/*
 * Reads the user's text-size percentage from the registry and watches its key for changes. `read`
 * queries the value afresh on each call and needs no open key; `watch` opens the key and makes the
 * manual-reset event on first use, keeps both for later calls, and rearms a one-shot notification
 * each time; the destructor closes them.
 */
#include "WinTextScale.h"

namespace sovra::win {

namespace {
constexpr DWORD kSmallest = 100;
constexpr DWORD kLargest = 225;
} // namespace

TextScaleSetting::TextScaleSetting(std::wstring keyPath) : m_keyPath(std::move(keyPath)) {}

TextScaleSetting::~TextScaleSetting()
{
    // Closing the key ends the pending notification.
    if (m_key)
        RegCloseKey(m_key);
    if (m_event)
        CloseHandle(m_event);
}

double TextScaleSetting::read() const
{
    DWORD percent = 0;
    DWORD size = sizeof percent;
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, m_keyPath.c_str(), valueName, RRF_RT_REG_DWORD, nullptr,
                                        &percent, &size);
    // A missing value, a value of another type or an out-of-range percentage all give 1.0; e.g.
    // 150 reads as 1.5, 250 as 1.0.
    if (status != ERROR_SUCCESS || percent < kSmallest || percent > kLargest)
        return 1.0;
    return double(percent) / 100.0;
}

bool TextScaleSetting::watch()
{
    if (!m_key && RegOpenKeyExW(HKEY_CURRENT_USER, m_keyPath.c_str(), 0, KEY_NOTIFY | KEY_QUERY_VALUE, &m_key)
                      != ERROR_SUCCESS) {
        m_key = nullptr;
        return false;
    }
    if (!m_event)
        m_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_event)
        return false;
    ResetEvent(m_event);
    // One notification per call: asked again after each change.
    return RegNotifyChangeKeyValue(m_key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, m_event, TRUE) == ERROR_SUCCESS;
}

} // namespace sovra::win
