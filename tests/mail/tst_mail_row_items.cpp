// The C++ parts of a mail row in a window: the texts follow the palette, the unread flag
// and the language after the row is made, and a press held on the row is a long press,
// not a tap.
#include "QuickTestApp.h"

#include "L.h"

#include "core/api/models/MailRecords.h"
#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "core/theme/AppColors.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <memory>

using namespace sovra;

namespace {

// The page wraps the row in an AppColorsScope; the mode alias lets a test switch the palette from
// C++, and the row alias hands the row itself to init(). The 392 width matches the window size set
// in init().
const char *kPage = R"(
import QtQuick
import Sovra
import Sovra.Mail
Item {
    width: 392
    height: 200
    property alias mode: scope.mode
    property alias row: row
    AppColorsScope { id: scope; mode: "light" }
    MailRow { id: row; width: 392 }
}
)";

// Only the unread flag varies between calls, so the font weight, the dot and the name's x position
// can be compared between the two cases. Uid, folder, sender, subject and snippet stay fixed.
MessageSummary message(bool unread)
{
    MessageSummary::Fields f;
    f.uid = 7;
    f.folderId = QStringLiteral("inbox");
    f.subject = QStringLiteral("Weekly report");
    f.snippet = QStringLiteral("The figures are attached.");
    f.from = MailAddress({QStringLiteral("Ayla Məmmədova"), QStringLiteral("ayla@firma.az")});
    f.date = QDateTime::currentDateTime();
    f.isUnread = unread;
    return MessageSummary(std::move(f));
}

// Reads the QML "color" property. An item without one gives an invalid QColor, which then fails
// the comparison.
QColor colorOf(QQuickItem *item) { return item->property("color").value<QColor>(); }

} // namespace

// init() and cleanup() run around every test, so each test gets a fresh container, engine, window
// and row.
class TestMailRowItems : public QObject {
    Q_OBJECT

    std::unique_ptr<state::Container> m_app;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QObject *m_page = nullptr;
    QQuickItem *m_row = nullptr;

    // Finds a child of the row by objectName. It returns null when no part carries that name,
    // which is why the first test checks every part before using it.
    QQuickItem *part(const char *name) { return m_row->findChild<QQuickItem *>(QLatin1String(name)); }

private slots:
    void init()
    {
        // The overrides have to be in place before anything reads these providers. The secure
        // store keeps its secrets in memory, and the mail API base is replaced with a fixed value.
        m_app = sovratest::makeQuickTestApp();
        m_app->overrideWith(secureStoreProvider, [](state::Ref) {
            return std::make_shared<SecureStore>(std::make_shared<MemoryProtectedStore>());
        });
        m_app->overrideWithValue(mailApiBaseProvider, QStringLiteral("http://127.0.0.1:9/api/v1"));
        m_app->notifier(authControllerProvider);
        // English is set here, so the English texts compared in standInTextsFollowTheLanguage hold
        // before the locale is switched.
        m_app->notifier(localeProvider)->set(QStringLiteral("en"));
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(m_engine.get());
        // The URL gives the inline QML a base for resolving imports; the text itself comes from
        // kPage.
        component.setData(kPage, QUrl(QStringLiteral("qrc:/tests/RowPage.qml")));
        m_page = component.create();
        QVERIFY2(m_page, qPrintable(component.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(392, 200);
        // The page has to sit under the window's content item, or the synthetic mouse events in
        // the press test never reach the row.
        qobject_cast<QQuickItem *>(m_page)->setParentItem(m_window->contentItem());
        m_row = m_page->property("row").value<QQuickItem *>();
        QVERIFY(m_row);
    }

    void cleanup()
    {
        // The page goes first, while the engine that created it still exists. The container
        // registered as the app is cleared before the container itself is freed.
        delete m_page;
        m_page = nullptr;
        m_window.reset();
        m_engine.reset();
        state::Container::setApp(nullptr);
        m_app.reset();
    }

    void textsFollowThePaletteAndTheUnreadFlag()
    {
        m_row->setProperty("message", QVariant::fromValue(message(true)));
        QQuickItem *who = part("who");
        QQuickItem *snippet = part("snippet");
        QQuickItem *date = part("date");
        QQuickItem *dot = part("unreadDot");
        QVERIFY(who && snippet && date && dot);
        const AppColors &light = AppColors::light();
        QCOMPARE(colorOf(who), light.text);
        QCOMPARE(colorOf(snippet), light.textSecondary);
        QCOMPARE(colorOf(date), light.textSecondary);
        QCOMPARE(colorOf(dot), light.accent);
        // Records the unread weight so it can be checked against the read row's weight further
        // down.
        const int unreadWeight = who->property("font").value<QFont>().weight();
        // An x of 14 puts the name after the dot; once the dot is hidden the name moves to 0.
        QCOMPARE(who->x(), 14.0); // after the dot

        // Switching the scope's mode must recolour the existing items in place; the row is not
        // rebuilt.
        m_page->setProperty("mode", QStringLiteral("dark"));
        const AppColors &dark = AppColors::dark();
        QCOMPARE(colorOf(who), dark.text);
        QCOMPARE(colorOf(part("subject")), dark.text);
        QCOMPARE(colorOf(snippet), dark.textSecondary);
        QCOMPARE(colorOf(date), dark.textSecondary);
        QCOMPARE(colorOf(dot), dark.accent);

        // Read: the name and the subject lose their weight, and the dot goes.
        m_row->setProperty("message", QVariant::fromValue(message(false)));
        QVERIFY(who->property("font").value<QFont>().weight() < unreadWeight);
        QVERIFY(!dot->isVisible());
        QCOMPARE(who->x(), 0.0);
        QCOMPARE(who->property("text").toString(), QStringLiteral("Ayla Məmmədova"));
    }

    void standInTextsFollowTheLanguage()
    {
        MessageSummary::Fields f;
        f.uid = 8;
        // A Fields value with only a uid set has no sender and no subject, so the row shows its
        // fallback texts.
        m_row->setProperty("message", QVariant::fromValue(MessageSummary(std::move(f))));
        QCOMPARE(part("who")->property("text").toString(), QStringLiteral("Unknown sender"));
        QCOMPARE(part("subject")->property("text").toString(), QStringLiteral("(no subject)"));
        // An outgoing row names the recipient, so the fallback for the name changes.
        m_row->setProperty("outgoing", true);
        QCOMPARE(part("who")->property("text").toString(), QStringLiteral("No recipient"));

        m_app->notifier(localeProvider)->set(QStringLiteral("ru"));
        // The Russian texts are read from the L object rather than written out, so the test
        // follows any change to the translations.
        const std::shared_ptr<const L> ru = m_app->read(lProvider);
        QCOMPARE(part("who")->property("text").toString(), ru->mailNoRecipient());
        QCOMPARE(part("subject")->property("text").toString(), ru->notifyNoSubject());
        // If the Russian text were the same as the English one, the comparisons above would prove
        // nothing.
        QVERIFY(ru->mailNoRecipient() != QStringLiteral("No recipient"));
    }

    void aHeldPressIsALongPressAndNotATap()
    {
        m_row->setProperty("message", QVariant::fromValue(message(false)));
        m_window->show();
        // Synthetic mouse events only reach the row once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QSignalSpy taps(m_row, SIGNAL(tapped()));
        QSignalSpy holds(m_row, SIGNAL(longPressed()));
        const QPoint onText(300, 30);

        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, onText);
        QVERIFY(m_row->property("pressed").toBool());
        // The timeout is the platform's press-and-hold interval plus a 2-second margin.
        QTRY_COMPARE_WITH_TIMEOUT(holds.size(), 1, QGuiApplication::styleHints()->mousePressAndHoldInterval() + 2000);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, onText);
        // A release after a long press must not also count as a tap.
        QCOMPARE(taps.size(), 0);
        QVERIFY(!m_row->property("pressed").toBool());

        // mouseClick presses and releases at once, so it counts as a tap and adds no long press.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, onText);
        QCOMPARE(taps.size(), 1);
        QCOMPARE(holds.size(), 1);
        // Pressed on the row, released beside it: no tap.
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, onText);
        // Moving while the button is held lets the row see the pointer leave before the release.
        QTest::mouseMove(m_window.get(), QPoint(300, 190));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(300, 190));
        QCOMPARE(taps.size(), 1);
    }
};

QTEST_MAIN(TestMailRowItems)
#include "tst_mail_row_items.moc"
