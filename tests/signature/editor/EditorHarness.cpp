#include "EditorHarness.h"

#include "DemoState.h"

#include "core/storage/PreferencesStore.h"
#include "core/auth/ProfileProviders.h"
#include "features/signature/SignatureHtml.h"

#include <QBuffer>
#include <QImage>

namespace sigeditortest {

using namespace sovra;

namespace {

// Encodes a solid RGB32 image of `size` as PNG bytes in memory, through a QBuffer writing into the
// returned array.
QByteArray picture(QColor colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

EditorHarness::EditorHarness()
{
    // Port 0 asks the system for any free loopback port.
    m_server.listenLoopback(0);
    // The override puts an in-memory preferences store into the container in place of the default
    // one.
    m_app = std::make_unique<authtest::App>(m_server, m_keychain, [](state::Container &c) {
        c.overrideWithValue(preferencesStoreProvider,
                            std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
    });
    // Runs for every request and changes the reply only when a status is scripted, a suffix is
    // set, the path ends with it and the method is GET. For example, answer("/signatures", 503)
    // makes GET .../signatures answer 503 with a fixed message and no headers, while POSTs pass
    // through.
    m_server.setReplyHook([this](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (m_status == 0 || m_suffix.isEmpty() || !r.path.endsWith(m_suffix) || r.method != "GET")
            return;
        reply.status = m_status;
        reply.body = R"({"message":"The mail service is not available now."})";
        reply.headers.clear();
    });
    // The destructor clears this again only if the current container is still this one.
    state::Container::setApp(&m_app->c);
    if (!m_app->restored())
        qWarning("the session was not restored");
}

EditorHarness::~EditorHarness()
{
    // The hook captures this, so it is cleared before the members it reads are destroyed.
    m_server.setReplyHook({});
    if (state::Container::app() == &m_app->c)
        state::Container::setApp(nullptr);
}

bool EditorHarness::start(const QString &email, const QString &other)
{
    // Drops any scripted failure left over from an earlier scene.
    answer(QString(), 0);
    auto auth = m_app->auth();
    try {
        // Logs out repeatedly while the stage stays loggedIn, at most ten times. An exception from
        // logout or sign-in makes start return false.
        for (int guard = 0; guard < 10 && m_app->s().stage == AuthStage::loggedIn; ++guard)
            authtest::await(auth->logout());
        // Signing `other` in first stores both mailboxes, and `email` ends up active because it
        // signs in last.
        if (!other.isEmpty())
            m_app->signIn(other);
        m_app->signIn(email);
    } catch (...) {
        return false;
    }
    m_app->c.flush();
    // Fresh holders for the new session, settled before the page reads them.
    for (const state::ProviderBase *p : std::initializer_list<const state::ProviderBase *>{
             &meProvider, &myAvatarProvider, &myLogoProvider, &primarySignatureProvider})
        m_app->c.invalidate(*p);
    // Each read starts that holder's load. The wait below polls for up to 8 s and carries on even
    // if a holder is still loading.
    m_app->c.read(myAvatarProvider);
    m_app->c.read(myLogoProvider);
    m_app->c.read(primarySignatureProvider);
    QTest::qWaitFor([&] {
        return !m_app->c.read(myAvatarProvider).isLoading && !m_app->c.read(myLogoProvider).isLoading
            && !m_app->c.read(primarySignatureProvider).isLoading;
    }, 8000);
    // Forgets the requests made by sign-in and loading, so requests() counts only what the page
    // sends afterwards.
    m_server.clearRequests();
    return m_app->s().activeEmail.has_value();
}

bool EditorHarness::switchTo(const QString &email)
{
    try {
        authtest::await(m_app->auth()->switchTo(email));
    } catch (...) {
        return false;
    }
    m_app->c.flush();
    return true;
}

void EditorHarness::setPictures(const QString &email, bool photo, bool logo)
{
    // An unknown email changes nothing. A false flag stores empty bytes, which means no picture.
    if (standin::Mailbox *box = m_server.state().mailbox(email)) {
        box->avatar = photo ? picture(QColor(0x2E, 0x7D, 0x5B), {96, 96}) : QByteArray();
        box->logo = logo ? picture(QColor(0x1F, 0x4E, 0x8C), {160, 60}) : QByteArray();
    }
}

void EditorHarness::storeDesigned(const QString &email, const QString &templateName, const QString &themeId,
                                  bool photo, bool logo)
{
    standin::Mailbox *box = m_server.state().mailbox(email);
    if (!box)
        return;
    // Fixed sample fields, built with the editor's own builder at medium size, sans font and
    // rounded photo.
    SignatureFields::Values v;
    v.name = QStringLiteral("Aysel Məmmədova");
    v.title = QStringLiteral("Memar");
    v.company = QStringLiteral("Nurlan Tikinti MMC");
    v.phone = QStringLiteral("+994 50 210 11 02");
    v.web = QStringLiteral("nurlan-tikinti.az");
    v.address = QStringLiteral("Bakı, Nizami küç. 1");
    v.linkedin = QStringLiteral("linkedin.com/in/aysel");
    v.instagram = QStringLiteral("instagram.com/aysel");
    v.photo = photo;
    v.logo = logo;
    // An unknown template name falls back to the pro template.
    const QString body = buildSignatureHtml(signatureTemplateByName(templateName).value_or(SignatureTemplateId::pro),
                                            SignatureFields(v),
                                            SignatureStyle(themeId, SignatureSize::medium, SignatureFont::sans,
                                                           PhotoShape::rounded));
    box->signatures.clear();
    box->signatures << standin::Signature{m_server.state().nextId("signature"), body, QStringLiteral("az")};
}

void EditorHarness::storeNone(const QString &email)
{
    if (standin::Mailbox *box = m_server.state().mailbox(email))
        box->signatures.clear();
}

QString EditorHarness::storedBody(const QString &email) const
{
    standin::Mailbox *box = const_cast<standin::StandinServer &>(m_server).state().mailbox(email);
    // Empty when the mailbox is unknown or has no signature.
    return box && !box->signatures.isEmpty() ? box->signatures.first().body : QString();
}

bool EditorHarness::storedAsksPhoto(const QString &email) const
{
    // False when decoding yields no value or when the decoded photo flag is off.
    const auto decoded = tryDecodeSignature(storedBody(email));
    return decoded && decoded->fields.photo();
}

void EditorHarness::invalidateSignature()
{
    m_app->c.invalidate(primarySignatureProvider);
}

void EditorHarness::answer(const QString &suffix, int status)
{
    // Applies from the next request on. A status of 0 or an empty suffix turns the scripted
    // failure off.
    m_suffix = suffix;
    m_status = status;
}

int EditorHarness::requests(const QString &suffix, const QString &method) const
{
    // Counts recorded requests (since start() last cleared them) whose path ends with `suffix` and
    // whose method matches as Latin-1 bytes.
    int n = 0;
    for (const standin::ReceivedRequest &r : m_server.requests())
        if (r.path.endsWith(suffix) && r.method == method.toLatin1())
            ++n;
    return n;
}

} // namespace sigeditortest
