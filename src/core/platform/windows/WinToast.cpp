#include "WinToast.h"

#include "WinToastText.h"

#include <mmsystem.h>

#include <algorithm>

// The Windows SDK has it; older MinGW headers lack it.
#ifndef SND_SYSTEM
#define SND_SYSTEM 0x00200000
#endif

namespace sovra::win {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {

std::u16string utf16(const std::wstring &text) { return std::u16string(text.begin(), text.end()); }

/// Copies the text, cut to the field's room, into a fixed field with its closing NUL.
template<std::size_t N>
void copyField(WCHAR (&field)[N], const std::wstring &text)
{
    const std::u16string fitted = fitBalloonText(utf16(text), N - 1);
    std::copy(fitted.begin(), fitted.end(), field);
    field[fitted.size()] = L'\0';
}

unsigned long lastErrorOr(unsigned long fallback)
{
    const DWORD error = GetLastError();
    return error != 0 ? error : fallback;
}

/// The program's own icon (a Qt build names it IDI_ICON1), else the system's.
HICON applicationIcon()
{
    const HINSTANCE self = GetModuleHandleW(nullptr);
    if (HICON icon = LoadIconW(self, L"IDI_ICON1"))
        return icon;
    if (HICON icon = LoadIconW(self, MAKEINTRESOURCEW(1)))
        return icon;
    return LoadIconW(nullptr, IDI_APPLICATION);
}

const wchar_t kClassName[] = L"SovraNotificationWindow";

} // namespace

BalloonNotifier::BalloonNotifier(TapHandler onTap, NotifyIconCall shell)
    : m_onTap(std::move(onTap)), m_shell(shell ? std::move(shell) : NotifyIconCall(&Shell_NotifyIconW))
{
}

BalloonNotifier::~BalloonNotifier()
{
    for (const Icon &icon : m_icons) {
        if (!icon.shown)
            continue;
        NOTIFYICONDATAW data = iconData(icon, 0);
        m_shell(NIM_DELETE, &data);
    }
    if (m_window)
        DestroyWindow(m_window);
}

unsigned long BalloonNotifier::start(const std::wstring &appName, const std::wstring &, const std::wstring &activator)
{
    if (m_window)
        return 0;
    m_tip = appName;
    if (const std::optional<Guid> guid = parseGuid(utf16(activator))) {
        m_guid.Data1 = guid->data1;
        m_guid.Data2 = guid->data2;
        m_guid.Data3 = guid->data3;
        std::copy(guid->data4.begin(), guid->data4.end(), m_guid.Data4);
        m_useGuid = true;
    }

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &BalloonNotifier::windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return lastErrorOr(ERROR_GEN_FAILURE);
    // A top-level window that is never shown hears "TaskbarCreated" when the notification
    // area starts again and puts the icons back. Where no such window can be made (a
    // session without a desktop), a message-only window still takes the clicks.
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, appName.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               instance, this);
    if (!m_window)
        m_window = CreateWindowExW(0, kClassName, appName.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!m_window)
        return lastErrorOr(ERROR_GEN_FAILURE);
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    m_icons.assign(1, Icon{});
    addIcon(m_icons.front()); // without a notification area yet, show tries again
    return 0;
}

NOTIFYICONDATAW BalloonNotifier::iconData(const Icon &icon, UINT flags) const
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = m_window;
    data.uID = icon.id;
    data.uFlags = flags;
    // Only the application's icon is named by the GUID: a GUID names one icon.
    if (m_useGuid && icon.id == iconId) {
        data.uFlags |= NIF_GUID;
        data.guidItem = m_guid;
    }
    return data;
}

unsigned long BalloonNotifier::addIcon(Icon &icon)
{
    NOTIFYICONDATAW data = iconData(icon, NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    data.uCallbackMessage = callbackMessage;
    data.hIcon = applicationIcon();
    copyField(data.szTip, m_tip);
    // An icon left behind by an earlier run of the program would refuse the new one.
    m_shell(NIM_DELETE, &data);
    BOOL added = m_shell(NIM_ADD, &data);
    if (!added && (data.uFlags & NIF_GUID)) {
        // Windows ties an icon's GUID to the program's path: after the program moved, the
        // icon is added under the window and id alone.
        m_useGuid = false;
        data.uFlags &= ~NIF_GUID;
        data.guidItem = GUID{};
        added = m_shell(NIM_ADD, &data);
    }
    if (!added)
        return lastErrorOr(ERROR_GEN_FAILURE);
    data.uVersion = NOTIFYICON_VERSION_4;
    m_shell(NIM_SETVERSION, &data);
    icon.shown = true;
    return 0;
}

BalloonNotifier::Icon &BalloonNotifier::iconFor(std::wstring payload)
{
    for (Icon &icon : m_icons)
        if (icon.claimed && icon.payload == payload)
            return icon;
    Icon &first = m_icons.front();
    if (!first.claimed) {
        first.payload = std::move(payload);
        first.claimed = true;
        return first;
    }
    Icon added;
    added.id = m_icons.back().id + 1;
    added.payload = std::move(payload);
    added.claimed = true;
    m_icons.push_back(std::move(added));
    return m_icons.back();
}

unsigned long BalloonNotifier::show(const std::wstring &title, const std::wstring &body, bool mailSound,
                                    std::wstring payload)
{
    if (!m_window)
        return ERROR_INVALID_HANDLE;
    Icon &icon = iconFor(std::move(payload));
    if (!icon.shown)
        if (const unsigned long error = addIcon(icon))
            return error;
    const auto balloon = [&] {
        NOTIFYICONDATAW data = iconData(icon, NIF_INFO);
        copyField(data.szInfoTitle, title);
        copyField(data.szInfo, body);
        // The balloon's own sound is the plain notification sound: the mail sound is
        // played below instead.
        data.dwInfoFlags = NIIF_NONE | NIIF_NOSOUND | NIIF_RESPECT_QUIET_TIME;
        return data;
    };
    NOTIFYICONDATAW data = balloon();
    if (!m_shell(NIM_MODIFY, &data)) {
        // The notification area lost the icon (it started again unnoticed): add it anew.
        icon.shown = false;
        if (const unsigned long error = addIcon(icon))
            return error;
        data = balloon();
        if (!m_shell(NIM_MODIFY, &data))
            return lastErrorOr(ERROR_GEN_FAILURE);
    }
    // Without a "Notification.Mail" sound in the user's scheme the system's default plays.
    if (mailSound)
        PlaySoundW(L"Notification.Mail", nullptr, SND_ALIAS | SND_ASYNC | SND_SYSTEM);
    return 0;
}

LRESULT CALLBACK BalloonNotifier::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto *self = reinterpret_cast<BalloonNotifier *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->m_window == window)
        return self->handle(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT BalloonNotifier::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == callbackMessage) {
        // With version 4 the event is the low word; the high word is the icon's id.
        // An id of no added icon is the application's (named by its GUID, the id may not
        // be given).
        if (LOWORD(lParam) == NIN_BALLOONUSERCLICK && m_onTap && !m_icons.empty()) {
            const Icon *clicked = &m_icons.front();
            for (const Icon &icon : m_icons)
                if (icon.id == HIWORD(lParam))
                    clicked = &icon;
            const std::wstring payload = clicked->claimed ? clicked->payload : std::wstring();
            m_onTap(payload); // a copy: the handler may show the next balloon
        }
        return 0;
    }
    if (m_taskbarCreated != 0 && message == m_taskbarCreated) {
        for (Icon &icon : m_icons) {
            icon.shown = false;
            addIcon(icon);
        }
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace sovra::win
