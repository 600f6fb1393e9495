// Desktop notifications as balloons of the notification area (plain Win32): a hidden window
// owns the application's icon there, shows each toast as the icon's balloon, and hears when
// the user clicks one. Windows 10 and later show these balloons as toasts.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace sovra::win {

class BalloonNotifier {
public:
    /// The payload of the balloon that was clicked, empty when it had none.
    using TapHandler = std::function<void(const std::wstring &payload)>;
    /// How the notification area is told (Shell_NotifyIconW; tests watch the calls).
    using NotifyIconCall = std::function<BOOL(DWORD message, NOTIFYICONDATAW *data)>;

    /// The message the notification area sends to the window.
    static constexpr UINT callbackMessage = WM_APP + 0x51;
    /// The application's icon; further icons take the ids after it.
    static constexpr UINT iconId = 1;

    explicit BalloonNotifier(TapHandler onTap, NotifyIconCall shell = {});
    /// Takes the icons out of the notification area and destroys the window.
    ~BalloonNotifier();
    BalloonNotifier(const BalloonNotifier &) = delete;
    BalloonNotifier &operator=(const BalloonNotifier &) = delete;

    /// Makes the window and puts the icon into the notification area, its tip the
    /// application's name. The activator GUID, when it is one, names the icon, so that the
    /// user's choice to keep it visible outlives a restart. 0 when the window was made (the
    /// icon may still be missing: without a notification area yet, `show` tries again),
    /// else the Windows error code.
    unsigned long start(const std::wstring &appName, const std::wstring &appId, const std::wstring &activator);

    /// Shows a balloon: title and body are cut to the fields' room; the mail sound is the
    /// system's "Notification.Mail" event, else the balloon is silent. A click reports only
    /// which icon's balloon it was, so every payload has an icon of its own: the first
    /// payload shown takes the application's icon, each other one an icon added for it
    /// (kept until the notifier goes). 0 or the Windows error code.
    unsigned long show(const std::wstring &title, const std::wstring &body, bool mailSound, std::wstring payload);

    HWND window() const { return m_window; }
    bool iconShown() const { return !m_icons.empty() && m_icons.front().shown; }

private:
    /// One icon in the notification area and the payload its balloons carry.
    struct Icon {
        UINT id = iconId;
        std::wstring payload;
        bool claimed = false; // a payload is bound to it
        bool shown = false;
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    NOTIFYICONDATAW iconData(const Icon &icon, UINT flags) const;
    unsigned long addIcon(Icon &icon);
    Icon &iconFor(std::wstring payload);

    TapHandler m_onTap;
    NotifyIconCall m_shell;
    HWND m_window = nullptr;
    std::wstring m_tip;
    GUID m_guid{};
    bool m_useGuid = false;
    UINT m_taskbarCreated = 0;
    std::vector<Icon> m_icons; // the application's first
};

} // namespace sovra::win
