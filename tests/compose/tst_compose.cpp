// The compose controller against the stand-in: the first state of each kind of window,
// the form per target as the service receives it, server attachments with awkward names
// and ids, the write operations and their failures, the window's identity across a
// switch of account, the undo bar that outlives its window, a window that leaves nothing
// to the next one with the same arguments, a reopened draft's signature images, the
// recipient operations, the size limit, the contact suggestions, and the window's flows:
// the undo delay read on opening, the direct send where delayed sending is missing, a
// schedule that outlives its picker, a draft of nothing but a typed non-address, and the
// question asked when the application window closes.
#include "MailFixture.h"

#include "L.h"
#include "core/i18n/LocaleProviders.h"
#include "features/compose/ComposeController.h"
#include "features/compose/ComposeModel.h"
#include "features/compose/ComposeOutbox.h"
#include "features/scheduled/SendTime.h"
#include "features/scheduled/UndoSend.h"
#include "core/widgets/states/SnackHost.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace mailtest;
using namespace sovra;
using standin::MailAttachment;
using standin::MailMessage;

namespace {

MessageDetail message(const QJsonObject &json)
{
    return MessageDetail::parse(json);
}

QJsonObject addr(const QString &email, const QString &name = {})
{
    return name.isEmpty() ? QJsonObject{{"email", email}} : QJsonObject{{"email", email}, {"name", name}};
}

} // namespace

class ComposeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    std::vector<state::Subscription> open;
    QTemporaryDir files;

    std::shared_ptr<ComposeController> window(const ComposeArgs &args)
    {
        const ComposeKey key{args, currentIdentity(f->app->c)};
        open.push_back(f->app->c.listen(composeProvider(key), [] {}));
        return f->app->c.notifier(composeProvider(key));
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile out(files.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return out.fileName();
    }
    QList<standin::MultipartPart> lastForm(const QString &pathEnd)
    {
        QList<standin::MultipartPart> parts;
        for (const ReceivedRequest &r : f->server.requests())
            if (r.method == "POST" && r.path.endsWith(pathEnd))
                parts = standin::parseMultipart(r);
        return parts;
    }
    static QList<QByteArray> names(const QList<standin::MultipartPart> &parts)
    {
        QList<QByteArray> out;
        for (const auto &p : parts)
            out << p.name;
        return out;
    }
    int inFolder(const QString &email, const QString &slug)
    {
        standin::Mailbox &box = f->mailbox(email);
        const QString id = f->server.state().folderIdBySlug(box, slug);
        return int(std::count_if(box.messages.begin(), box.messages.end(),
                                 [&](const MailMessage &m) { return m.folderId == id; }));
    }
    // A stored draft with two attachments and the designed signature's two pictures.
    int storedDraft()
    {
        MailMessage m;
        m.folderId = QStringLiteral("drafts");
        m.subject = QStringLiteral("Plan");
        m.to = {{QString(), kRashad}};
        m.bodyHtml = QStringLiteral("<p>Hi</p><img src=\"cid:sig-photo\"><img src=\"cid:sig-logo\">");
        m.bodyPlain = QStringLiteral("Hi");
        m.attachments = {MailAttachment{"1", "a.pdf", "application/pdf", "AAAA", {}},
                         MailAttachment{"2", "b.txt", "text/plain", "BB", {}},
                         MailAttachment{"3", "sig-photo.png", "image/png", "PHOTO", "sig-photo"},
                         MailAttachment{"4", "sig-logo.png", "image/png", "LOGO", "sig-logo"}};
        return f->server.state().addMessage(f->mailbox(), m).uid;
    }

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        f->start();
    }
    void cleanup()
    {
        open.clear();
        f.reset();
    }

    void aReplyAddressesTheSenderAndQuotesTheBody()
    {
        const MessageDetail m = message(QJsonObject{
            {"uid", 7}, {"folder_id", "inbox"}, {"subject", "  RE:Fwd:  re : Meeting "},
            {"from", addr("a@x.az", "Ann")}, {"reply_to", QJsonArray{addr("r1@x.az"), addr("r2@x.az")}},
            {"to", QJsonArray{addr(kNurlan), addr("b@x.az"), addr("B@X.az"), addr("a@x.az")}},
            {"cc", QJsonArray{addr("c@x.az"), addr(kNurlan)}},
            {"date", QDateTime(QDate(2025, 3, 5), QTime(9, 7)).toUTC().toString(Qt::ISODate)},
            {"body_plain", "a & b\nc"}, {"headers", QJsonObject{{"message_id", "<m1@x>"}, {"references", "<m0@x>"}}}});
        auto reply = window({ComposeMode::reply, m, kNurlan});
        QCOMPARE(reply->state().subject, QStringLiteral("Re: Meeting"));
        QCOMPARE(reply->state().to.size(), 1);
        QCOMPARE(reply->state().to.first().email(), QStringLiteral("r1@x.az"));
        QCOMPARE(reply->state().quoteText,
                 QStringLiteral("--- On 05.03.2025, 09:07, Ann <a@x.az> wrote: ---\n> a & b\n> c"));
        QVERIFY(reply->state().quoteHtml.endsWith(QStringLiteral("<blockquote>a &amp; b<br>c</blockquote>")));
        QVERIFY(reply->state().text.isEmpty());

        auto all = window({ComposeMode::replyAll, m, kNurlan});
        QVERIFY(all != reply);
        QStringList cc;
        for (const MailAddress &a : all->state().cc)
            cc << a.email();
        QCOMPARE(cc, (QStringList{"b@x.az", "a@x.az", "c@x.az"}));
        QVERIFY(all->state().showCc);

        auto forward = window({ComposeMode::forward, m});
        QCOMPARE(forward->state().subject, QStringLiteral("Fwd: Meeting"));
        QVERIFY(forward->state().to.isEmpty());
        QVERIFY(!forward->state().inReplyTo);

        // Equal keys share one controller; myEmail takes no part.
        QCOMPARE(window({ComposeMode::reply, message(QJsonObject{{"uid", 7}, {"folder_id", "inbox"}})}), reply);
    }

    void htmlToPlainFollowsItsRules_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::newRow("breaks and styles") << "<p>A<br/>B</p><style>p{}</style>x &amp;lt;" << "A\nB\n\nx <";
        QTest::newRow("script in any case") << "a<SCRIPT type=x>b</script>c" << "ac";
        QTest::newRow("unclosed script keeps its text") << "a<script>b" << "ab";
        QTest::newRow("empty brackets stay") << "a<>b" << "a<>b";
        QTest::newRow("only four entities") << "&quot;&nbsp;&amp;nbsp;" << "&quot; &nbsp;";
    }
    void htmlToPlainFollowsItsRules()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QCOMPARE(htmlToPlain(html), plain);
    }

    void theFormPerTarget_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<QByteArray>>("parts");
        const QList<QByteArray> head{"to[]", "subject", "body_html", "body_text", "draft_uid"};
        QTest::newRow("send") << int(ComposeTarget::send) << "/api/v1/messages"
                              << head + QList<QByteArray>{"attachments[]", "attachments[]", "attachments[]"};
        QTest::newRow("draft") << int(ComposeTarget::draft) << "/api/v1/drafts"
                               << head + QList<QByteArray>{"keep_attachments[]", "keep_attachments[]", "attachments[]"};
        QTest::newRow("schedule") << int(ComposeTarget::schedule) << "/api/v1/messages/schedule"
                                  << head + QList<QByteArray>{"keep_attachments[]", "keep_attachments[]",
                                                              "attachments[]", "send_at"};
    }
    void theFormPerTarget()
    {
        QFETCH(int, target);
        QFETCH(QString, path);
        QFETCH(QList<QByteArray>, parts);
        const int uid = storedDraft();
        auto c = window({ComposeMode::fresh, {}, {}, {}, uid});
        QVERIFY(QTest::qWaitFor([&] { return !c->state().loadingDraft; }, 5000));
        QCOMPARE(c->state().attachments.size(), 2);
        QVERIFY(!c->addAttachment(file("c.bin", "CCC"), QStringLiteral("c.bin"), 3));
        c->setText(QStringLiteral("Edited"));
        if (target == int(ComposeTarget::send))
            QVERIFY(await(c->send()));
        else if (target == int(ComposeTarget::draft))
            QVERIFY(await(c->saveDraft()));
        else
            await(c->schedule(QDateTime::currentDateTime().addDays(1)));
        const QList<standin::MultipartPart> form = lastForm(path);
        QCOMPARE(names(form), parts);
        if (target == int(ComposeTarget::send)) {
            QCOMPARE(form.at(5).data, QByteArray("AAAA")); // downloaded again
            QCOMPARE(form.at(7).data, QByteArray("CCC"));  // read from disk
            QVERIFY(QTest::qWaitFor([&] { return !f->server.state().message(f->mailbox(), uid); }, 5000));
        }
    }

    // A stored draft's attachment goes out with a send under its own name (escaped so
    // that it cannot break the form) after a download whose path carries its id as one
    // segment; an id that cannot be one segment stops the send before anything goes out.
    void serverAttachmentNamesAndIdsTravelSafely_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("filename");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("segment");
        QTest::newRow("quotes, id with a slash")
            << QStringLiteral("say \"hi\".pdf") << QByteArray("say %22hi%22.pdf") << QStringLiteral("a/b")
            << QByteArray("a%2Fb");
        QTest::newRow("CR LF, id climbing up")
            << QStringLiteral("x\r\nContent-Type: text/html\r\n\r\nboo.txt")
            << QByteArray("x%0D%0AContent-Type: text/html%0D%0A%0D%0Aboo.txt") << QStringLiteral("../../etc")
            << QByteArray("..%2F..%2Fetc");
        QTest::newRow("lone LF and CR, dots inside the id")
            << QStringLiteral("a\nb\rc.txt") << QByteArray("a%0Ab%0Dc.txt") << QStringLiteral("x..y")
            << QByteArray("x..y");
        QTest::newRow("non-ASCII name and id")
            << QStringLiteral("Hesabat çərşənbə – 2025.xlsx")
            << QStringLiteral("Hesabat çərşənbə – 2025.xlsx").toUtf8() << QStringLiteral("ə %?#")
            << QByteArray("%C9%99%20%25%3F%23");
        QTest::newRow("id of two dots") << QStringLiteral("plain.txt") << QByteArray() << QStringLiteral("..")
                                        << QByteArray();
        QTest::newRow("id of one dot") << QStringLiteral("plain.txt") << QByteArray() << QStringLiteral(".")
                                       << QByteArray();
    }
    void serverAttachmentNamesAndIdsTravelSafely()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, filename);
        QFETCH(QString, id);
        QFETCH(QByteArray, segment);
        MailMessage m;
        m.folderId = QStringLiteral("drafts");
        m.subject = QStringLiteral("Awkward");
        m.to = {{QString(), kRashad}};
        m.bodyPlain = QStringLiteral("See attached");
        m.attachments = {MailAttachment{id, name, "application/octet-stream", "FILE", {}}};
        const int uid = f->server.state().addMessage(f->mailbox(), m).uid;
        auto c = window({ComposeMode::fresh, {}, {}, {}, uid});
        QVERIFY(QTest::qWaitFor([&] { return !c->state().loadingDraft; }, 5000));
        QCOMPARE(c->state().attachments.size(), 1);
        QCOMPARE(c->state().attachments.first().name, name);
        QCOMPARE(c->state().attachments.first().serverId.value_or(QString()), id);
        // Whatever the stand-in makes of such a path, the file is there.
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "GET" && r.rawPath.contains("/attachments/")) {
                reply.status = 200;
                reply.body = "FILE";
                reply.headers = {{"Content-Type", "application/octet-stream"}};
            }
        });
        const bool sent = await(c->send());
        QList<QByteArray> downloads;
        for (const ReceivedRequest &r : f->server.requests())
            if (r.method == "GET" && r.rawPath.contains("/attachments/"))
                downloads << r.rawPath;
        if (segment.isEmpty()) {
            QVERIFY(!sent);
            QVERIFY(c->state().error);
            QVERIFY(downloads.isEmpty());
            QVERIFY(lastForm(QStringLiteral("/api/v1/messages")).isEmpty());
            return;
        }
        QVERIFY(sent);
        QCOMPARE(downloads, QList<QByteArray>{"/api/v1/attachments/" + QByteArray::number(uid) + '/' + segment});
        const QList<standin::MultipartPart> form = lastForm(QStringLiteral("/api/v1/messages"));
        QCOMPARE(names(form),
                 (QList<QByteArray>{"to[]", "subject", "body_html", "body_text", "draft_uid", "attachments[]"}));
        QCOMPARE(form.last().filename, filename);
        QCOMPARE(form.last().data, QByteArray("FILE"));
        QCOMPARE(form.at(1).data, QByteArray("Awkward"));
    }

    void anUntouchedReopenedDraftKeepsItsSignatureImages()
    {
        const int uid = storedDraft();
        auto c = window({ComposeMode::fresh, {}, {}, {}, uid});
        QVERIFY(QTest::qWaitFor([&] { return !c->state().loadingDraft; }, 5000));
        c->setSubject(QStringLiteral("Plan, v2"));
        QVERIFY(await(c->saveDraft()));
        QList<standin::MultipartPart> form = lastForm(QStringLiteral("/api/v1/drafts"));
        QStringList inline_;
        for (const auto &p : form)
            if (p.name == "inline_images[]")
                inline_ << QString::fromUtf8(p.filename) + u'=' + QString::fromUtf8(p.data);
        QCOMPARE(inline_, (QStringList{"sig-photo.png=PHOTO", "sig-logo.png=LOGO"}));

        // Once the body is edited the stored HTML is not re-sent, nor are its pictures.
        c->setText(QStringLiteral("Hi there"));
        QVERIFY(await(c->saveDraft()));
        form = lastForm(QStringLiteral("/api/v1/drafts"));
        QVERIFY(!names(form).contains("inline_images[]"));
    }

    void theOperationsEndInTheirStates_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        for (const char *op : {"send", "undo", "schedule", "draft"}) {
            QTest::addRow("%s 422", op) << op << 422 << QByteArray(R"({"message":"No, thanks."})") << "validation"
                                        << "No, thanks.";
            // A refusal whose message is no text cannot be read: a failure that is no ApiError.
            QTest::addRow("%s malformed", op) << op << 422 << QByteArray(R"({"message":5})") << "unknown"
                                              << "Unexpected response received.";
        }
        QTest::addRow("undo 404") << "undo" << 404 << QByteArray("{}") << "" << "";
        QTest::addRow("undo 405") << "undo" << 405 << QByteArray("{}") << "" << "";
        QTest::addRow("send vanished file") << "send" << 0 << QByteArray() << "unknown"
                                            << "Could not read the attachment. Please pick it again.";
        QTest::addRow("draft vanished file") << "draft" << 0 << QByteArray() << "unknown"
                                             << "Could not read the attachment. Please pick it again.";
    }
    void theOperationsEndInTheirStates()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        auto c = window({ComposeMode::fresh, {}, {}, kRashad});
        c->setText(QStringLiteral("Hello"));
        if (status == 0) {
            const QString path = file("gone.txt", "x");
            c->addAttachment(path, QStringLiteral("gone.txt"), 1);
            QFile::remove(path);
        } else {
            f->server.setReplyHook([&](const ReceivedRequest &r, ScriptedReply &reply) {
                if (r.method == "POST" && r.path.contains(QLatin1String("/messages"))) {
                    reply.status = status;
                    reply.body = body;
                }
            });
        }
        std::optional<ApiError> thrown;
        if (operation == u"send")
            QVERIFY(!await(c->send()));
        else if (operation == u"undo")
            QVERIFY(!await(c->sendWithUndo(5)));
        else if (operation == u"draft")
            QVERIFY(!await(c->saveDraft()));
        else {
            try {
                await(c->schedule(QDateTime::currentDateTime().addDays(1)));
            } catch (const ApiError &e) {
                thrown = e;
            }
            QVERIFY(thrown);
        }
        const ComposeState &s = c->state();
        QVERIFY(!s.sending && !s.scheduling && !s.savingDraft && !s.loadingDraft);
        const std::optional<ApiError> error = thrown ? thrown : s.error;
        if (kind.isEmpty()) {
            QVERIFY(c->undoUnsupported);
            QVERIFY(!error);
        } else {
            QVERIFY(error);
            QCOMPARE(error->kindName(), kind);
            QCOMPARE(error->message(), message);
        }
    }

    void scheduleRefusesATimeTooSoonBeforeAnythingElse()
    {
        auto c = window({ComposeMode::fresh});
        try {
            await(c->schedule(QDateTime::currentDateTime().addSecs(59)));
            QFAIL("no error");
        } catch (const ApiError &e) {
            QCOMPARE(e.fieldErrors().value(QStringLiteral("send_at")), QStringList{e.message()});
        }
        QVERIFY(!c->state().error); // no recipient check ran
    }

    void aWindowSendsAsTheAccountItWasOpenedUnder()
    {
        auto c = window({ComposeMode::fresh, {}, {}, kRashad});
        c->setSubject(QStringLiteral("From Nurlan"));
        f->app->signIn(kRashad); // a second mailbox, now the active one
        QCOMPARE(currentIdentity(f->app->c), kRashad);
        const int nurlanSent = inFolder(kNurlan, QStringLiteral("sent"));
        const int rashadSent = inFolder(kRashad, QStringLiteral("sent"));
        QVERIFY(await(c->send()));
        QCOMPARE(inFolder(kNurlan, QStringLiteral("sent")), nurlanSent + 1);
        QCOMPARE(inFolder(kRashad, QStringLiteral("sent")), rashadSent);
        QCOMPARE(c->state().subject, QStringLiteral("From Nurlan"));
    }

    // The client quits (its container goes) while a continued draft's send waits for the
    // service: the send ends and asks nothing more (the draft's deletion).
    void aSendOutlivesItsContainer()
    {
        ComposeArgs args;
        args.draftUid = storedDraft();
        auto c = window(args);
        QTRY_VERIFY_WITH_TIMEOUT(!c->state().loadingDraft, 5000);
        QVERIFY(!c->state().loadError);
        const auto isSend = [](const ReceivedRequest &r) { return r.method == "POST" && r.path.endsWith("/messages"); };
        f->server.setReplyHook([isSend](const ReceivedRequest &r, ScriptedReply &reply) {
            if (isSend(r))
                reply.delayMs = 300;
        });
        f->server.clearRequests();
        std::optional<bool> sent;
        [](std::shared_ptr<ComposeController> c, std::optional<bool> &out) -> QCoro::Task<void> {
            out = co_await c->send();
        }(c, sent);
        const auto requests = [this, isSend](bool send) {
            const QList<ReceivedRequest> all = f->server.requests();
            return std::count_if(all.cbegin(), all.cend(), [&](const ReceivedRequest &r) {
                return send ? isSend(r) : r.method == "DELETE";
            });
        };
        QTRY_COMPARE(requests(true), 1);
        QVERIFY(!sent);
        open.clear();
        f->watching.clear();
        f->app.reset();
        QTRY_VERIFY_WITH_TIMEOUT(sent.has_value(), 5000);
        QTest::qWait(50);
        QCOMPARE(requests(false), 0);
    }

    // The mailbox signs in again while another one is active: the window sends with the new
    // token, not the ended one it was opened with.
    void aWindowSendsWithTheTokenItsMailboxHoldsNow()
    {
        auto c = window({ComposeMode::fresh, {}, {}, kRashad});
        const QString before = f->app->tokenOf(kNurlan);
        f->app->signIn(kNurlan);
        const QString now = f->app->tokenOf(kNurlan);
        QVERIFY(!now.isEmpty() && now != before);
        f->server.state().sessions.removeIf([&](const standin::Session &s) { return s.token == before; });
        f->app->signIn(kRashad);
        QCOMPARE(currentIdentity(f->app->c), kRashad);
        const int nurlanSent = inFolder(kNurlan, QStringLiteral("sent"));
        QVERIFY(await(c->send()));
        QCOMPARE(inFolder(kNurlan, QStringLiteral("sent")), nurlanSent + 1);
        QByteArray sentWith;
        for (const ReceivedRequest &r : f->server.requests())
            if (r.method == "POST" && r.path.endsWith(QLatin1String("/messages")))
                sentWith = r.header("Authorization");
        QCOMPARE(sentWith, "Bearer " + now.toUtf8());
    }

    void aHeldBackSendGetsItsUndoBarAfterTheWindowIsGone()
    {
        auto outbox = f->app->c.read(composeOutboxProvider);
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/messages/schedule")))
                reply.delayMs = 300;
            if (r.path.endsWith(QLatin1String("/settings")))
                reply.body = R"({"data":{"undo_send_seconds":5}})";
        });
        auto model = std::make_unique<ComposeModel>(&f->app->c, nullptr);
        ComposeArgs args;
        args.initialTo = kRashad;
        model->open(args);
        model->setText(QStringLiteral("Later"));
        QCoro::Task<ComposeModel::SendOutcome> sending = model->sendOnce();
        QVERIFY(QTest::qWaitFor([&] { return model->sending(); }, 5000));
        model.reset(); // the window closes while the service is asked
        QVERIFY(QTest::qWaitFor([&] { return outbox->undoActive(); }, 5000));
        QCOMPARE(outbox->undoSeconds(), 5);
        QCOMPARE(outbox->undoIdentity().address, kNurlan);
        outbox->undo();
        QCOMPARE(await(outbox->settled()), UndoSendEnd::undone);
    }

    // A closed window's holder is dropped with it, even when a window with equal arguments
    // opens before the container's next pass over the event loop.
    void aWindowLeavesNothingToTheNextWithTheSameArguments()
    {
        ComposeArgs args;
        auto first = std::make_unique<ComposeModel>(&f->app->c, nullptr);
        first->open(args);
        first->commit(QStringLiteral("to"), kRashad);
        first->setSubject(QStringLiteral("Typed"));
        QCOMPARE(first->to().size(), 1);
        const auto old = first->controller();
        first.reset();
        auto second = std::make_unique<ComposeModel>(&f->app->c, nullptr);
        second->open(args);
        QVERIFY(second->controller() != old);
        QVERIFY(second->to().isEmpty());
        QVERIFY(second->subject().isEmpty());
        QVERIFY(!second->dirty());
        QCoreApplication::processEvents(); // the container's deferred disposal keeps the new one
        QVERIFY(f->app->c.exists(composeProvider(ComposeKey{args, currentIdentity(f->app->c)})));
        second->setSubject(QStringLiteral("Mine"));
        QCOMPARE(second->subject(), QStringLiteral("Mine"));

        // A released window (its page closed but not yet gone) leaves nothing either, and a
        // second window on the same holder keeps it.
        auto third = std::make_unique<ComposeModel>(&f->app->c, nullptr);
        third->open(args);
        QCOMPARE(third->controller(), second->controller());
        third->release();
        QCOMPARE(second->subject(), QStringLiteral("Mine"));
        second->release();
        auto fourth = std::make_unique<ComposeModel>(&f->app->c, nullptr);
        fourth->open(args);
        QVERIFY(fourth->subject().isEmpty());
    }

    void recipientOperations()
    {
        auto c = window({ComposeMode::fresh});
        QVERIFY(!c->validateForSend());
        QCOMPARE(c->state().error->message(), c->texts()->composeNeedRecipient());
        // One chip per address, whatever its case; an invalid text is a chip too, refused
        // only when sending.
        c->addRecipient(QStringLiteral("to"), QStringLiteral(" ann@example.az "));
        c->addRecipient(QStringLiteral("to"), QStringLiteral("ANN@example.az"));
        c->addRecipient(QStringLiteral("to"), QStringLiteral("bob"));
        QCOMPARE(c->state().to.size(), 2);
        QVERIFY(c->state().dirty);
        QVERIFY(!c->validateForSend());
        QCOMPARE(c->state().error->message(), c->texts()->composeBadAddress(QStringLiteral("bob")));
        c->removeRecipient(QStringLiteral("to"), 5); // out of range: nothing
        QCOMPARE(c->state().to.size(), 2);
        c->removeRecipient(QStringLiteral("to"), 1);
        QCOMPARE(c->state().to.size(), 1);

        // Typed text: only what is valid becomes a chip when only valid ones are asked for.
        c->setPending(QStringLiteral("cc"), QStringLiteral("cem@example.az"));
        c->setPending(QStringLiteral("bcc"), QStringLiteral("dave"));
        c->commitPending(std::nullopt, true);
        QCOMPARE(c->state().cc.size(), 1);
        QVERIFY(c->state().bcc.isEmpty());
        QCOMPARE(c->state().pendingOf(QStringLiteral("bcc")), QStringLiteral("dave"));
        // Only one field's text, then every text.
        c->setPending(QStringLiteral("to"), QStringLiteral("eve@example.az"));
        c->commitPending(QStringLiteral("to"), true);
        QCOMPARE(c->state().to.size(), 2);
        QCOMPARE(c->state().pendingOf(QStringLiteral("bcc")), QStringLiteral("dave"));
        c->commitPending();
        QCOMPARE(c->state().bcc.size(), 1);
        QCOMPARE(c->state().pendingOf(QStringLiteral("bcc")), QString());
    }

    // 25 MiB in all, the limit included; the pick adds files in order up to the first one
    // that would pass it.
    void theSizeLimitAndAPickOfThreeFiles()
    {
        constexpr qint64 MiB = 1024 * 1024;
        auto c = window({ComposeMode::fresh});
        QVERIFY(!c->addAttachment(file("a", "a"), QStringLiteral("a"), 20 * MiB));
        QVERIFY(!c->addAttachment(file("b", "b"), QStringLiteral("b"), 5 * MiB));
        QCOMPARE(c->addAttachment(file("c", "c"), QStringLiteral("c"), 1), c->texts()->composeTooLarge());
        QCOMPARE(c->state().attachments.size(), 2);

        ComposeModel model(&f->app->c, nullptr);
        ComposeArgs args;
        args.initialTo = kRashad;
        model.open(args);
        QStringList picked;
        const std::pair<const char *, qint64> sizes[] = {{"one.pdf", 10 * MiB}, {"two.mov", 20 * MiB}, {"three.txt", 10}};
        for (const auto &[name, size] : sizes) {
            QFile out(files.filePath(QString::fromLatin1(name)));
            QVERIFY(out.open(QIODevice::WriteOnly) && out.resize(size));
            picked << out.fileName();
        }
        QCOMPARE(model.addFiles(picked), c->texts()->composeTooLarge());
        QCOMPARE(model.attachments().size(), 1);
        QCOMPARE(model.attachments()[0].toMap().value("name").toString(), QStringLiteral("one.pdf"));
    }

    // Suggestions come in the service's order without the field's own chips; only the
    // answer for the field's newest text shows, and a chip ends the lookup under way.
    void suggestionsFollowTheNewestTextOfTheirField()
    {
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!r.path.endsWith(QLatin1String("/contacts/autocomplete")))
                return;
            const QString q = r.queryValue(QStringLiteral("q"));
            reply.status = 200;
            if (q == u"an") {
                reply.delayMs = 400;
                reply.body = R"({"data":[{"email":"andrey@example.az"}]})";
            } else if (q == u"ann") {
                reply.body = R"({"data":[{"email":"zara.ann@example.az","name":"Zara"},{"email":"KAMAL@example.az","name":"Ann Kamal"},"anna@example.az"]})";
            } else if (q == u"anna") {
                reply.delayMs = 300;
                reply.body = R"({"data":["anna@example.az","annabel@example.az"]})";
            } else {
                reply.status = 500;
                reply.body = R"({"message":"down"})";
            }
        });
        auto asked = [&](const QString &q) {
            return f->requests([&](const ReceivedRequest &r) {
                       return r.path.endsWith(QLatin1String("/contacts/autocomplete")) && r.queryValue(QStringLiteral("q")) == q;
                   }).size();
        };
        auto shown = [](const ComposeModel &m, const QString &key) {
            QStringList out;
            const KeyedListModelBase *rows = m.suggestionsOf(key);
            for (int i = 0; i < rows->count(); ++i)
                out << rows->get(i).value<ContactSuggestion>().email;
            return out;
        };
        ComposeModel m(&f->app->c, nullptr);
        m.open(ComposeArgs{});
        m.commit(QStringLiteral("to"), QStringLiteral("kamal@example.az"));
        auto type = [&](const QString &key, const QString &text) {
            m.setPending(key, text);
            m.lookup(key, text);
        };
        type(QStringLiteral("to"), QStringLiteral("a"));
        type(QStringLiteral("to"), QStringLiteral("an"));
        type(QStringLiteral("to"), QStringLiteral("ann"));
        QCOMPARE(asked(QStringLiteral("a")), 0);
        const QStringList forAnn{QStringLiteral("zara.ann@example.az"), QStringLiteral("anna@example.az")};
        QTRY_COMPARE(shown(m, QStringLiteral("to")), forAnn);
        QTest::qWait(600); // the answer for "an" has come and gone
        QCOMPARE(asked(QStringLiteral("an")), 1);
        QCOMPARE(shown(m, QStringLiteral("to")), forAnn);

        // Another field's chips do not hide an address.
        type(QStringLiteral("cc"), QStringLiteral("ann"));
        QTRY_COMPARE(shown(m, QStringLiteral("cc")).size(), 3);

        // A chip made while "anna" is asked about: its answer must not refill the field.
        type(QStringLiteral("to"), QStringLiteral("anna"));
        m.commit(QStringLiteral("to"), QStringLiteral("anna@example.az"));
        QVERIFY(shown(m, QStringLiteral("to")).isEmpty());
        QTest::qWait(500);
        QCOMPARE(asked(QStringLiteral("anna")), 1);
        QVERIFY(shown(m, QStringLiteral("to")).isEmpty());

        // A failed lookup clears the field's suggestions.
        type(QStringLiteral("cc"), QStringLiteral("zz"));
        QTRY_VERIFY(shown(m, QStringLiteral("cc")).isEmpty());
    }

    // The window reads the delay when it opens: a read slower than the send's 2 s wait has
    // long arrived when the user sends, and a delay of 0 sends at once.
    void theUndoDelayIsReadWhenTheWindowOpens()
    {
        f->mailbox().settings = {{"undo_send_seconds", 0}};
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/settings")))
                reply.delayMs = 2500;
        });
        ComposeModel m(&f->app->c, nullptr);
        ComposeArgs args;
        args.initialTo = kRashad;
        m.open(args);
        m.setSubject(QStringLiteral("No undo"));
        // Nothing but the window has asked for the delay.
        auto &c = f->app->c;
        QVERIFY(c.exists(undoSendSecondsProvider));
        QTRY_VERIFY_WITH_TIMEOUT(c.read(undoSendSecondsProvider).value == std::optional<int>(0), 5000);
        QElapsedTimer took;
        took.start();
        QCOMPARE(await(m.sendOnce()), ComposeModel::SendOutcome::Sent);
        QVERIFY(took.elapsed() < 1500);
        QVERIFY(f->requests([](const ReceivedRequest &r) { return r.path.endsWith(QLatin1String("/messages/schedule")); })
                    .isEmpty());
        QCOMPARE(inFolder(kNurlan, QStringLiteral("sent")) > 0, true);
    }

    // A service without delayed sending gets the message directly in the same send.
    void withoutDelayedSendingTheMessageGoesDirectly()
    {
        f->mailbox().settings = {{"undo_send_seconds", 5}};
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.path.endsWith(QLatin1String("/messages/schedule"))) {
                reply.status = 404;
                reply.body = R"({"message":"Not found."})";
            }
        });
        const int sent = inFolder(kNurlan, QStringLiteral("sent"));
        ComposeModel m(&f->app->c, nullptr);
        ComposeArgs args;
        args.initialTo = kRashad;
        m.open(args);
        m.setSubject(QStringLiteral("Direct"));
        QCOMPARE(await(m.sendOnce()), ComposeModel::SendOutcome::Sent);
        QCOMPARE(inFolder(kNurlan, QStringLiteral("sent")), sent + 1);
        QVERIFY(m.controller()->undoUnsupported);
        QVERIFY(!m.controller()->state().error);
        const auto outbox = f->app->c.read(composeOutboxProvider);
        QVERIFY(!outbox->undoActive());
        QCOMPARE(f->app->c.read(snackHostProvider)->text(), f->app->c.read(lProvider)->composeSent());
    }

    // The picker may close while its schedule is under way: the window stays busy until
    // the schedule's outcome, and an accepted schedule closes it.
    void aScheduleOutlivesItsPicker_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 200;
        QTest::newRow("refused") << 422;
    }
    void aScheduleOutlivesItsPicker()
    {
        QFETCH(int, status);
        f->server.setReplyHook([status](const ReceivedRequest &r, ScriptedReply &reply) {
            if (!r.path.endsWith(QLatin1String("/messages/schedule")))
                return;
            reply.delayMs = 300;
            if (status != 200) {
                reply.status = status;
                reply.body = R"({"message":"No, thanks."})";
            }
        });
        ComposeModel m(&f->app->c, nullptr);
        ComposeArgs args;
        args.initialTo = kRashad;
        m.open(args);
        QSignalSpy succeeded(&m, &ComposeModel::scheduleSucceeded);
        QVERIFY(m.beginWork());
        QCoro::Task<ActionResult> scheduling = m.scheduleFlow(QDateTime::currentDateTime().addDays(1));
        m.endWork(); // the picker is dismissed
        QVERIFY(m.working());
        QCOMPARE(m.leaveRule(), ComposeModel::LeaveRule::Block);
        QVERIFY(!m.beginWork()); // nor can the picker, a send or a save start again
        const ActionResult result = await(std::move(scheduling));
        QCOMPARE(result.ok, status == 200);
        QCOMPARE(succeeded.size(), status == 200 ? 1 : 0);
        QCOMPARE(m.working(), status == 200);
    }

    // A change tells only its own group of properties: typing in the body re-reads the
    // body's bindings, not the recipients' or the busy flags'.
    void aChangeTellsOnlyItsGroup()
    {
        ComposeModel m(&f->app->c, nullptr);
        m.open(ComposeArgs{});
        QSignalSpy content(&m, &ComposeModel::contentChanged);
        QSignalSpy recipients(&m, &ComposeModel::recipientsChanged);
        QSignalSpy busy(&m, &ComposeModel::busyChanged);
        QSignalSpy status(&m, &ComposeModel::formStatusChanged);
        QSignalSpy draft(&m, &ComposeModel::draftChanged);
        // Content, busy, form status and draft; the recipients on their own.
        const auto counts = [&] {
            return QList<qsizetype>{content.size(), busy.size(), status.size(), draft.size()};
        };
        m.setText(QStringLiteral("Hello")); // the first edit makes the window dirty
        QCOMPARE(counts(), (QList<qsizetype>{1, 0, 1, 0}));
        m.setText(QStringLiteral("Hello!"));
        QCOMPARE(counts(), (QList<qsizetype>{2, 0, 1, 0}));
        QCOMPARE(recipients.size(), 0);
        m.commit(QStringLiteral("to"), kRashad); // a recipient makes it sendable
        QCOMPARE(counts(), (QList<qsizetype>{2, 0, 2, 0}));
        QVERIFY(!recipients.isEmpty());
        QVERIFY(m.beginWork());
        QCOMPARE(counts(), (QList<qsizetype>{2, 1, 2, 0}));
    }

    // What a back action does, by what the window holds: a window with nothing to lose
    // closes, a written one asks, an emptied continued draft asks without offering to store
    // it, and a window whose picker is open does nothing.
    void theLeaveRule_data()
    {
        QTest::addColumn<bool>("draft");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<ComposeModel::LeaveRule>("rule");
        using Rule = ComposeModel::LeaveRule;
        QTest::newRow("new, empty") << false << QString() << Rule::Close;
        QTest::newRow("new, with a subject") << false << QStringLiteral("subject") << Rule::Ask;
        QTest::newRow("new, only a typed address") << false << QStringLiteral("typed") << Rule::Ask;
        QTest::newRow("new, picker open") << false << QStringLiteral("picker") << Rule::Block;
        QTest::newRow("draft, untouched") << true << QString() << Rule::Close;
        QTest::newRow("draft, changed") << true << QStringLiteral("subject") << Rule::Ask;
        QTest::newRow("draft, emptied") << true << QStringLiteral("empty") << Rule::AskNoDraft;
    }
    void theLeaveRule()
    {
        QFETCH(bool, draft);
        QFETCH(QString, edit);
        QFETCH(ComposeModel::LeaveRule, rule);
        ComposeModel m(&f->app->c, nullptr);
        ComposeArgs args;
        if (draft)
            args.draftUid = storedDraft();
        m.open(args);
        QTRY_VERIFY_WITH_TIMEOUT(!m.loadingDraft(), 5000);
        QVERIFY(!m.loadError().isValid());
        if (edit == u"subject") {
            m.setSubject(QStringLiteral("Changed"));
        } else if (edit == u"typed") {
            m.setPending(QStringLiteral("to"), QStringLiteral("ann@"));
        } else if (edit == u"picker") {
            QVERIFY(m.beginWork());
        } else if (edit == u"empty") {
            m.setSubject(QString());
            m.setText(QString());
            while (!m.to().isEmpty())
                m.removeRecipient(QStringLiteral("to"), 0);
            while (!m.attachments().isEmpty())
                m.removeAttachment(0);
        }
        QCOMPARE(m.leaveRule(), rule);
        QCOMPARE(m.askLeaveForClose(), rule != ComposeModel::LeaveRule::Close);
    }

    // Saving keeps no typed text that is no address: with nothing else, nothing is stored
    // and the text stays, with the reason.
    void aDraftOfNothingStoresNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty window") << QString();
        QTest::newRow("only a typed non-address") << QStringLiteral("bob@exa");
    }
    void aDraftOfNothingStoresNothing()
    {
        QFETCH(QString, typed);
        auto c = window({ComposeMode::fresh});
        c->setPending(QStringLiteral("to"), typed);
        QVERIFY(!await(c->saveDraft()));
        QVERIFY(f->requests([](const ReceivedRequest &r) {
                     return r.method == "POST" && (r.path.contains(QLatin1String("/messages")) || r.path.contains(QLatin1String("/drafts")));
                 }).isEmpty());
        QCOMPARE(c->state().pendingOf(QStringLiteral("to")), typed);
        QVERIFY(!c->state().savingDraft);
        if (!typed.isEmpty())
            QCOMPARE(c->state().error->message(), c->texts()->composeBadAddress(typed));
    }

    // Closing the application window asks the newest window that has something to lose;
    // once it has gone, the application may close.
    void closingTheApplicationAsksTheWindow()
    {
        const auto outbox = f->app->c.read(composeOutboxProvider);
        QSignalSpy mayClose(outbox.get(), &ComposeOutbox::windowMayClose);
        ComposeModel written(&f->app->c, nullptr);
        written.open(ComposeArgs{});
        written.setSubject(QStringLiteral("Half written"));
        ComposeModel empty(&f->app->c, nullptr);
        ComposeArgs other;
        other.initialTo = QString();
        other.scheduled = true; // a window of its own
        empty.open(other);
        QSignalSpy askedWritten(&written, &ComposeModel::leaveAsked);
        QSignalSpy askedEmpty(&empty, &ComposeModel::leaveAsked);

        QVERIFY(outbox->holdWindowClose());
        QCOMPARE(askedWritten.size(), 1);
        QVERIFY(outbox->holdWindowClose()); // still asking: not asked twice
        QCOMPARE(askedWritten.size(), 1);
        written.stayed(); // keep writing
        QCOMPARE(mayClose.size(), 0);
        QVERIFY(outbox->holdWindowClose());
        QCOMPARE(askedWritten.size(), 2);
        written.release(); // discarded: its page closes
        QTRY_COMPARE(mayClose.size(), 1);
        QVERIFY(!outbox->holdWindowClose());
        QCOMPARE(askedEmpty.size(), 0);
    }

    // Closing the application while a window sends: held until the send has ended, then
    // the application may close.
    void closingWhileSendingClosesOnceTheSendEnds()
    {
        const auto outbox = f->app->c.read(composeOutboxProvider);
        QSignalSpy mayClose(outbox.get(), &ComposeOutbox::windowMayClose);
        f->server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "POST" && r.path.endsWith(QLatin1String("/messages")))
                reply.delayMs = 400;
            if (r.path.endsWith(QLatin1String("/settings")))
                reply.body = R"({"data":{"undo_send_seconds":0}})";
        });
        auto model = std::make_unique<ComposeModel>(&f->app->c, nullptr);
        ComposeArgs args;
        args.initialTo = kRashad;
        model->open(args);
        model->setSubject(QStringLiteral("On its way"));
        QCoro::Task<ComposeModel::SendOutcome> sending = model->sendOnce();
        QVERIFY(QTest::qWaitFor([&] { return model->sending(); }, 5000));
        QVERIFY(outbox->holdWindowClose());
        QVERIFY(outbox->holdWindowClose()); // asked again while it sends: still held
        QCOMPARE(mayClose.size(), 0);
        await(std::move(sending));
        QTRY_COMPARE(mayClose.size(), 1);
    }

    void sendTimeTexts()
    {
        const QDateTime now(QDate(2026, 12, 13), QTime(16, 59)); // a Sunday
        QCOMPARE(sendTimeProblem(now.addSecs(59), now), SendTimeProblem::past);
        QVERIFY(!sendTimeProblem(now.addSecs(60), now));
        QVERIFY(!sendTimeProblem(now.addSecs(31'622'400), now));
        QCOMPARE(sendTimeProblem(now.addSecs(31'622'401), now), SendTimeProblem::tooFar);
        QCOMPARE(schedulePresets(now).size(), 3); // no Monday preset, this evening still
        QCOMPARE(azLocativeSuffix(QDateTime(now.date(), QTime(18, 0))), QStringLiteral("də"));
        QCOMPARE(azLocativeSuffix(QDateTime(now.date(), QTime(14, 30))), QStringLiteral("da"));
        const QDateTime utc(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
        QCOMPARE(isoWithOffset(utc), isoWithOffset(utc.toLocalTime()));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:00:00[+-]\\d\\d:\\d\\d$"))
                    .match(isoWithOffset(utc)).hasMatch());
        QCOMPARE(composeBytes(1023), QStringLiteral("1023 B"));
        QCOMPARE(composeBytes(1536), QStringLiteral("2 KB"));
        QCOMPARE(composeBytes(1'048'575), QStringLiteral("1024 KB"));
        QCOMPARE(composeBytes(1'048'576), QStringLiteral("1.0 MB"));
    }
};

QTEST_GUILESS_MAIN(ComposeTest)
#include "tst_compose.moc"
