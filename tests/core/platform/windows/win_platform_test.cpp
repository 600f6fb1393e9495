// The Windows platform code, run as a Windows program (under wine here): command lines
// survive a real process start, the started process inherits no handle, the zone mark is
// written only next to existing plain files, the publisher check refuses everything but a
// valid signature of the named publisher under a trusted root, and notification balloons
// tell the notification area what they should and report a click with the right payload,
// and the text size setting is read and its changes heard.
//
//   win_platform_test --run <work folder> [<signed samples folder>]
// The samples folder (made by scripts/test-windows with openssl and osslsigncode) holds
// root.der (to be trusted), unsigned.exe, good.exe (signed by "Sovra Test Publisher"),
// other.exe (signed by "Other Publisher") and untrusted.exe (signed by "Sovra Test
// Publisher" under a root that is not trusted).
#include "core/platform/windows/WinCommandLine.h"
#include "core/platform/windows/WinDownloadMark.h"
#include "core/platform/windows/WinProcess.h"
#include "core/platform/windows/WinSignatureCheck.h"
#include "core/platform/windows/WinTextScale.h"
#include "core/platform/windows/WinToast.h"
#include "core/platform/windows/WinToastText.h"
#include "core/platform/windows/WinZoneIdentifier.h"

#include "WinTextCases.h"
#include "WinToastCases.h"

#include <windows.h>
#include <shellapi.h>
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace sovra::win;

namespace {

int failures = 0;

std::string narrow(std::wstring_view text)
{
    std::string out;
    for (const wchar_t c : text)
        out += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    return out;
}

void check(bool ok, const char *what, int line, const std::wstring &detail = {})
{
    if (ok)
        return;
    ++failures;
    std::printf("FAIL line %d: %s %s\n", line, what, narrow(detail).c_str());
}
#define CHECK(cond) check((cond), #cond, __LINE__)
#define CHECK_D(cond, detail) check((cond), #cond, __LINE__, (detail))

std::string readBytes(const std::wstring &path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool writeBytes(const std::wstring &path, const std::string &bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring thisProgram()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return path;
}

// --- the child: reports what it received --------------------------------------------------

// argv: <self> --echo <report file> <handle value> <arguments...>. The report lists the
// arguments as the C runtime split them, a line "|", the same from CommandLineToArgvW, then
// "inherited" or "own" for the handle; the parent compares them with what it passed.
int echo(int argc, wchar_t **argv)
{
    std::wstring report;
    for (int i = 4; i < argc; ++i)
        report += std::wstring(argv[i]) + L'\x1f';
    report += L"|\x1f";
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 4; split && i < count; ++i)
        report += std::wstring(split[i]) + L'\x1f';
    LocalFree(split);
    const auto handle = reinterpret_cast<HANDLE>(std::wcstoull(argv[3], nullptr, 10));
    DWORD flags = 0;
    const bool inherited = GetHandleInformation(handle, &flags) && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    report += inherited ? L"inherited" : L"own";

    const std::wstring target = argv[2];
    const std::wstring partial = target + L".part";
    if (!writeBytes(partial, std::string(reinterpret_cast<const char *>(report.data()), report.size() * sizeof(wchar_t))))
        return 1;
    return MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

std::wstring waitForReport(const std::wstring &path)
{
    for (int i = 0; i < 200 && !exists(path); ++i)
        Sleep(50);
    const std::string bytes = readBytes(path);
    return std::wstring(reinterpret_cast<const wchar_t *>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

// --- the cases -----------------------------------------------------------------------------

// The same tables as the client's own test run, here with Windows' 16-bit wchar_t.
void textCases()
{
    for (const auto &c : cases::quotes)
        CHECK_D(quoteArgument(c.argument) == c.quoted, std::wstring(c.argument));
    for (const auto &c : cases::urls)
        CHECK_D(recordableUrl(c.url).value_or("") == c.recorded, std::wstring(c.url));
}

void processStart(const std::wstring &work)
{
    // The program lies in a folder with spaces, as installers under "Program Files" do.
    const std::wstring folder = work + L"\\folder with spaces";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring child = folder + L"\\child copy.exe";
    CHECK(CopyFileW(thisProgram().c_str(), child.c_str(), FALSE));

    // A handle the child could inherit if handles were passed on: a signalled event.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE event = CreateEventW(&inheritable, TRUE, TRUE, nullptr);
    const std::wstring handleValue = std::to_wstring(reinterpret_cast<unsigned long long>(event));

    std::vector<std::wstring> passed{L"/S", L"/UPDATE"};
    for (const auto &c : cases::quotes)
        passed.emplace_back(c.argument);
    std::wstring expected;
    for (const auto &a : passed)
        expected += a + L'\x1f';
    expected = expected + L"|\x1f" + expected;

    const std::wstring report = work + L"\\detached.txt";
    std::vector<std::wstring> arguments{L"--echo", report, handleValue};
    arguments.insert(arguments.end(), passed.begin(), passed.end());
    const unsigned long started = startDetachedProcess(child, arguments);
    CHECK_D(started == 0, std::to_wstring(started));
    if (started == 0)
        CHECK_D(waitForReport(report) == expected + L"own", waitForReport(report));

    // The same child started with inheritance on does see the handle: the check above can
    // tell the two apart.
    const std::wstring control = work + L"\\inheriting.txt";
    std::vector<std::wstring> controlArguments{L"--echo", control, handleValue};
    std::wstring line = *commandLine(child, controlArguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    CHECK(CreateProcessW(child.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CHECK_D(waitForReport(control) == L"|\x1finherited", waitForReport(control));
    CloseHandle(event);

    CHECK(startDetachedProcess(folder + L"\\missing.exe", {L"/S"}) != 0);
    CHECK(startDetachedProcess(folder + L"\\a\"b.exe", {L"/S"}) == ERROR_INVALID_PARAMETER);
}

void zoneMark(const std::wstring &work)
{
    const std::wstring file = work + L"\\saved attachment.pdf";
    CHECK(writeBytes(file, "%PDF-1.4 body"));
    const std::wstring missing = work + L"\\missing.pdf";
    CHECK(writeZoneIdentifier(missing, zoneIdentifierText()) == ERROR_FILE_NOT_FOUND);
    CHECK(!exists(missing));
    CHECK(writeZoneIdentifier(work, zoneIdentifierText()) == ERROR_FILE_NOT_FOUND);
    CHECK(writeZoneIdentifier(file + L":other", zoneIdentifierText()) == ERROR_INVALID_NAME);

    const std::string text = zoneIdentifierText(L"https://mail.sovra.az/f.pdf");
    if (!volumeHasNamedStreams(file)) {
        CHECK(writeZoneIdentifier(file, text) == ERROR_NOT_SUPPORTED);
        std::printf("zone mark: this volume keeps no alternate data streams; the stream write itself was not run\n");
        return;
    }
    CHECK(writeZoneIdentifier(file, zoneIdentifierText()) == 0);
    CHECK(writeZoneIdentifier(file, text) == 0); // replaces the earlier mark
    CHECK(readBytes(file + L":Zone.Identifier") == text);
    CHECK(readBytes(file) == "%PDF-1.4 body");
    std::printf("zone mark: written and read back as a stream\n");
}

bool trustRoot(const std::wstring &derPath)
{
    const std::string der = readBytes(derPath);
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (!store)
        return false;
    const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                                        reinterpret_cast<const BYTE *>(der.data()), DWORD(der.size()),
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return added;
}

void signatures(const std::wstring &samples, const std::wstring &work)
{
    const std::wstring publisher = L"Sovra Test Publisher";
    CHECK(!checkPublisherSignature(work + L"\\missing.exe", publisher).accepted);
    CHECK(!checkPublisherSignature(samples + L"\\unsigned.exe", publisher).accepted);
    // The root is trusted before the first check: the chain engine of a process keeps the
    // root store it first read (as wine's does).
    CHECK(trustRoot(samples + L"\\root.der"));
    const SignatureVerdict good = checkPublisherSignature(samples + L"\\good.exe", publisher);
    std::printf("signature of good.exe: status 0x%08lx, chain faults 0x%lx, signer \"%s\"\n",
                (unsigned long)good.trustStatus, good.chainFaults, narrow(good.signer).c_str());
    CHECK_D(good.accepted, std::to_wstring(good.trustStatus));
    CHECK(good.signer == publisher);
    for (const wchar_t *name : {L"", L"Sovra Test", L"sovra test publisher", L"Sovra Test Publisher "})
        CHECK_D(!checkPublisherSignature(samples + L"\\good.exe", name).accepted, name);

    const SignatureVerdict other = checkPublisherSignature(samples + L"\\other.exe", publisher);
    CHECK(!other.accepted);
    CHECK_D(other.trustStatus != 0 || other.signer == L"Other Publisher", other.signer);
    // The right name under a root that is not trusted. (Wine's WinVerifyTrust answers 0 here;
    // the chain's own faults still refuse it.)
    const SignatureVerdict untrusted = checkPublisherSignature(samples + L"\\untrusted.exe", publisher);
    std::printf("signature of untrusted.exe: status 0x%08lx, chain faults 0x%lx\n", (unsigned long)untrusted.trustStatus,
                untrusted.chainFaults);
    CHECK(!untrusted.accepted);

    // One changed byte in the signed program breaks its signature.
    std::string bytes = readBytes(samples + L"\\good.exe");
    const std::wstring tampered = work + L"\\tampered.exe";
    bytes[0x600] = char(bytes[0x600] ^ 0x20);
    CHECK(writeBytes(tampered, bytes));
    const SignatureVerdict changed = checkPublisherSignature(tampered, publisher);
    CHECK_D(!changed.accepted && changed.trustStatus != 0, std::to_wstring(changed.trustStatus));
}

struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
};

std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

void balloons()
{
    for (const auto &c : cases::fits)
        CHECK_D(fitBalloonText(c.text, c.room) == c.fitted, wide(c.text));
    const Guid expected{cases::guidData1, cases::guidData2, cases::guidData3, cases::guidData4};
    for (const auto &c : cases::guids) {
        const std::optional<Guid> guid = parseGuid(c.text);
        CHECK_D(guid.has_value() == c.valid && (!guid || *guid == expected), wide(c.text));
    }

    // The notification area as the notifier sees it: every call is kept; a GUID is refused
    // (as after the program moved), and one balloon finds the icon gone.
    std::vector<ShellCall> calls;
    bool loseIcon = false;
    const auto shell = [&](DWORD message, NOTIFYICONDATAW *data) -> BOOL {
        calls.push_back({message, *data});
        if (message == NIM_ADD && (data->uFlags & NIF_GUID))
            return FALSE;
        if (message == NIM_MODIFY && loseIcon) {
            loseIcon = false;
            return FALSE;
        }
        return TRUE;
    };
    const auto last = [&](DWORD message) -> const NOTIFYICONDATAW * {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->message == message)
                return &it->data;
        return nullptr;
    };
    const auto count = [&](DWORD message) {
        int n = 0;
        for (const ShellCall &c : calls)
            n += c.message == message;
        return n;
    };
    std::vector<std::wstring> taps;
    {
        BalloonNotifier notifier([&](const std::wstring &payload) { taps.push_back(payload); }, shell);
        CHECK(notifier.start(L"Sovra", L"az.sovra.desktop", L"{A2DBFB1C-A3BE-4590-9BE5-A9888EEDE2DD}") == 0);
        CHECK(notifier.window() != nullptr);
        CHECK(notifier.iconShown());
        const NOTIFYICONDATAW *added = last(NIM_ADD);
        CHECK(added && !(added->uFlags & NIF_GUID) && added->hWnd == notifier.window());
        CHECK(added && added->uCallbackMessage == BalloonNotifier::callbackMessage && std::wstring(added->szTip) == L"Sovra");
        CHECK(last(NIM_SETVERSION) && last(NIM_SETVERSION)->uVersion == NOTIFYICON_VERSION_4);

        CHECK(notifier.show(L"Ann Lee", std::wstring(300, L'x'), true, L"nurlan@nurlan-tikinti.az") == 0);
        const NOTIFYICONDATAW *balloon = last(NIM_MODIFY);
        CHECK(balloon && (balloon->uFlags & NIF_INFO) && std::wstring(balloon->szInfoTitle) == L"Ann Lee");
        CHECK(balloon && std::wstring(balloon->szInfo) == std::wstring(254, L'x') + L"\u2026");
        CHECK(balloon && (balloon->dwInfoFlags & NIIF_NOSOUND));
        const auto click = [&](UINT icon) {
            SendMessageW(notifier.window(), BalloonNotifier::callbackMessage, 0, MAKELPARAM(NIN_BALLOONUSERCLICK, icon));
        };
        click(BalloonNotifier::iconId);
        CHECK(taps == std::vector<std::wstring>{L"nurlan@nurlan-tikinti.az"});

        // Two mailboxes in one check: the second balloon comes from an icon of its own, and
        // a click on either balloon names its own mailbox, the older one's included.
        const int addsBefore = count(NIM_ADD);
        CHECK(notifier.show(L"2 new messages", L"Ann, Bob", false, L"aysel@nurlan-tikinti.az") == 0);
        CHECK(count(NIM_ADD) == addsBefore + 1);
        const NOTIFYICONDATAW *second = last(NIM_MODIFY);
        CHECK(second && std::wstring(second->szInfoTitle) == L"2 new messages");
        const UINT secondIcon = second ? second->uID : 0;
        CHECK(secondIcon != BalloonNotifier::iconId && !(second->uFlags & NIF_GUID));
        CHECK(last(NIM_ADD) && last(NIM_ADD)->uID == secondIcon && last(NIM_ADD)->uCallbackMessage == BalloonNotifier::callbackMessage);
        click(BalloonNotifier::iconId);
        click(secondIcon);
        CHECK((taps == std::vector<std::wstring>{L"nurlan@nurlan-tikinti.az", L"nurlan@nurlan-tikinti.az",
                                                 L"aysel@nurlan-tikinti.az"}));
        // The next mail of the first mailbox comes from its icon again; no icon is added.
        CHECK(notifier.show(L"Ann Lee", L"Again", false, L"nurlan@nurlan-tikinti.az") == 0);
        CHECK(count(NIM_ADD) == addsBefore + 1);
        CHECK(last(NIM_MODIFY) && last(NIM_MODIFY)->uID == BalloonNotifier::iconId);
        // A balloon without a payload (the self-test) reports none.
        CHECK(notifier.show(L"Sovra", L"Test", false, L"") == 0);
        const UINT plainIcon = last(NIM_MODIFY) ? last(NIM_MODIFY)->uID : 0;
        CHECK(plainIcon != BalloonNotifier::iconId && plainIcon != secondIcon);
        click(plainIcon);
        CHECK(taps.size() == 4 && taps.back().empty());
        taps.clear();

        // The icon went missing: the next balloon puts it back and is shown; a click names it.
        loseIcon = true;
        const int addsThen = count(NIM_ADD);
        CHECK(notifier.show(L"3 new messages", L"Cem", false, L"aysel@nurlan-tikinti.az") == 0);
        CHECK(count(NIM_ADD) == addsThen + 1 && last(NIM_ADD)->uID == secondIcon);
        CHECK(last(NIM_MODIFY) && std::wstring(last(NIM_MODIFY)->szInfoTitle) == L"3 new messages");
        click(secondIcon);
        CHECK(taps == std::vector<std::wstring>{L"aysel@nurlan-tikinti.az"});

        // Other events of the icon are no clicks.
        SendMessageW(notifier.window(), BalloonNotifier::callbackMessage, 0, MAKELPARAM(NIN_BALLOONTIMEOUT, secondIcon));
        CHECK(taps.size() == 1);

        // The notification area started again: every icon is put back.
        const int addsAgain = count(NIM_ADD);
        SendMessageW(notifier.window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        CHECK(count(NIM_ADD) == addsAgain + 3);
        calls.clear();
    }
    // Every icon is taken out.
    CHECK(count(NIM_DELETE) == 3 && int(calls.size()) == 3);

    // The real notification area, where there is one.
    BalloonNotifier real([](const std::wstring &) {});
    CHECK(real.start(L"Sovra", L"az.sovra.desktop", L"") == 0);
    const unsigned long shown = real.show(L"Sovra", L"Bildiri\u015Fl\u0259r i\u015Fl\u0259yir", true, L"");
    std::printf("balloons: %s (%lu)\n", shown == 0 ? "shown in the notification area" : "no notification area here", shown);
}

// The text size, read from a key of the test's own in place of the user's accessibility
// key: the percentage as a scale (1 where missing, of another type or out of range), and a
// change of it signalled while the key is watched.
void textScale()
{
    const std::wstring key = L"Software\\SovraTest\\Accessibility";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SovraTest");
    TextScaleSetting setting(key);
    CHECK(setting.read() == 1.0);
    CHECK(!setting.watch()); // the setting was never made

    HKEY handle = nullptr;
    CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr)
          == ERROR_SUCCESS);
    const auto setPercent = [&](DWORD percent) {
        return RegSetValueExW(handle, TextScaleSetting::valueName, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&percent),
                              sizeof percent) == ERROR_SUCCESS;
    };
    const struct {
        DWORD percent;
        double scale;
    } values[] = {{100, 1.0}, {125, 1.25}, {225, 2.25}, {99, 1.0}, {226, 1.0}, {0, 1.0}};
    for (const auto &v : values) {
        CHECK(setPercent(v.percent));
        CHECK_D(setting.read() == v.scale, std::to_wstring(v.percent));
    }
    const wchar_t text[] = L"150";
    RegSetValueExW(handle, TextScaleSetting::valueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text);
    CHECK(setting.read() == 1.0);

    // Watched: nothing is signalled until the value changes, then once per watch.
    CHECK(setPercent(100));
    CHECK(setting.watch());
    CHECK(setting.changed() != nullptr);
    CHECK(WaitForSingleObject(setting.changed(), 0) == WAIT_TIMEOUT);
    CHECK(setPercent(150));
    CHECK(WaitForSingleObject(setting.changed(), 5000) == WAIT_OBJECT_0);
    CHECK(setting.read() == 1.5);
    CHECK(setting.watch());
    CHECK(WaitForSingleObject(setting.changed(), 0) == WAIT_TIMEOUT);
    CHECK(setPercent(200));
    CHECK(WaitForSingleObject(setting.changed(), 5000) == WAIT_OBJECT_0);
    CHECK(setting.read() == 2.0);

    RegCloseKey(handle);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SovraTest");
}

} // namespace

// win_clipboard_test.cpp
int clipboardCases();

int wmain(int argc, wchar_t **argv)
{
    if (argc >= 4 && std::wstring(argv[1]) == L"--echo")
        return echo(argc, argv);
    if (argc >= 2 && std::wstring(argv[1]) == L"--probe")
        return 0;
    if (argc < 3 || std::wstring(argv[1]) != L"--run") {
        std::printf("usage: win_platform_test --run <work folder> [<signed samples folder>]\n");
        return 2;
    }
    const std::wstring work = argv[2];
    textCases();
    processStart(work);
    zoneMark(work);
    balloons();
    textScale();
    failures += clipboardCases();
    if (argc >= 4)
        signatures(argv[3], work);
    else
        std::printf("signatures: no samples folder given; not checked\n");
    std::printf(failures ? "%d FAILED\n" : "all passed\n", failures);
    return failures ? 1 : 0;
}
