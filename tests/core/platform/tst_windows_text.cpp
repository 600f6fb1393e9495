// The text the Windows platform code writes — command lines and the zone mark — checked on
// every platform; scripts/test-windows runs the same cases (and real process starts) on
// Windows under wine.
#include "core/platform/windows/WinCommandLine.h"
#include "core/platform/windows/WinZoneIdentifier.h"

#include "windows/WinTextCases.h"

#include <QTest>

using namespace sovra::win;

class TestWindowsText : public QObject {
    Q_OBJECT
private slots:
    void quotesArgumentsForTheRuntimeSplitter()
    {
        for (const auto &c : cases::quotes)
            QVERIFY2(quoteArgument(c.argument) == c.quoted, qPrintable(QString::fromStdWString(std::wstring(c.argument))));
    }

    void commandLineQuotesTheProgramAndRefusesWhatCannotBeWritten()
    {
        QVERIFY(commandLine(L"C:\\Program Files\\Sovra\\SovraSetup-5.exe", {L"/S", L"/UPDATE"})
                == L"\"C:\\Program Files\\Sovra\\SovraSetup-5.exe\" /S /UPDATE");
        QVERIFY(commandLine(L"C:\\Sovra\\setup.exe", {}) == L"\"C:\\Sovra\\setup.exe\"");
        QVERIFY(argumentText({L"a b", L""}) == L"\"a b\" \"\"");
        QVERIFY(commandLine(L"C:\\a\"b.exe", {}) == std::nullopt);
        QVERIFY(commandLine(L"", {L"/S"}) == std::nullopt);
        QVERIFY(commandLine(L"C:\\a.exe", {std::wstring(L"a\0b", 3)}) == std::nullopt);
        QVERIFY(commandLine(std::wstring(L"C:\\a\0.exe", 9), {}) == std::nullopt);
    }

    void zoneMarkRecordsOnlySafeWebAddresses()
    {
        for (const auto &c : cases::urls)
            QVERIFY2(recordableUrl(c.url).value_or("") == c.recorded,
                     qPrintable(QString::fromStdWString(std::wstring(c.url))));
        QCOMPARE(zoneIdentifierText(), std::string("[ZoneTransfer]\r\nZoneId=3\r\n"));
        QCOMPARE(zoneIdentifierText(L"https://h/f?t=1", L"https://h/page"),
                 std::string("[ZoneTransfer]\r\nZoneId=3\r\nReferrerUrl=https://h/page\r\nHostUrl=https://h/f\r\n"));
        QCOMPARE(zoneIdentifierText(L"https://h/f\r\nZoneId=0", L"javascript:x"), std::string("[ZoneTransfer]\r\nZoneId=3\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestWindowsText)
#include "tst_windows_text.moc"
