// The secret on the Windows clipboard: the text with CR LF line breaks and the three
// registered formats holding DWORD 0; it is emptied only while nothing has changed the
// clipboard since, and a text another program copied meanwhile stays.
#include "core/platform/windows/WinClipboard.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

using namespace sovra::win;

namespace {

int failures = 0;

void check(bool ok, const char *what, int line)
{
    if (ok)
        return;
    ++failures;
    std::printf("FAIL win_clipboard_test.cpp line %d: %s\n", line, what);
}
#define CHECK(cond) check((cond), #cond, __LINE__)

/// The clipboard's Unicode text, or none.
std::optional<std::wstring> clipboardText()
{
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
            text = std::wstring(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

/// The DWORD that a registered format holds, or none when the clipboard lacks it.
std::optional<DWORD> formatValue(const wchar_t *name)
{
    const UINT format = RegisterClipboardFormatW(name);
    if (!format || !OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<DWORD> value;
    if (HANDLE data = GetClipboardData(format)) {
        if (GlobalSize(data) >= sizeof(DWORD)) {
            if (const void *bytes = GlobalLock(data)) {
                DWORD v = 0;
                std::memcpy(&v, bytes, sizeof(v));
                value = v;
                GlobalUnlock(data);
            }
        }
    }
    CloseClipboard();
    return value;
}

/// Another program's ordinary copy.
bool copyPlain(const std::wstring &text)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    const bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return ok;
}

} // namespace

int clipboardCases()
{
    CHECK(clipboardLineBreaks(L"a\nb") == L"a\r\nb");
    CHECK(clipboardLineBreaks(L"a\r\nb\rc\n") == L"a\r\nb\r\nc\r\n");
    CHECK(clipboardLineBreaks(L"") == L"");

    // The sign-in details as the credentials dialog copies them.
    const unsigned long sequence = putSecretText(L"aysel@demo.az\nK7m#pQ2x@Rt9");
    CHECK(sequence != 0);
    CHECK(sequence == GetClipboardSequenceNumber());
    CHECK(clipboardText() == std::wstring(L"aysel@demo.az\r\nK7m#pQ2x@Rt9"));
    for (const wchar_t *name : secretClipboardFormats)
        CHECK(formatValue(name) == DWORD(0));
    // Reading does not count as a change.
    CHECK(clearClipboardIfUnchanged(sequence));
    CHECK(!clipboardText().has_value());
    CHECK(!formatValue(secretClipboardFormats[0]).has_value());

    // Something else was copied meanwhile: it stays.
    const unsigned long second = putSecretText(L"s3cret-pass");
    CHECK(second != 0 && second != sequence);
    CHECK(copyPlain(L"an ordinary text"));
    CHECK(!clearClipboardIfUnchanged(second));
    CHECK(clipboardText() == std::wstring(L"an ordinary text"));
    CHECK(!formatValue(secretClipboardFormats[1]).has_value());

    // A newer secret: the older one's removal leaves it.
    const unsigned long older = putSecretText(L"first-secret");
    const unsigned long newer = putSecretText(L"second-secret");
    CHECK(!clearClipboardIfUnchanged(older));
    CHECK(clipboardText() == std::wstring(L"second-secret"));
    CHECK(clearClipboardIfUnchanged(newer));
    CHECK(!clearClipboardIfUnchanged(0));

    std::printf("clipboard: %s\n", failures ? "FAILED" : "passed");
    return failures;
}
