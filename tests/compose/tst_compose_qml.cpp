// Qt Quick tests of the compose page against the in-process stand-in. QML reaches the
// client as `Compose`: a received message to answer, a stored draft, the count of a
// folder's messages on the service, slow answers to the writes, failing sends of held-back
// messages, the mailbox's signature and local files to attach.
#include "MailFixture.h"

#include "core/theme/Fonts.h"

#include <QQmlContext>
#include <QTemporaryDir>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

using namespace mailtest;
using standin::MailMessage;

class ComposeHarness : public QObject {
    Q_OBJECT
public:
    ComposeHarness()
    {
        m_fixture.start();
        state::Container::setApp(&m_fixture.app->c);
    }
    ~ComposeHarness() override { state::Container::setApp(nullptr); }

    Q_INVOKABLE QString ownAddress() const { return kNurlan; }

    /// A message from Ann to the signed-in mailbox, as the reader hands it to a reply.
    Q_INVOKABLE QVariant received() const
    {
        const auto addr = [](const QString &email, const QString &name) {
            return QJsonObject{{"email", email}, {"name", name}};
        };
        return QVariant::fromValue(MessageDetail::parse(QJsonObject{
            {"uid", 7},
            {"folder_id", "inbox"},
            {"subject", "Site visit on Friday"},
            {"from", addr("ann@example.az", "Ann Quliyeva")},
            {"to", QJsonArray{addr(kNurlan, "Nurlan")}},
            {"date", QDateTime(QDate(2025, 3, 5), QTime(9, 7)).toUTC().toString(Qt::ISODate)},
            {"body_plain", "Can we meet at the site at ten?\nThe crane arrives at noon."},
            {"headers", QJsonObject{{"message_id", "<visit@example.az>"}}}}));
    }

    /// Stores a draft to Rashad in the mailbox's Drafts; its uid.
    Q_INVOKABLE double storedDraft()
    {
        MailMessage m;
        m.folderId = QStringLiteral("drafts");
        m.subject = QStringLiteral("Concrete order");
        m.to = {{QString(), kRashad}};
        m.bodyHtml = QStringLiteral("<p>Twelve cubic metres</p>");
        m.bodyPlain = QStringLiteral("Twelve cubic metres");
        return double(m_fixture.server.state().addMessage(m_fixture.mailbox(), m).uid);
    }

    /// Messages of the signed-in mailbox's folder on the service, with this subject ("" for all).
    Q_INVOKABLE int inFolder(const QString &slug, const QString &subject = {})
    {
        standin::Mailbox &box = m_fixture.mailbox();
        const QString id = m_fixture.server.state().folderIdBySlug(box, slug);
        return int(std::count_if(box.messages.begin(), box.messages.end(), [&](const MailMessage &m) {
            return m.folderId == id && (subject.isEmpty() || m.subject == subject);
        }));
    }

    /// Every write (send, schedule, draft) is answered `ms` later; 0 ends that.
    Q_INVOKABLE void delayWrites(int ms)
    {
        if (ms <= 0) {
            m_fixture.server.setReplyHook({});
            return;
        }
        m_fixture.server.setReplyHook([ms](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "POST" && (r.path.contains(QLatin1String("/messages")) || r.path.contains(QLatin1String("/drafts"))))
                reply.delayMs = ms;
        });
    }

    /// The mailbox's signature ("" for none).
    Q_INVOKABLE void setSignature(const QString &body)
    {
        standin::Mailbox &box = m_fixture.mailbox();
        box.signatures.clear();
        if (!body.isEmpty())
            box.signatures.append(standin::Signature{1, body});
    }

    /// A local file to attach; its path.
    Q_INVOKABLE QString makeFile(const QString &name, const QByteArray &bytes)
    {
        QFile out(m_files.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return out.fileName();
    }

    /// The service fails every send of a held-back message (true) or sends it (false).
    Q_INVOKABLE void failCommits(bool fail)
    {
        if (!fail) {
            m_fixture.server.setReplyHook({});
            return;
        }
        m_fixture.server.setReplyHook([](const ReceivedRequest &r, ScriptedReply &reply) {
            if (r.method == "POST" && r.path.contains(QLatin1String("/scheduled/")) && r.path.endsWith(QLatin1String("/send"))) {
                reply.status = 500;
                reply.body = R"({"message":"The mail server is not answering."})";
            }
        });
    }

    /// The text of a message of the folder with this subject on the service.
    Q_INVOKABLE QString bodyOf(const QString &slug, const QString &subject)
    {
        standin::Mailbox &box = m_fixture.mailbox();
        const QString id = m_fixture.server.state().folderIdBySlug(box, slug);
        for (const MailMessage &m : box.messages)
            if (m.folderId == id && m.subject == subject)
                return m.bodyPlain;
        return {};
    }

private:
    Fixture m_fixture;
    QTemporaryDir m_files;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        m_harness = std::make_unique<ComposeHarness>();
        sovra::registerBundledFonts();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("Compose"), m_harness.get());
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<ComposeHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(compose, Setup)
#include "tst_compose_qml.moc"
