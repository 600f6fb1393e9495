// The portable text parts of the Windows balloons, checked here too; scripts/test-windows
// runs the same cases on Windows under wine.
#include "core/platform/windows/WinToastText.h"

#include "windows/WinToastCases.h"

#include <QString>
#include <QTest>

using namespace sovra::win;

// Runs the shared case tables from WinToastCases.h against fitBalloonText and parseGuid.
class TestBalloonText : public QObject {
    Q_OBJECT
private slots:
    void textsFitTheirFields()
    {
        for (const auto &c : cases::fits) {
            // Each fitted text must equal the expected text exactly; the raw input is printed when
            // it does not.
            const std::u16string fitted = fitBalloonText(c.text, c.room);
            QVERIFY2(fitted == c.fitted, qPrintable(QString::fromStdU16String(std::u16string(c.text))));
            // The size limit is measured in UTF-16 code units, since the result is a
            // std::u16string.
            QVERIFY(fitted.size() <= c.room);
        }
    }

    void activatorGuidIsReadFromItsTextForm()
    {
        // Every text form in cases::guids that parses must give this one Guid, built from the four
        // parts.
        const Guid expected{cases::guidData1, cases::guidData2, cases::guidData3, cases::guidData4};
        for (const auto &c : cases::guids) {
            const std::optional<Guid> guid = parseGuid(c.text);
            // Forms marked invalid must give nullopt, and valid ones must parse.
            QVERIFY2(guid.has_value() == c.valid, qPrintable(QString::fromStdU16String(std::u16string(c.text))));
            if (guid)
                QVERIFY(*guid == expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestBalloonText)
#include "tst_balloon_text.moc"
