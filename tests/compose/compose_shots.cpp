// compose-shots: renders the compose page into PNG files so that it can be looked at: a
// new message being written, a reply with its quote open, a reopened draft, and a message
// taken back from the undo bar, in both palettes, at a desktop width and a phone's.
//
//   compose-shots [output folder [width ...]]
//
// Writes <scene>-<palette>-<width>.png for every scene.
#include "MailFixture.h"

#include "features/compose/ComposeController.h"
#include "features/compose/ComposeModel.h"
#include "features/compose/ComposeOutbox.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace mailtest;
using standin::MailMessage;

namespace {

// Renders the compose page into PNG files, one for each scene, palette and width. main starts the
// mail fixture, stores a draft, and runs a delayed send that it takes back through the outbox's
// undo to get the request for the "reopened" scene. It then loads the shots window once. For each
// scene and each palette and width, it sets the window's mode, size and request, waits until the
// page reports its fields filled, runs the scene's follow-up step, and lets ShotSeries write the
// picture. A missing page or a failed setup step ends the program with 1.
struct Scene {
    const char *name;
    // Called again for every palette and width, so each shot sets a request of its own; the
    // "reopened" scene returns the same captured takenBack each time.
    std::function<QVariant()> request;
    std::function<void(QQuickItem *, ComposeModel *)> after; // once the page has its fields
};

// Builds the address object that MessageDetail::parse reads, with both "email" and "name" set.
QJsonObject addr(const QString &email, const QString &name)
{
    return QJsonObject{{"email", email}, {"name", name}};
}

// The inbox message the "reply" scene answers with replyAll; it has two cc addresses besides the
// user's own, a quotable multi-line plain body and a message_id.
MessageDetail received()
{
    return MessageDetail::parse(QJsonObject{
        {"uid", 7},
        {"folder_id", "inbox"},
        {"subject", "Site visit on Friday"},
        {"from", addr("ann@example.az", "Ann Quliyeva")},
        {"to", QJsonArray{addr(kNurlan, "Nurlan")}},
        {"cc", QJsonArray{addr("elvin@example.az", "Elvin Məmmədov"), addr("leyla@example.az", "Leyla")}},
        {"date", QDateTime(QDate(2025, 3, 5), QTime(9, 7)).toUTC().toString(Qt::ISODate)},
        {"body_plain", "Can we meet at the site at ten?\nThe crane arrives at noon, and the pump truck "
                       "waits at the north gate until the concrete order is confirmed.\n\nAnn"},
        {"headers", QJsonObject{{"message_id", "<visit@example.az>"}}}});
}

// Sends one key event per character to the field's window after focusing it, so the text goes
// through the same input path as typing; a newline is sent as a Return press instead of a text
// event.
void type(QQuickItem *field, const QString &text)
{
    field->forceActiveFocus();
    for (const QChar ch : text) {
        if (ch == u'\n')
            QTest::keyClick(field->window(), Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, field->window(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The first argument picks the output folder, or else the build-time COMPOSE_SHOTS_OUT; mkpath
    // also creates missing parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(COMPOSE_SHOTS_OUT);
    QDir().mkpath(out);
    // Any further arguments are widths; without them the shots use 1280 and 400.
    const QList<int> widths = sovra::testing::shotWidths(argc, argv, {1280, 400});

    Fixture fixture;
    fixture.start();
    state::Container::setApp(&fixture.app->c);
    ComposeRequests requests;

    MailMessage draft;
    draft.folderId = QStringLiteral("drafts");
    draft.subject = QStringLiteral("Concrete order for block 3");
    draft.to = {{QStringLiteral("Rashad"), kRashad}, {QString(), QStringLiteral("supply@example.az")}};
    draft.bodyPlain = QStringLiteral("Hello Rashad,\n\nwe need twelve cubic metres of C30 on Friday morning, "
                                     "delivered to the north gate by eight.\n\nNurlan");
    draft.bodyHtml = QStringLiteral("<p>Hello Rashad,</p><p>we need twelve cubic metres of C30 on Friday morning, "
                                    "delivered to the north gate by eight.</p><p>Nurlan</p>");
    draft.attachments = {standin::MailAttachment{"1", "Block 3 – pour plan.pdf", "application/pdf",
                                                 QByteArray(180'000, 'x'), {}},
                         standin::MailAttachment{"2", "site-photo.jpg", "image/jpeg", QByteArray(2'400'000, 'y'), {}}};
    // The stored draft's uid is what the "draft" scene passes to reopen it, with its HTML body and
    // two attachments of 180 000 and 2 400 000 bytes.
    const qint64 draftUid = fixture.server.state().addMessage(fixture.mailbox(), draft).uid;

    // A message sent with the undo delay and taken back: the request the undo bar reopens.
    QTemporaryDir files;
    QVariant takenBack;
    {
        ComposeArgs args;
        args.initialTo = QStringLiteral("ann@example.az");
        const ComposeKey key{args, currentIdentity(fixture.app->c)};
        // The subscription keeps this compose provider alive until the block ends, so the
        // controller read below stays the one being listened to.
        const state::Subscription open = fixture.app->c.listen(composeProvider(key), [] {});
        auto c = fixture.app->c.notifier(composeProvider(key));
        c->toggleCc();
        c->addRecipient(QStringLiteral("cc"), QStringLiteral("elvin@example.az"));
        c->setSubject(QStringLiteral("Crane at noon"));
        c->setText(QStringLiteral("Hello Ann,\n\nthe crane arrives at noon; see you at the north gate.\n\nNurlan"));
        // The attachment is a real 320 000-byte file in the temporary folder, and its real size is
        // passed to addAttachment.
        QFile plan(files.filePath(QStringLiteral("Pour plan.pdf")));
        plan.open(QIODevice::WriteOnly);
        plan.write(QByteArray(320'000, 'p'));
        plan.close();
        c->addAttachment(plan.fileName(), QStringLiteral("Pour plan.pdf"), plan.size());
        // sendWithUndo(10) asks for a send held back by 10 seconds; no entry means the service
        // refused the delay, so there is nothing to take back.
        const std::optional<ScheduledMessage> entry = sovra::testing::await(c->sendWithUndo(10));
        if (!entry) {
            std::fprintf(stderr, "the service did not take the delayed send\n");
            return 1;
        }
        auto outbox = fixture.app->c.read(composeOutboxProvider);
        // Connected before undo() so that the reopened request is captured into takenBack.
        QObject::connect(outbox.get(), &ComposeOutbox::reopenRequested, [&](const QVariant &r) { takenBack = r; });
        outbox->startUndoSend(*entry, 10, std::make_shared<const ComposeState>(c->state()),
                              ComposeIdentity{kNurlan, std::nullopt});
        outbox->undo();
        // Waits up to 5000 ms for the reopen signal.
        if (!QTest::qWaitFor([&] { return takenBack.isValid(); }, 5000)) {
            std::fprintf(stderr, "the undo reopened nothing\n");
            return 1;
        }
    }

    QQmlApplicationEngine engine;
    // A null window means the QML did not load; the program exits with 1.
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/compose-shots/ComposeShotsWindow.qml"));
    if (!window)
        return 1;

    // "new-empty" and "draft" have no follow-up step, so their shots show the page exactly as it
    // opened.
    const QList<Scene> scenes = {
        {"new", [&] { return requests.make(QStringLiteral("fresh"), {}, {}, kNurlan); },
         [](QQuickItem *screen, ComposeModel *) {
             // The 50 ms wait after the address lets the recipient field handle it before focus
             // moves to the subject.
             type(sovra::testing::findNamed(screen, QStringLiteral("recipientInput")), QStringLiteral("ann@example.az,"));
             QTest::qWait(50);
             type(sovra::testing::findNamed(screen, QStringLiteral("subjectField")), QStringLiteral("Crane at noon"));
             type(sovra::testing::findNamed(screen, QStringLiteral("bodyField")),
                  QStringLiteral("Hello Ann,\nthe crane arrives at noon; see you at the north gate."));
         }},
        {"new-empty", [&] { return requests.make(QStringLiteral("fresh"), {}, {}, kNurlan); }, {}},
        {"reply", [&] { return requests.make(QStringLiteral("replyAll"), QVariant::fromValue(received()), {}, kNurlan); },
         [](QQuickItem *screen, ComposeModel *) {
             // If there is no quote block, the shot is taken with the quote collapsed.
             if (QQuickItem *quote = sovra::testing::findNamed(screen, QStringLiteral("quoteBlock")))
                 quote->setProperty("expanded", true);
         }},
        {"draft", [&] { return requests.make(QStringLiteral("fresh"), {}, {}, kNurlan, double(draftUid)); }, {}},
        {"reopened", [&] { return takenBack; }, {}},
    };

    sovra::testing::ShotSeries shots(window, out, widths);
    for (const Scene &scene : scenes) {
        const bool taken = shots.shootEachPaletteAndWidth(QString::fromLatin1(scene.name), [&](const QString &mode, int width) {
            // Hiding the page first, with a 20 ms wait, makes the page open afresh with the new
            // mode, size and request instead of keeping the previous scene.
            window->setProperty("shown", false);
            QTest::qWait(20);
            window->setProperty("mode", mode);
            window->setWidth(width);
            window->setHeight(860);
            window->setProperty("request", scene.request());
            window->setProperty("shown", true);
            QQuickItem *screen = nullptr;
            (void)QTest::qWaitFor([&] {
                screen = sovra::testing::findNamed(window->contentItem(), QStringLiteral("screen"));
                return screen && screen->property("fieldsFilled").toBool();
            }, 8000);
            // If no model is found, the callback returns false; taken is then false and main
            // returns 1.
            auto *model = screen ? screen->property("compose").value<ComposeModel *>() : nullptr;
            if (!model) {
                std::fprintf(stderr, "no page for %s\n", scene.name);
                return false;
            }
            if (scene.after)
                scene.after(screen, model);
            QTest::qWait(400); // the signature and the last frame
            return true;
        });
        if (!taken)
            return 1;
    }
    // The count is the number of files written across all scenes, palettes and widths.
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    return 0;
}
