// The system's text size (Settings, Accessibility, Text size; plain Win32): a percentage
// under the user's accessibility key that Windows applies to the text of its own views,
// read as a scale and watched for changes.
#pragma once

#include <windows.h>

#include <string>

namespace sovra::win {

class TextScaleSetting {
public:
    /// The user's own key, where Windows keeps the setting.
    static constexpr const wchar_t *defaultKey = L"Software\\Microsoft\\Accessibility";
    static constexpr const wchar_t *valueName = L"TextScaleFactor";

    /// Reads the value under `keyPath` of the current user's registry (tests name a key of
    /// their own).
    explicit TextScaleSetting(std::wstring keyPath = defaultKey);
    /// Stops the watch.
    ~TextScaleSetting();
    TextScaleSetting(const TextScaleSetting &) = delete;
    TextScaleSetting &operator=(const TextScaleSetting &) = delete;

    /// The scale: the percentage (100 to 225) divided by 100; 1 where the setting is
    /// missing, of another type, or outside that range.
    double read() const;

    /// Starts watching the key, or watches again after `changed()` was signalled: the next
    /// change of its values signals the event once. False where the key cannot be watched
    /// (it does not exist: the setting was never made).
    bool watch();
    /// The event that a change signals (a manual-reset event; `watch` resets it), null
    /// before the first `watch`.
    HANDLE changed() const { return m_event; }

private:
    std::wstring m_keyPath;
    HKEY m_key = nullptr;
    HANDLE m_event = nullptr;
};

} // namespace sovra::win
