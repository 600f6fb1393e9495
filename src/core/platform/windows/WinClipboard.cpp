#include "WinClipboard.h"

#include <windows.h>

#include <cstring>

namespace sovra::win {

namespace {

/// A message-only window of our own owns what we put on the clipboard: a clipboard opened
/// without a window gets no owner, and writing to it may then fail.
HWND ownerWindow()
{
    static const HWND window = [] {
        const HINSTANCE self = GetModuleHandleW(nullptr);
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof(cls);
        cls.lpfnWndProc = DefWindowProcW;
        cls.hInstance = self;
        cls.lpszClassName = L"SovraSecretClipboardOwner";
        RegisterClassExW(&cls);
        return CreateWindowExW(0, cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, self, nullptr);
    }();
    return window;
}

/// Another program may hold the clipboard for a moment: a few tries, 20 ms apart.
bool openClipboard()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (OpenClipboard(ownerWindow()))
            return true;
        Sleep(20);
    }
    return false;
}

/// Moveable global memory holding `size` bytes from `bytes`, or null.
HGLOBAL globalCopy(const void *bytes, std::size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return nullptr;
    void *target = GlobalLock(memory);
    if (!target) {
        GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(memory);
    return memory;
}

/// Hands the memory to the clipboard; frees it when the clipboard refuses it.
bool put(UINT format, HGLOBAL memory)
{
    if (!memory)
        return false;
    if (SetClipboardData(format, memory))
        return true;
    GlobalFree(memory);
    return false;
}

} // namespace

std::wstring clipboardLineBreaks(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r') {
            out += L"\r\n";
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else if (c == L'\n') {
            out += L"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

unsigned long putSecretText(std::wstring_view text)
{
    const std::wstring body = clipboardLineBreaks(text);
    if (!openClipboard())
        return 0;
    bool ok = EmptyClipboard() != FALSE;
    ok = ok && put(CF_UNICODETEXT, globalCopy(body.c_str(), (body.size() + 1) * sizeof(wchar_t)));
    const DWORD no = 0;
    for (const wchar_t *name : secretClipboardFormats) {
        const UINT format = RegisterClipboardFormatW(name);
        ok = ok && format != 0 && put(format, globalCopy(&no, sizeof(no)));
    }
    if (!ok)
        EmptyClipboard();
    CloseClipboard();
    return ok ? GetClipboardSequenceNumber() : 0;
}

bool clearClipboardIfUnchanged(unsigned long sequence)
{
    if (sequence == 0 || GetClipboardSequenceNumber() != sequence)
        return false;
    if (!openClipboard())
        return false;
    // Checked again while the clipboard is ours: nothing can change it in between.
    const bool unchanged = GetClipboardSequenceNumber() == sequence;
    const bool cleared = unchanged && EmptyClipboard() != FALSE;
    CloseClipboard();
    return cleared;
}

} // namespace sovra::win
