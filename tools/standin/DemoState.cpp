/*
 * Builds and holds the whole in-memory demo state: on construction it reads JSON files from the
 * resources and turns them into companies, people, mailboxes with generated mail, chat, tasks and
 * hosting records. Generated mail comes from per-folder seeded generators, so every start yields
 * the same messages; afterwards each mailbox's uids are renumbered by date. Sessions, two-factor
 * challenges and hosting tokens live in lists that callers create, look up by token, serialize
 * with sessionsJson and bring back with restoreSessions. Lookups return pointers into the stored
 * lists, valid only until the list they point into changes.
 */
#include "DemoState.h"

#include "Blobs.h"
#include "CompanyChatDemo.h"
#include "Json.h"
#include "StandinServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>

namespace sovra::standin {

namespace {

// A small deterministic generator, so the demo mail is the same on every start.
struct Lcg {
    // Generator state; each next() advances it with a 64-bit multiply and add that wraps modulo
    // 2^64, which unsigned arithmetic defines.
    quint64 s;
    // The seed is scaled and then offset by one, so a seed of 0 still starts from a non-zero
    // state.
    explicit Lcg(quint64 seed) : s(seed * 2654435761u + 1) {}
    quint32 next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // Only the high bits are returned: shifting a 64-bit state right by 33 leaves a value
        // below 2^31.
        return quint32(s >> 33);
    }
    // Gives a value in 0..n-1; n of zero or less gives 0 instead of a division by zero, so picking
    // from an empty template array asks for index 0.
    int range(int n) { return n <= 0 ? 0 : int(next() % quint32(n)); }
};

QString lower(const QString &s)
{
    return s.trimmed().toLower();
}

// Month names substituted for {month}; index 0 is January.
const char *const kMonths[] = {"yanvar", "fevral", "mart", "aprel", "may", "iyun",
                               "iyul", "avqust", "sentyabr", "oktyabr", "noyabr", "dekabr"};

// Fills the three placeholders, e.g. "Hesab {n}" with n 1038 becomes "Hesab 1038"; the month comes
// from the message date, and qBound maps the 0 an invalid date gives to 1, so it yields the first
// name rather than reading before the array.
QString expand(QString text, int n, int q, const QDateTime &date)
{
    text.replace(QStringLiteral("{n}"), QString::number(n));
    text.replace(QStringLiteral("{q}"), QString::number(q));
    text.replace(QStringLiteral("{month}"),
                 QString::fromLatin1(kMonths[qBound(1, date.date().month(), 12) - 1]));
    return text;
}

QString htmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

/// A designed signature's stored body as the client writes it: the marker comment with the
/// design's JSON (keys in the client's order, texts escaped as JSON), a line feed and HTML.
QString designedSignatureBody(const QList<std::pair<const char *, QJsonValue>> &design, const QString &html)
{
    // The object is written by hand because QJsonObject sorts its keys, while the marker must keep
    // the keys in the order the design list gives.
    QByteArray json = "{";
    for (const auto &[key, value] : design) {
        // A comma goes before every key but the first; a size above one means something already
        // follows the opening brace.
        if (json.size() > 1)
            json += ',';
        // A one-element array, written compactly, less its brackets: the value as JSON.
        const QByteArray written = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        json += '"' + QByteArray(key) + "\":" + written.mid(1, written.size() - 2);
    }
    json += '}';
    // The JSON travels base64-encoded, so quotes, angle brackets or "--" in the design cannot end
    // the comment or break the HTML; base64 is plain ASCII, so fromLatin1 reads it unchanged.
    return QStringLiteral("<!--sovra-sig:") + QString::fromLatin1(json.toBase64()) + QStringLiteral("-->\n") + html;
}

// Each paragraph is escaped before its line feeds become <br>, so the tags added here are the only
// markup; e.g. "a<b\nc" becomes "<p>a&lt;b<br>c</p>".
QString paragraphsHtml(const QStringList &paras)
{
    QString out;
    for (const QString &p : paras)
        out += QStringLiteral("<p>") + htmlEscape(p).replace(u'\n', QStringLiteral("<br>"))
            + QStringLiteral("</p>");
    return out;
}

} // namespace

// A missing file logs a warning and returns an empty object, as does text that does not parse as a
// JSON object, so the loaders simply find no arrays and add nothing.
QJsonObject readDemoFile(const QString &name)
{
    QFile f(QStringLiteral(":/standin/data/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("[standin] demo data %s missing", qPrintable(name));
        return {};
    }
    return QJsonDocument::fromJson(f.readAll()).object();
}

// startedAt is set before load() runs because every demo date and age is an offset from it.
DemoState::DemoState()
    : startedAt(QDateTime::currentDateTimeUtc())
{
    load();
}

// Each kind has its own counter in m_ids; a kind never seen before starts at 100, so its first id
// is 101. Loaders raise counters to the highest loaded id first, so new ids follow the file's,
// e.g. loaded boards up to 7 make the next board id 8.
int DemoState::nextId(const char *kind)
{
    int &v = m_ids[QByteArray(kind)];
    if (v == 0)
        v = 100;
    return ++v;
}

// The hex output has two characters per byte, filled 32 bits at a time from the system generator;
// e.g. 16 bytes take four words and give 32 hex characters.
QString DemoState::randomToken(int bytes) const
{
    QByteArray raw(bytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

// --- loading -----------------------------------------------------------------------------------

void DemoState::load()
{
    // Order matters: accounts come first so people can be matched to companies and mailboxes exist
    // before contacts, avatars, chat and mail attach to them; mail picks colleagues from the
    // loaded people.
    loadAccounts(readDemoFile(QStringLiteral("accounts.json")));
    loadPeople(readDemoFile(QStringLiteral("people.json")));
    loadMail(readDemoFile(QStringLiteral("mail.json")));
    loadTasks(readDemoFile(QStringLiteral("tasks.json")));
    loadHosting(readDemoFile(QStringLiteral("hosting.json")));
    // Runs after the people and mail loaders, receiving the whole state and the start time;
    // earlier sessions come next, once every mailbox exists.
    addLongCompanyThread(*this, startedAt);
    addEarlierSessions();
    updateManifest = readDemoFile(QStringLiteral("update.json"));
    // The installer download body: the two bytes "MZ" followed by one text line repeated 64 times.
    installer = "MZ" + QByteArray("Sovra demo installer (stand-in). Not a real program.\n")
                           .repeated(64);
}

// Reads three arrays in turn: companies with their domains, people (with optional mailboxes) and
// hosting accounts. Companies go first because each person's company is found through
// companyOfDomain.
void DemoState::loadAccounts(const QJsonObject &doc)
{
    for (const QJsonValue &cv : doc.value(QStringLiteral("companies")).toArray()) {
        const QJsonObject c = cv.toObject();
        Company company;
        company.id = c.value(QStringLiteral("id")).toInt();
        company.name = c.value(QStringLiteral("name")).toString();
        company.hostingUserId = c.value(QStringLiteral("hosting_user")).toInt();
        for (const QJsonValue &dv : c.value(QStringLiteral("domains")).toArray()) {
            const QJsonObject d = dv.toObject();
            Domain dom;
            dom.domain = d.value(QStringLiteral("domain")).toString();
            dom.plan = d.value(QStringLiteral("plan")).toString();
            // A missing is_entitled counts as true; a missing entitled_days reads as 0, so the
            // entitlement ends at the start time.
            dom.entitled = d.value(QStringLiteral("is_entitled")).toBool(true);
            dom.entitledUntil = startedAt.addDays(d.value(QStringLiteral("entitled_days")).toInt());
            dom.corvanaStatus = d.value(QStringLiteral("corvana_status")).toString();
            dom.serviceId = d.value(QStringLiteral("corvana_service_id")).toInt();
            dom.emailLimit = d.value(QStringLiteral("email_limit")).toInt();
            company.domains << dom;
        }
        companies << company;
    }
    for (const QJsonValue &pv : doc.value(QStringLiteral("people")).toArray()) {
        const QJsonObject p = pv.toObject();
        Person person;
        person.id = p.value(QStringLiteral("id")).toInt();
        // The email is normalized once here, so every later lookup by lower-cased key finds it;
        // the domain is what follows the first '@' and is empty if there is none.
        person.email = lower(p.value(QStringLiteral("email")).toString());
        person.domain = person.email.section(u'@', 1);
        person.name = p.value(QStringLiteral("name")).toString();
        person.position = p.value(QStringLiteral("position")).toString();
        person.phone = p.value(QStringLiteral("phone")).toString();
        person.hasMailbox = p.value(QStringLiteral("mailbox")).toBool();
        person.manager = p.value(QStringLiteral("manager")).toBool();
        person.coManager = p.value(QStringLiteral("co_manager")).toBool();
        // A person without stats_status reads as "ok".
        person.statsStatus = p.value(QStringLiteral("stats_status")).toString(QStringLiteral("ok"));
        // A person whose domain belongs to no loaded company keeps the companyId they were built
        // with.
        if (const Company *c = companyOfDomain(person.domain))
            person.companyId = c->id;
        // Spreads last-seen times over the day before start in five-hour steps: id*5 mod 30 is one
        // of 0, 5, ..., 25 hours; e.g. id 7 gives 35 mod 30 = 5 hours ago.
        person.lastSeen = startedAt.addSecs(-3600 * (person.id * 5 % 30));
        people << person;
        // The person counter stays 100 above the highest loaded id.
        m_ids["person"] = qMax(m_ids.value("person"), person.id + 100);
        // People without the mailbox flag appear in directories but get no Mailbox, so mailbox()
        // returns null for them.
        if (!person.hasMailbox)
            continue;
        Mailbox box;
        box.email = person.email;
        box.password = p.value(QStringLiteral("password")).toString();
        // Boxes with signed_in false get no earlier sessions in addEarlierSessions; a missing flag
        // counts as true, as a missing quota_mb counts as 1024 MB.
        box.signedInEver = p.value(QStringLiteral("signed_in")).toBool(true);
        box.quotaMb = p.value(QStringLiteral("quota_mb")).toDouble(1024);
        const QJsonObject tf = p.value(QStringLiteral("two_factor")).toObject();
        // Two-factor is on exactly when a non-empty two_factor object is present; its confirmation
        // is dated 40 days before start.
        if (!tf.isEmpty()) {
            box.twoFactorEnabled = true;
            box.totpSecret = tf.value(QStringLiteral("secret")).toString();
            for (const QJsonValue &code : tf.value(QStringLiteral("recovery_codes")).toArray())
                box.recoveryCodes << code.toString();
            box.twoFactorConfirmedAt = startedAt.addDays(-40);
        }
        box.folders = defaultFolders();
        // Every box gets the same starting settings, except that images are blocked by default in
        // boxes with two-factor on.
        box.settings = QJsonObject{
            {QStringLiteral("undo_send_seconds"), 5},
            {QStringLiteral("iface"), QJsonObject{{QStringLiteral("blockImages"), box.twoFactorEnabled},
                                                 {QStringLiteral("density"), QStringLiteral("comfortable")}}},
            {QStringLiteral("notifications"), QJsonObject{{QStringLiteral("new_mail"), true}}},
        };
        // Keyed by the lower-cased email; a second person with the same email replaces the first
        // one's box.
        mailboxes.insert(box.email, box);
    }
    for (const QJsonValue &hv : doc.value(QStringLiteral("hosting_accounts")).toArray()) {
        const QJsonObject h = hv.toObject();
        HostingUser u;
        u.id = h.value(QStringLiteral("id")).toInt();
        u.email = lower(h.value(QStringLiteral("email")).toString());
        u.password = h.value(QStringLiteral("password")).toString();
        u.name = h.value(QStringLiteral("name")).toString();
        u.surname = h.value(QStringLiteral("surname")).toString();
        u.phone = h.value(QStringLiteral("phone")).toString();
        u.companyName = h.value(QStringLiteral("company_name")).toString();
        u.balance = h.value(QStringLiteral("balance")).toDouble();
        u.hasBillingProfile = h.value(QStringLiteral("billing_profile")).toBool();
        // Users flagged with a billing profile get one generated individual profile carrying their
        // own name, with an id from the "billing" counter (101 first).
        if (u.hasBillingProfile) {
            u.billingProfiles.append(QJsonObject{{QStringLiteral("id"), nextId("billing")},
                                                 {QStringLiteral("kind"), QStringLiteral("individual")},
                                                 {QStringLiteral("name"), u.name},
                                                 {QStringLiteral("surname"), u.surname},
                                                 {QStringLiteral("address"), QStringLiteral("Bakı, Nizami küç. 1")},
                                                 {QStringLiteral("country_id"), 15}});
        }
        hostingUsers << u;
        // The hosting-user counter tracks the highest loaded id, so nextId("hostinguser")
        // continues after it.
        m_ids["hostinguser"] = qMax(m_ids.value("hostinguser"), u.id);
    }
}

// The six system folders every box starts with; id and slug match, except the inbox, whose id is
// m_inboxId so boxes built later agree with the id nameInbox last set.
QList<MailFolder> DemoState::defaultFolders() const
{
    auto sys = [](const char *id, const char *name) {
        MailFolder f;
        f.id = QString::fromLatin1(id);
        f.slug = f.id;
        f.name = QString::fromLatin1(name);
        f.system = true;
        return f;
    };
    QList<MailFolder> folders{sys("inbox", "INBOX"), sys("sent", "Sent"),   sys("drafts", "Drafts"),
            sys("archive", "Archive"), sys("spam", "Junk"), sys("trash", "Trash")};
    // first() is the inbox, since the list begins with it.
    folders.first().id = m_inboxId;
    return folders;
}

// Loads, in order, shared contacts, each mailbox's own contacts, generated avatars, the owner's
// logo and the chat threads; all attach to mailboxes loadAccounts has already made.
void DemoState::loadPeople(const QJsonObject &doc)
{
    for (const QJsonValue &cv : doc.value(QStringLiteral("shared_contacts")).toArray()) {
        const QJsonObject c = cv.toObject();
        Contact contact;
        contact.id = nextId("contact");
        contact.name = c.value(QStringLiteral("name")).toString();
        contact.email = c.value(QStringLiteral("email")).toString();
        contact.phone = c.value(QStringLiteral("phone")).toString();
        contact.role = c.value(QStringLiteral("role")).toString();
        contact.group = c.value(QStringLiteral("group_name")).toString();
        contact.shared = true;
        sharedContacts << contact;
    }
    const QJsonObject perBox = doc.value(QStringLiteral("contacts")).toObject();
    for (auto it = perBox.begin(); it != perBox.end(); ++it) {
        // Contact lists keyed by an address with no mailbox are skipped silently.
        Mailbox *box = mailbox(it.key());
        if (!box)
            continue;
        for (const QJsonValue &cv : it.value().toArray()) {
            const QJsonObject c = cv.toObject();
            Contact contact;
            contact.id = nextId("contact");
            contact.name = c.value(QStringLiteral("name")).toString();
            contact.email = c.value(QStringLiteral("email")).toString();
            contact.phone = c.value(QStringLiteral("phone")).toString();
            contact.role = c.value(QStringLiteral("role")).toString();
            box->contacts << contact;
        }
    }
    for (const QJsonValue &av : doc.value(QStringLiteral("avatars")).toArray()) {
        if (Mailbox *box = mailbox(av.toString())) {
            // Each listed box gets a 96-pixel generated image coloured from its address;
            // avatarVersion 1 marks that an avatar exists.
            box->avatar = blobs::png(96, blobs::colourFor(box->email), int(box->email.size()));
            box->avatarVersion = 1;
        }
    }
    // Only the owner's box gets a logo; if that address has no mailbox, nothing is added.
    if (Mailbox *owner = mailbox(QStringLiteral("nurlan@nurlan-tikinti.az"))) {
        owner->logo = blobs::png(128, 0x2E7D32, 3);
        owner->logoVersion = 1;
    }
    for (const QJsonValue &tv : doc.value(QStringLiteral("chats")).toArray()) {
        const QJsonObject t = tv.toObject();
        // Each chat thread names two parties; a message whose from is "a" goes from a to b, and
        // any other value sends it from b to a.
        const QString a = lower(t.value(QStringLiteral("a")).toString());
        const QString b = lower(t.value(QStringLiteral("b")).toString());
        for (const QJsonValue &mv : t.value(QStringLiteral("messages")).toArray()) {
            const QJsonObject m = mv.toObject();
            ChatMessage msg;
            msg.id = nextId("chat");
            const bool fromA = m.value(QStringLiteral("from")).toString() == QLatin1String("a");
            msg.from = fromA ? a : b;
            msg.to = fromA ? b : a;
            msg.body = m.value(QStringLiteral("body")).toString();
            msg.kind = m.value(QStringLiteral("kind")).toString(QStringLiteral("text"));
            const int minutesAgo = m.value(QStringLiteral("minutes_ago")).toInt();
            // The 64-bit constant keeps the seconds product out of int overflow for large minute
            // counts.
            msg.createdAt = startedAt.addSecs(-60LL * minutesAgo);
            // Older than two hours: read; newer messages stay unread for their receiver.
            msg.read = minutesAgo > 120;
            if (msg.kind == QLatin1String("voice")) {
                // A voice message without duration_ms asks for 3000 ms; the stored duration is
                // that of the clip actually chosen, not the one asked for.
                const DemoVoice voice = demoVoice(m.value(QStringLiteral("duration_ms")).toInt(3000));
                msg.durationMs = voice.durationMs;
                msg.audio = voice.audio;
                msg.audioMime = voice.mime;
            }
            chat << msg;
        }
    }
}

// Picks the compiled-in recording whose length is nearest the request and returns its bytes, type
// and real length; with no usable recording it synthesizes a WAV tone.
DemoState::DemoVoice DemoState::demoVoice(int durationMs) const
{
    // The recordings are compiled in; each name carries the file's length.
    static const QList<std::pair<int, QString>> files = []() {
        // Built once, on the first call, from the resource directory; later calls reuse the same
        // list.
        QList<std::pair<int, QString>> out;
        const QDir dir(QStringLiteral(":/standin/data/voice"));
        for (const QString &name : dir.entryList({QStringLiteral("voice-*.m4a")}, QDir::Files)) {
            bool ok = false;
            // Strips the six characters of "voice-" and the four of ".m4a"; e.g. "voice-4200.m4a"
            // (14 characters) gives mid(6, 4) = "4200". Names that do not parse, or give zero, are
            // left out.
            const int ms = name.mid(6, name.size() - 10).toInt(&ok);
            if (ok && ms > 0)
                out.append({ms, dir.filePath(name)});
        }
        return out;
    }();
    const std::pair<int, QString> *nearest = nullptr;
    for (const auto &f : files) {
        // Strict less-than keeps the earlier file on a tie; e.g. with 2000 and 4000 ms files, a
        // 3000 ms request gets the 2000 ms one.
        if (!nearest || std::abs(f.first - durationMs) < std::abs(nearest->first - durationMs))
            nearest = &f;
    }
    if (nearest) {
        QFile f(nearest->second);
        // If the chosen file cannot be opened, control falls through to the tone below.
        if (f.open(QIODevice::ReadOnly))
            return {f.readAll(), QByteArrayLiteral("audio/mp4"), nearest->first};
    }
    qWarning("[standin] no demo recordings compiled in; a WAV tone stands in");
    // The tone length is clamped to 300..8000 ms, e.g. a 12000 ms request gives an 8000 ms tone
    // reported as 8000; the second argument uses the unclamped request.
    const int ms = qBound(300, durationMs, 8000);
    return {blobs::wav(ms, durationMs / 100), QByteArrayLiteral("audio/wav"), ms};
}

// Generates every box's mail from the templates and per-folder counts in mail.json, adds the
// owner's custom folders, threads and scheduled sends, gives each listed box a signature, and
// finally renumbers uids by date.
void DemoState::loadMail(const QJsonObject &doc)
{
    const QJsonArray externals = doc.value(QStringLiteral("external_senders")).toArray();
    const QJsonArray templates = doc.value(QStringLiteral("templates")).toArray();
    const QJsonArray sentTemplates = doc.value(QStringLiteral("sent_templates")).toArray();
    const QJsonArray spamSenders = doc.value(QStringLiteral("spam_senders")).toArray();
    const QJsonArray spamTemplates = doc.value(QStringLiteral("spam_templates")).toArray();
    const QJsonObject volumes = doc.value(QStringLiteral("volumes")).toObject();

    // Clamps the index into the sender list, so 12 with ten senders gives the last one and a
    // negative index the first.
    auto externalAt = [&](int i) {
        const QJsonObject e = externals.at(qBound(0, i, int(externals.size()) - 1)).toObject();
        return Address{e.value(QStringLiteral("name")).toString(), e.value(QStringLiteral("email")).toString()};
    };
    // The display name comes from the people list and is empty for an address no person has.
    auto self = [&](const QString &email) { return Address{displayName(email), email}; };
    // Picks a random colleague with a mailbox in the same company, never the box itself; with none
    // it falls back to the first external sender. It draws from the generator only when colleagues
    // exist, which shifts the draws that follow.
    auto colleagueOf = [&](const QString &email, Lcg &rng) {
        QList<Person *> mates;
        if (const Person *me = person(email)) {
            for (Person *p : peopleOfCompany(me->companyId)) {
                if (p->email != email && p->hasMailbox)
                    mates << p;
            }
        }
        if (mates.isEmpty())
            return externalAt(0);
        const Person *p = mates.at(rng.range(int(mates.size())));
        return Address{p->name, p->email};
    };
    // Attachment ids continue from the ones already on the message, starting at "2"; a
    // newsletter's inline logo already holds "1", so its first file attachment also gets "2".
    auto addAttachments = [&](MailMessage &m, const QJsonArray &list, int n, int q) {
        for (const QJsonValue &av : list) {
            const QJsonObject a = av.toObject();
            MailAttachment att;
            att.id = QString::number(m.attachments.size() + 2);
            att.name = expand(a.value(QStringLiteral("name")).toString(), n, q, m.date);
            att.data = blobs::attachment(a.value(QStringLiteral("kind")).toString(), att.name, n, &att.mime);
            m.attachments << att;
        }
    };
    // Fills subject and plain body from a template; html "rich" appends a table with the date and
    // q*10 AZN, "newsletter" adds an inline logo, a remote banner and a light-background flag, and
    // any other value leaves the message plain text only.
    auto fill = [&](MailMessage &m, const QJsonObject &t, int n, int q) {
        m.subject = expand(t.value(QStringLiteral("subject")).toString(), n, q, m.date);
        QStringList paras;
        for (const QJsonValue &p : t.value(QStringLiteral("body")).toArray())
            paras << expand(p.toString(), n, q, m.date);
        m.bodyPlain = paras.join(QStringLiteral("\n\n"));
        const QString html = t.value(QStringLiteral("html")).toString();
        if (html == QLatin1String("rich")) {
            // e.g. q = 7 shows "70 AZN" next to the message date.
            m.bodyHtml = paragraphsHtml(paras)
                + QStringLiteral("<table border=\"1\" cellpadding=\"4\"><tr><th>Tarix</th><th>Məbləğ</th></tr>"
                                 "<tr><td>%1</td><td><b>%2 AZN</b></td></tr></table>")
                      .arg(m.date.toString(QStringLiteral("dd.MM.yyyy")))
                      .arg(q * 10);
        } else if (html == QLatin1String("newsletter")) {
            MailAttachment logo;
            logo.id = QStringLiteral("1");
            logo.name = QStringLiteral("logo.png");
            logo.mime = QStringLiteral("image/png");
            // The same contentId goes into the img "cid:" source, which ties the picture to this
            // attachment.
            logo.contentId = QStringLiteral("logo-%1@tikinti-xeber-demo.az").arg(n);
            logo.data = blobs::png(40, 0xEF6C00, n);
            m.attachments << logo;
            m.bodyHtml = QStringLiteral(
                             "<div data-sovra-body style=\"font-family:Arial,sans-serif;color:#222;max-width:600px\">"
                             "<img src=\"cid:%1\" alt=\"Tikinti Xəbərləri\" width=\"40\" height=\"40\">"
                             "<h1 style=\"color:#EF6C00\">%2</h1>%3"
                             "<p><img src=\"https://tikinti-xeber-demo.az/img/banner-%4.jpg\" alt=\"banner\" width=\"560\"></p>"
                             "<p><a href=\"https://tikinti-xeber-demo.az/abune\">Abunəlikdən çıx</a></p></div>")
                             .arg(logo.contentId, htmlEscape(m.subject), paragraphsHtml(paras))
                             .arg(n);
            m.hasRemoteImages = t.value(QStringLiteral("remote_images")).toBool();
            m.needsLightBg = true;
        }
        // File attachments come after the inline logo, so their ids follow it.
        addAttachments(m, t.value(QStringLiteral("attachments")).toArray(), n, q);
    };

    // One seed per folder, counted across all boxes in the key order of the volumes object, so
    // each folder's generator and numbering stay the same from start to start.
    int seed = 1;
    for (auto it = volumes.begin(); it != volumes.end(); ++it) {
        Mailbox *box = mailbox(it.key());
        // Volume entries for addresses with no mailbox are skipped.
        if (!box)
            continue;
        const QString me = box->email;
        const bool isOwner = me == QLatin1String("nurlan@nurlan-tikinti.az");
        // The owner's custom folders are added before its messages so folder() below can find them
        // and mark messages filed there as in own folders.
        if (isOwner) {
            for (const QJsonValue &fv : doc.value(QStringLiteral("custom_folders")).toArray()) {
                const QJsonObject f = fv.toObject();
                MailFolder folder;
                folder.id = f.value(QStringLiteral("id")).toString();
                folder.name = f.value(QStringLiteral("name")).toString();
                folder.displayName = folder.name;
                folder.parent = f.value(QStringLiteral("parent")).toString();
                box->folders << folder;
            }
        }
        const QJsonObject counts = it.value().toObject();
        for (auto ct = counts.begin(); ct != counts.end(); ++ct) {
            const QString folderId = ct.key();
            const int count = ct.value().toInt();
            // An unknown folder id gives null, so ownFolder is false, but messages are still
            // generated with that folderId.
            const MailFolder *where = folder(*box, folderId);
            const bool ownFolder = where && !where->system;
            // Denser towards now, as mail comes in; a big folder reaches back about six weeks,
            // a small one a few days. The inbox's newest message is a few minutes old.
            const double spanMinutes = qMin(45.0 * 24 * 60, qMax(count, 8) * 210.0);
            // A fresh generator per folder, so changing one folder's count does not alter the
            // others' mail.
            Lcg rng(quint64(seed++) * 7919);
            for (int i = 0; i < count; ++i) {
                MailMessage m;
                m.folderId = folderId;
                // Minutes ago = 4 + span*(i/count)^1.4 + jitter (0-4 for the first, 0-19
                // otherwise) + 90 outside the inbox; the exponent above one packs early indices
                // near now. E.g. count 100, span 21000, i 50: 0.5^1.4 is about 0.38, so about 7960
                // minutes back.
                const qint64 minutesAgo = 4 + qint64(spanMinutes * std::pow(double(i) / count, 1.4)) + rng.range(i == 0 ? 5 : 20)
                    + (folderId == QLatin1String("inbox") ? 0 : 90);
                m.date = startedAt.addSecs(-60 * minutesAgo);
                // seed was already incremented above, so n = 1000 + 37*(this folder's seed + 1) +
                // i.
                const int n = 1000 + seed * 37 + i;
                // q lies in 2..29.
                const int q = 2 + rng.range(28);
                if (folderId == QLatin1String("sent") || folderId == QLatin1String("drafts")) {
                    // An empty template list makes range return 0, and at(0) then gives an
                    // undefined value, so the message gets empty texts.
                    const QJsonObject t = sentTemplates.at(rng.range(int(sentTemplates.size()))).toObject();
                    fill(m, t, n, q);
                    m.from = self(me);
                    if (folderId == QLatin1String("drafts")) {
                        // Odd drafts keep their subject and even ones lose it; every third draft
                        // (i % 3 == 2) has no recipient.
                        m.subject = i % 2 ? m.subject : QString();
                        if (i % 3 != 2)
                            m.to << (t.value(QStringLiteral("to")).toString() == QLatin1String("colleague")
                                         ? colleagueOf(me, rng) : externalAt(rng.range(10)));
                    } else {
                        m.to << (t.value(QStringLiteral("to")).toString() == QLatin1String("colleague")
                                     ? colleagueOf(me, rng) : externalAt(rng.range(10)));
                        // Every fifth sent message, starting with the first, copies in a
                        // colleague.
                        if (i % 5 == 0)
                            m.cc << colleagueOf(me, rng);
                    }
                } else if (folderId == QLatin1String("spam")) {
                    // Spam cycles through templates and senders in order instead of drawing, so
                    // sender and template pair by index.
                    const QJsonObject t = spamTemplates.at(i % spamTemplates.size()).toObject();
                    fill(m, t, n, q);
                    const QJsonObject s = spamSenders.at(i % spamSenders.size()).toObject();
                    m.from = Address{s.value(QStringLiteral("name")).toString(), s.value(QStringLiteral("email")).toString()};
                    m.to << self(me);
                    // Even-indexed spam is unread.
                    m.unread = i % 2 == 0;
                } else {
                    const QJsonObject t = templates.at(rng.range(int(templates.size()))).toObject();
                    fill(m, t, n, q);
                    const QJsonValue from = t.value(QStringLiteral("from"));
                    // A string "from" in the template means a colleague; a number indexes the
                    // external senders, and a missing key reads as 0, the first sender.
                    m.from = from.isString() ? colleagueOf(me, rng) : externalAt(from.toInt());
                    m.to << self(me);
                    if (i % 9 == 4)
                        m.cc << colleagueOf(me, rng);
                    if (folderId == QLatin1String("inbox"))
                        m.unread = i < 9 || i % 7 == 3;
                    else if (ownFolder)
                        m.unread = i < 10 && i % 4 == 0; // sorted there by a rule, not yet read
                    m.starred = i % 11 == 5;
                    // Only read messages can be answered, so an unread index with i % 6 == 1 stays
                    // unanswered.
                    m.answered = !m.unread && i % 6 == 1;
                    if (i % 13 == 6)
                        m.replyTo << Address{QString(), QStringLiteral("cavab@") + m.from.email.section(u'@', 1)};
                }
                // The id combines n, i and the sender's domain; each generated message is its own
                // thread.
                m.messageId = QStringLiteral("<%1.%2@%3>").arg(n).arg(i).arg(m.from.email.section(u'@', 1));
                m.threadId = m.messageId;
                // Uids given here follow generation order; renumberByDate replaces them at the
                // end.
                addMessage(*box, m);
            }
        }
        if (isOwner) {
            // Conversations with several messages, across the inbox and the sent folder.
            int t = 0;
            for (const QJsonValue &tv : doc.value(QStringLiteral("threads")).toArray()) {
                const QJsonObject thread = tv.toObject();
                const QString subject = thread.value(QStringLiteral("subject")).toString();
                ++t;
                QStringList refs;
                Lcg rng(quint64(100 + t));
                const Address mate = colleagueOf(me, rng);
                int k = 0;
                for (const QJsonValue &mv : thread.value(QStringLiteral("messages")).toArray()) {
                    const QJsonObject mm = mv.toObject();
                    MailMessage m;
                    const QJsonValue from = mm.value(QStringLiteral("from"));
                    const bool mine = from.toString() == QLatin1String("me");
                    // "me" marks the owner's own messages; any other string means the colleague; a
                    // number indexes the external senders, with 5 when the key is missing.
                    const Address other = from.isString() && !mine ? mate : externalAt(from.toInt(5));
                    m.folderId = mine ? QStringLiteral("sent") : QStringLiteral("inbox");
                    m.from = mine ? self(me) : other;
                    // The owner's messages go to the colleague when the thread's first message has
                    // a string from, and to external sender 5 otherwise.
                    m.to << (mine ? (thread.value(QStringLiteral("messages")).toArray().first().toObject()
                                             .value(QStringLiteral("from")).isString() ? mate : externalAt(5))
                                  : self(me));
                    m.subject = k == 0 ? subject : QStringLiteral("Re: ") + subject;
                    QStringList paras;
                    for (const QJsonValue &p : mm.value(QStringLiteral("body")).toArray())
                        paras << p.toString();
                    m.bodyPlain = paras.join(QStringLiteral("\n\n"));
                    // Date = days_ago days before start, moved back (10 - k) * 10 minutes; e.g. on
                    // the same day k 0 lands 100 minutes earlier than the base and k 3 only 70, so
                    // replies follow their originals.
                    m.date = startedAt.addDays(-mm.value(QStringLiteral("days_ago")).toInt()).addSecs(-600 * (10 - k));
                    m.messageId = QStringLiteral("<t%1-%2@%3>").arg(t).arg(k).arg(m.from.email.section(u'@', 1));
                    // Each reply names the previous message in inReplyTo and all earlier ones in
                    // references; addMessage then takes references[0], the first message's id, as
                    // the thread id, so the whole conversation shares it.
                    if (!refs.isEmpty()) {
                        m.inReplyTo = refs.last();
                        m.references = refs;
                    }
                    refs << m.messageId;
                    // Only the last message of the first thread is unread, and only when someone
                    // else sent it.
                    m.unread = !mine && k == thread.value(QStringLiteral("messages")).toArray().size() - 1 && t == 1;
                    addMessage(*box, m);
                    ++k;
                }
            }
        }
        // Signatures: designed ones for the owner and for Leyla, plain text for the others.
        Signature sig;
        // Every box listed in volumes gets exactly one signature; other boxes get none here.
        sig.id = nextId("signature");
        const Person *p = person(me);
        if (isOwner) {
            // The design list fixes the key order written into the marker; name, title and phone
            // come from the person record.
            sig.body = designedSignatureBody(
                {{"v", 2}, {"t", "pro"}, {"n", p->name}, {"ti", p->position}, {"c", "Nurlan Tikinti MMC"},
                 {"p", p->phone}, {"w", "nurlan-tikinti.az"}, {"adr", "Bakı, Nizami küç. 1"}, {"li", ""}, {"ig", ""},
                 {"yt", ""}, {"fb", ""}, {"ph", true}, {"lg", true}, {"th", "green"}, {"sz", "medium"}, {"fn", "sans"},
                 {"ps", "rounded"}},
                QStringLiteral("<table><tr><td><b>%1</b><br>%2<br>Nurlan Tikinti MMC</td></tr></table>")
                    .arg(htmlEscape(p->name), htmlEscape(p->position)));
        } else if (me == QLatin1String("leyla@nurlan-tikinti.az")) {
            // Texts with <, & and " in them: the views must show them as typed and the
            // sent HTML must keep them out of its markup.
            const QString title = QStringLiteral("Baş mühasib & \"maliyyə\" <rəhbər>");
            const QString company = QStringLiteral("Nurlan Tikinti & Partnyorlar <MMC>");
            // This box's design texts hold quotes, ampersands and angle brackets; they stay raw in
            // the JSON, which the base64 wrapping keeps out of the markup, and are escaped only in
            // the HTML part.
            sig.body = designedSignatureBody(
                {{"v", 2}, {"t", "card"}, {"n", p->name}, {"ti", title}, {"c", company}, {"p", p->phone},
                 {"w", "nurlan-tikinti.az/?q=\"maliyyə\"&dil=az"}, {"adr", "Bakı, \"Port Baku\" <plaza>"},
                 {"li", "linkedin.com/in/leyla.m?ref=<sig>&x=\"1\""}, {"ig", ""}, {"yt", ""}, {"fb", ""}, {"ph", true},
                 {"lg", false}, {"th", "blue"}, {"sz", "medium"}, {"fn", "serif"}, {"ps", "circle"}},
                QStringLiteral("<table><tr><td><b>%1</b><br>%2<br>%3</td></tr></table>")
                    .arg(htmlEscape(p->name), htmlEscape(title), htmlEscape(company)));
        } else {
            // Plain text: the person's name, or the address when no person matches, then the
            // position on its own line if there is one, then a fixed company line.
            sig.body = (p ? p->name : me) + (p && !p->position.isEmpty() ? QStringLiteral("\n") + p->position : QString())
                + QStringLiteral("\nNurlan Tikinti MMC");
        }
        box->signatures << sig;
    }
    // Scheduled sends of the owner, one of each kind the list shows: one due two minutes
    // after start (it leaves the list by itself), one tomorrow, one failed with its time
    // and one without, one whose draft is gone, one still sending, and closed ones (sent,
    // cancelled) that the list gives after the open ones.
    if (Mailbox *box = mailbox(QStringLiteral("nurlan@nurlan-tikinti.az"))) {
        // to indexes the external senders; sendInSecs is relative to start (negative means in the
        // past); draft false means no message is made for the entry.
        struct Plan {
            const char *subject;
            int to;
            qint64 sendInSecs; // from start; 0: no send time
            const char *status;
            const char *error;
            bool draft;
        };
        const Plan plans[] = {
            {"Weekly progress report", 9, 24 * 3600, "pending", nullptr, true},
            {"Sifariş təsdiqi", 4, 120, "pending", nullptr, true},
            {"Təhvil qrafiki", 6, -1800, "failed", "Recipient server refused the message (550).", true},
            {"Hesab-faktura", 3, 0, "failed", "The mailbox is over its sending limit.", true},
            {"Tender sənədləri", 5, 3 * 24 * 3600, "pending", nullptr, false},
            {"Görüş protokolu", 7, -300, "sending", nullptr, true},
            {"Köhnə xatırlatma", 2, -2 * 24 * 3600, "sent", nullptr, true},
            {"Ləğv edilmiş təklif", 8, 2 * 24 * 3600, "cancelled", nullptr, true},
        };
        for (const Plan &plan : plans) {
            ScheduledEntry e;
            e.id = nextId("scheduled");
            // A plan without a draft keeps this uid; renumberByDate leaves uids it does not know
            // unchanged.
            e.draftUid = 90000 + e.id; // a uid no message has: the draft is gone
            if (plan.draft) {
                MailMessage draft;
                // The already-sent plan puts its message in Sent; all others sit in Drafts.
                draft.folderId = QString::fromLatin1(plan.status) == QLatin1String("sent") ? QStringLiteral("sent")
                                                                                           : QStringLiteral("drafts");
                draft.from = self(box->email);
                draft.to << externalAt(plan.to);
                draft.subject = QString::fromUtf8(plan.subject);
                draft.bodyPlain = QStringLiteral("Salam,\n\n") + draft.subject + QStringLiteral(" əlavə olunub.");
                draft.date = startedAt.addSecs(-3600);
                // This uid is from before renumbering; renumberByDate maps it to the message's new
                // uid.
                e.draftUid = addMessage(*box, draft).uid;
            }
            // A zero offset leaves sendAt invalid, and runDueSends skips entries without a send
            // time.
            if (plan.sendInSecs != 0)
                e.sendAt = startedAt.addSecs(plan.sendInSecs);
            e.status = QString::fromLatin1(plan.status);
            e.lastError = plan.error ? QString::fromUtf8(plan.error) : QString();
            // Failed entries show three attempts; all others start at zero.
            e.attempts = e.status == QLatin1String("failed") ? 3 : 0;
            if (e.status == QLatin1String("sent"))
                e.sentAt = e.sendAt;
            box->scheduled << e;
        }
    }
    // Runs for every mailbox, including those without generated mail; an empty box gets nextUid
    // 1000.
    for (Mailbox &box : mailboxes)
        renumberByDate(box);
}

// The generator makes each folder's newest message first, so insertion order would give the
// newest mail the lowest uids. A mail server's uids grow with arrival: renumber by date.
void DemoState::renumberByDate(Mailbox &box)
{
    // Pointers into box.messages stay valid here because the list is not resized while they are
    // used.
    QList<MailMessage *> order;
    for (MailMessage &m : box.messages)
        order << &m;
    std::sort(order.begin(), order.end(), [](const MailMessage *a, const MailMessage *b) {
        // Oldest first, ties broken by the old uid; e.g. dates 10:00, 09:00 and 11:00 with uids 1,
        // 2, 3 become 1002, 1001 and 1003, and nextUid ends at 1003.
        return a->date != b->date ? a->date < b->date : a->uid < b->uid;
    });
    // Maps old uid to new so scheduled entries keep pointing at their drafts.
    QHash<int, int> renamed;
    int uid = 1000;
    for (MailMessage *m : order) {
        renamed.insert(m->uid, ++uid);
        m->uid = uid;
    }
    // addMessage pre-increments nextUid, so the next message gets the uid after the newest one.
    box.nextUid = uid;
    for (ScheduledEntry &e : box.scheduled)
        e.draftUid = renamed.value(e.draftUid, e.draftUid);
}

// Builds board tasks, then each person's personal tasks, with one shared reader for the fields
// both kinds have.
void DemoState::loadTasks(const QJsonObject &doc)
{
    auto readTodo = [&](const QJsonObject &t, Todo &todo) {
        todo.id = nextId("todo");
        todo.title = t.value(QStringLiteral("title")).toString();
        todo.note = t.value(QStringLiteral("note")).toString();
        // Records whether the key exists, so an empty note and no note stay distinct.
        todo.hasNote = t.contains(QStringLiteral("note"));
        todo.status = t.value(QStringLiteral("status")).toString(QStringLiteral("todo"));
        todo.priority = t.value(QStringLiteral("priority")).toString();
        // The reference point is 18:00 local time on the start day, converted to UTC; due_hour
        // moves the due time from 18, e.g. due_days 2 and due_hour 9 give 09:00 local two days
        // later.
        const QDateTime day = QDateTime(startedAt.toLocalTime().date(), QTime(18, 0)).toUTC();
        if (t.contains(QStringLiteral("due_days")))
            todo.dueAt = day.addDays(t.value(QStringLiteral("due_days")).toInt())
                             .addSecs(3600 * (t.value(QStringLiteral("due_hour")).toInt(18) - 18));
        if (t.contains(QStringLiteral("start_days")))
            todo.startAt = day.addDays(t.value(QStringLiteral("start_days")).toInt()).addSecs(-9 * 3600);
        // An explicit done_days wins; a task marked done without it is dated one day before start.
        if (t.contains(QStringLiteral("done_days")))
            todo.doneAt = day.addDays(t.value(QStringLiteral("done_days")).toInt());
        else if (todo.status == QLatin1String("done"))
            todo.doneAt = startedAt.addDays(-1);
        for (const QJsonValue &a : t.value(QStringLiteral("assignees")).toArray())
            todo.assignees << lower(a.toString());
        int sort = 0;
        for (const QJsonValue &cv : t.value(QStringLiteral("checklist")).toArray()) {
            const QJsonObject c = cv.toObject();
            // Checklist items are sorted 1, 2, 3... in file order.
            todo.checklist << ChecklistItem{nextId("checklist"), c.value(QStringLiteral("title")).toString(),
                                            c.value(QStringLiteral("done")).toBool(), ++sort};
        }
        for (const QJsonValue &uv : t.value(QStringLiteral("updates")).toArray()) {
            const QJsonObject u = uv.toObject();
            todo.updates << TaskUpdate{nextId("taskupdate"), u.value(QStringLiteral("body")).toString(),
                                       lower(u.value(QStringLiteral("author")).toString()),
                                       startedAt.addDays(u.value(QStringLiteral("days")).toInt())};
        }
        for (const QJsonValue &av : t.value(QStringLiteral("attachments")).toArray()) {
            const QJsonObject a = av.toObject();
            TaskAttachment att;
            att.id = nextId("taskattachment");
            att.name = a.value(QStringLiteral("name")).toString();
            // The attachment's own id is passed when generating its content.
            att.data = blobs::attachment(a.value(QStringLiteral("kind")).toString(), att.name, att.id, &att.mime);
            todo.attachments << att;
        }
        // Creation dates fall 11 to 30 days before start: -30 + id % 20; e.g. id 107 gives 7, so
        // 23 days before.
        todo.createdAt = startedAt.addDays(-30 + todo.id % 20);
    };
    for (const QJsonValue &bv : doc.value(QStringLiteral("boards")).toArray()) {
        const QJsonObject b = bv.toObject();
        TaskBoard board;
        board.id = b.value(QStringLiteral("id")).toInt();
        board.name = b.value(QStringLiteral("name")).toString();
        board.domain = b.value(QStringLiteral("domain")).toString();
        board.color = b.value(QStringLiteral("color")).toString();
        board.sort = b.value(QStringLiteral("sort")).toInt();
        board.owner = lower(b.value(QStringLiteral("owner")).toString());
        for (const QJsonValue &gv : b.value(QStringLiteral("groups")).toArray()) {
            const QJsonObject g = gv.toObject();
            board.groups << TaskGroup{g.value(QStringLiteral("id")).toInt(), board.id,
                                      g.value(QStringLiteral("name")).toString(),
                                      g.value(QStringLiteral("color")).toString(),
                                      g.value(QStringLiteral("sort")).toInt()};
            // The group counter tracks the highest loaded group id.
            m_ids["group"] = qMax(m_ids.value("group"), board.groups.last().id);
        }
        m_ids["board"] = qMax(m_ids.value("board"), board.id);
        QHash<int, int> sortInGroup;
        for (const QJsonValue &tv : b.value(QStringLiteral("tasks")).toArray()) {
            const QJsonObject t = tv.toObject();
            Todo todo;
            readTodo(t, todo);
            todo.boardId = board.id;
            todo.groupId = t.value(QStringLiteral("group")).toInt();
            // Sort positions count from 1 within each group, and sortInGroup is rebuilt for each
            // board.
            todo.sort = ++sortInGroup[todo.groupId];
            todo.author = lower(t.value(QStringLiteral("author")).toString());
            todos << todo;
        }
        boards << board;
    }
    // Personal tasks are keyed by their author's address and sorted 1, 2, 3... per person; no
    // board id is set on them.
    const QJsonObject personal = doc.value(QStringLiteral("personal")).toObject();
    for (auto it = personal.begin(); it != personal.end(); ++it) {
        int sort = 0;
        for (const QJsonValue &tv : it.value().toArray()) {
            Todo todo;
            readTodo(tv.toObject(), todo);
            todo.author = lower(it.key());
            todo.sort = ++sort;
            todos << todo;
        }
    }
}

// Products are kept as the raw JSON values; invoices and services are read into records and their
// id counters raised.
void DemoState::loadHosting(const QJsonObject &doc)
{
    for (const QJsonValue &pv : doc.value(QStringLiteral("products")).toArray())
        products.append(pv);
    for (const QJsonValue &iv : doc.value(QStringLiteral("invoices")).toArray()) {
        const QJsonObject i = iv.toObject();
        Invoice inv;
        inv.id = i.value(QStringLiteral("id")).toInt();
        inv.userId = i.value(QStringLiteral("user")).toInt();
        inv.number = i.value(QStringLiteral("number")).toString();
        inv.status = i.value(QStringLiteral("status")).toString();
        inv.date = startedAt.addDays(-i.value(QStringLiteral("days_ago")).toInt());
        // With due_in_days the offsets cancel, so the due date is start + due_in_days, e.g.
        // days_ago 20 and due_in_days -5 give date start-20 and due start-5; otherwise it is 14
        // days after the invoice date.
        inv.dueDate = inv.date.addDays(i.contains(QStringLiteral("due_in_days"))
                                           ? i.value(QStringLiteral("due_in_days")).toInt() + i.value(QStringLiteral("days_ago")).toInt()
                                           : 14);
        if (i.contains(QStringLiteral("paid_days_ago")))
            inv.paidDate = startedAt.addDays(-i.value(QStringLiteral("paid_days_ago")).toInt());
        // paid_date is kept exactly as given, whatever JSON type it has.
        if (i.contains(QStringLiteral("paid_date")))
            inv.rawPaidDate = i.value(QStringLiteral("paid_date"));
        inv.domain = i.value(QStringLiteral("domain")).toString();
        inv.summary = i.value(QStringLiteral("summary")).toString();
        inv.paymentMethod = i.value(QStringLiteral("payment_method")).toString();
        inv.items = i.value(QStringLiteral("items")).toArray();
        // Amounts are kept as their JSON values, unconverted.
        inv.subtotal = i.value(QStringLiteral("subtotal"));
        inv.tax = i.value(QStringLiteral("tax"));
        inv.total = i.value(QStringLiteral("total"));
        invoices << inv;
        m_ids["invoice"] = qMax(m_ids.value("invoice"), inv.id);
    }
    for (const QJsonValue &sv : doc.value(QStringLiteral("services")).toArray()) {
        const QJsonObject s = sv.toObject();
        HostingService svc;
        svc.id = s.value(QStringLiteral("id")).toInt();
        svc.userId = s.value(QStringLiteral("user")).toInt();
        svc.domain = s.value(QStringLiteral("domain")).toString();
        svc.diskLimitMb = s.value(QStringLiteral("disk_limit_mb")).toInt();
        svc.diskUsedMb = s.value(QStringLiteral("disk_used_mb")).toInt();
        svc.bandwidthUsedMb = s.value(QStringLiteral("bandwidth_used_mb")).toInt();
        svc.suspended = s.value(QStringLiteral("suspended")).toBool();
        svc.userName = s.value(QStringLiteral("user_name")).toString();
        services << svc;
        m_ids["service"] = qMax(m_ids.value("service"), svc.id);
    }
}

// --- look-ups ----------------------------------------------------------------------------------

Person *DemoState::person(const QString &email)
{
    // Linear scan by lower-cased email; the first match wins.
    const QString key = lower(email);
    for (Person &p : people) {
        if (p.email == key)
            return &p;
    }
    return nullptr;
}

Mailbox *DemoState::mailbox(const QString &email)
{
    // A hash lookup on the lower-cased address, matching how loadAccounts keyed the boxes.
    auto it = mailboxes.find(lower(email));
    return it == mailboxes.end() ? nullptr : &it.value();
}

Company *DemoState::company(int id)
{
    for (Company &c : companies) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

Company *DemoState::companyOfDomain(const QString &domainName)
{
    // The key is lower-cased and compared to each domain as it was loaded.
    const QString key = lower(domainName);
    for (Company &c : companies) {
        for (const Domain &d : c.domains) {
            if (d.domain == key)
                return &c;
        }
    }
    return nullptr;
}

Company *DemoState::companyOfPerson(const QString &email)
{
    const Person *p = person(email);
    // An unknown address, or a person whose company id matches no company, gives null.
    return p ? company(p->companyId) : nullptr;
}

Domain *DemoState::domain(const QString &name)
{
    const QString key = lower(name);
    for (Company &c : companies) {
        for (Domain &d : c.domains) {
            if (d.domain == key)
                return &d;
        }
    }
    return nullptr;
}

HostingUser *DemoState::hostingUser(int id)
{
    for (HostingUser &u : hostingUsers) {
        if (u.id == id)
            return &u;
    }
    return nullptr;
}

HostingUser *DemoState::hostingUserByEmail(const QString &email)
{
    const QString key = lower(email);
    for (HostingUser &u : hostingUsers) {
        if (u.email == key)
            return &u;
    }
    return nullptr;
}

Company *DemoState::companyOfHostingUser(int userId)
{
    for (Company &c : companies) {
        if (c.hostingUserId == userId)
            return &c;
    }
    return nullptr;
}

QList<Person *> DemoState::peopleOfCompany(int companyId)
{
    QList<Person *> out;
    for (Person &p : people) {
        // Company id 0 matches nobody, so people without a company never count as colleagues.
        if (p.companyId == companyId && companyId != 0)
            out << &p;
    }
    return out;
}

QList<Person *> DemoState::peopleOfDomain(const QString &domainName)
{
    const QString key = lower(domainName);
    QList<Person *> out;
    for (Person &p : people) {
        if (p.domain == key)
            out << &p;
    }
    return out;
}

// Returns an empty string for an address no person has.
QString DemoState::displayName(const QString &email) const
{
    const QString key = lower(email);
    for (const Person &p : people) {
        if (p.email == key)
            return p.name;
    }
    return {};
}

// --- sessions ----------------------------------------------------------------------------------

void DemoState::addEarlierSessions()
{
    struct Earlier {
        const char *device;
        const char *ip;
        qint64 agoSecs;
    };
    // Addresses from the documentation ranges; used minutes to weeks ago.
    static const Earlier kEarlier[] = {
        {"iPhone 14", "203.0.113.24", 7 * 60},
        {"Android · Samsung A54", "198.51.100.17", 5 * 3600 + 20 * 60},
        {"iPad", "192.0.2.45", 3 * 86400 + 2 * 3600},
        {"Windows · K7Q2M9", "203.0.113.101", 16 * 86400},
    };
    // Sorting fixes the order, so which boxes get four devices and which three is the same on
    // every start.
    QStringList addresses = mailboxes.keys();
    addresses.sort();
    int n = 0;
    for (const QString &address : std::as_const(addresses)) {
        const Mailbox &box = mailboxes[address];
        if (!box.signedInEver)
            continue;
        // Alternately all four devices and the first three.
        const int count = (n++ % 2 == 0) ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            // openSession stamps the current time; the lines below move both times into the past.
            Session &s = openSession(Session::Kind::Mailbox, address, QString::fromUtf8(kEarlier[i].device));
            s.ip = QString::fromLatin1(kEarlier[i].ip);
            s.lastUsedAt = startedAt.addSecs(-kEarlier[i].agoSecs);
            // Each earlier session was created 30 days before it was last used.
            s.createdAt = s.lastUsedAt.addDays(-30);
        }
    }
}


// Creates a session with the next "sess-<n>" id and a fresh random token, lower-cases the email
// and gives a blank device a default label; the returned reference points into the list and is
// valid only until the list changes.
Session &DemoState::openSession(Session::Kind kind, const QString &email, const QString &device)
{
    Session s;
    s.id = QStringLiteral("sess-%1").arg(nextId("session"));
    s.token = QStringLiteral("sv1.") + randomToken();
    s.kind = kind;
    s.email = lower(email);
    s.device = device.trimmed().isEmpty() ? QStringLiteral("Unknown device") : device.trimmed();
    s.createdAt = QDateTime::currentDateTimeUtc();
    s.lastUsedAt = s.createdAt;
    sessions << s;
    return sessions.last();
}

Session *DemoState::sessionByToken(const QString &token)
{
    // An empty token never matches, whatever the list holds.
    if (token.isEmpty())
        return nullptr;
    for (Session &s : sessions) {
        if (s.token == token)
            return &s;
    }
    return nullptr;
}

Session *DemoState::sessionById(const QString &id)
{
    for (Session &s : sessions) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

QList<Session *> DemoState::sessionsOf(const QString &email, Session::Kind kind)
{
    QList<Session *> out;
    const QString key = lower(email);
    for (Session &s : sessions) {
        if (s.email == key && s.kind == kind)
            out << &s;
    }
    return out;
}

// Removes only mailbox sessions of that address, keeping the one whose token equals keepToken, and
// returns how many went; e.g. three sessions with one kept returns 2.
int DemoState::endSessionsOf(const QString &email, const QString &keepToken)
{
    // Copies: the arguments may live inside the list that is being changed.
    const QString key = lower(email);
    const QString keep = keepToken;
    const auto before = sessions.size();
    sessions.removeIf([&](const Session &s) {
        return s.kind == Session::Kind::Mailbox && s.email == key && s.token != keep;
    });
    return int(before - sessions.size());
}

void DemoState::endSession(const QString &token)
{
    const QString copy = token; // the argument may live inside the list
    // Removes every session carrying that token.
    sessions.removeIf([&](const Session &s) { return s.token == copy; });
}

Session *DemoState::authenticate(const ReceivedRequest &request)
{
    // The bearer token from the request is looked up as-is; a match has its last-used time
    // refreshed.
    Session *s = sessionByToken(QString::fromLatin1(request.bearerToken()));
    if (s)
        s->lastUsedAt = QDateTime::currentDateTimeUtc();
    return s;
}

// A challenge token carries 16 random bytes and expires 300 seconds after it is opened; the
// returned reference is valid until the list changes.
Challenge &DemoState::openChallenge(const QString &email, const QString &device)
{
    Challenge c;
    c.token = QStringLiteral("tfc.") + randomToken(16);
    c.email = lower(email);
    c.device = device;
    c.expiresAt = QDateTime::currentDateTimeUtc().addSecs(300);
    challenges << c;
    return challenges.last();
}

Challenge *DemoState::challenge(const QString &token)
{
    for (Challenge &c : challenges) {
        if (c.token == token)
            return &c;
    }
    return nullptr;
}

void DemoState::dropChallenge(const QString &token)
{
    const QString copy = token; // the argument may live inside the list
    challenges.removeIf([&](const Challenge &c) { return c.token == copy; });
}

void DemoState::expireChallenges()
{
    // Expiry is moved one second into the past rather than removing the challenges, so challenge()
    // still finds them.
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (Challenge &c : challenges)
        c.expiresAt = past;
}

QString DemoState::issueHostingToken(int userId)
{
    // Shaped like a JWT (three dot-separated parts); the stand-in only compares it.
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The payload names the user and the current epoch second; both parts are base64url without
    // padding.
    const QByteArray payload = QStringLiteral(R"({"sub":%1,"iat":%2})")
                                   .arg(userId)
                                   .arg(QDateTime::currentSecsSinceEpoch())
                                   .toLatin1()
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The third part is 16 random bytes in hex, not a signature; hostingUserByToken only compares
    // whole strings.
    const QString jwt = QString::fromLatin1(header + '.' + payload + '.') + randomToken(16);
    hostingTokens << HostingToken{jwt, userId};
    return jwt;
}

HostingUser *DemoState::hostingUserByToken(const QString &jwt)
{
    if (jwt.isEmpty())
        return nullptr;
    // The first matching token decides; a token for a user id that no longer exists yields null.
    for (const HostingToken &t : hostingTokens) {
        if (t.jwt == jwt)
            return hostingUser(t.userId);
    }
    return nullptr;
}

// Writes sessions and hosting tokens in the form restoreSessions reads; last-used times and
// challenges are not included.
QJsonObject DemoState::sessionsJson() const
{
    QJsonArray list;
    for (const Session &s : sessions) {
        list.append(QJsonObject{{QStringLiteral("id"), s.id},
                                {QStringLiteral("token"), s.token},
                                {QStringLiteral("kind"), s.kind == Session::Kind::Company ? QStringLiteral("company")
                                                                                         : QStringLiteral("mailbox")},
                                {QStringLiteral("email"), s.email},
                                {QStringLiteral("company_id"), s.companyId},
                                {QStringLiteral("hosting_user_id"), s.hostingUserId},
                                {QStringLiteral("device"), s.device},
                                {QStringLiteral("ip"), s.ip},
                                {QStringLiteral("created_at"), s.createdAt.toString(Qt::ISODate)},
                                {QStringLiteral("manager_view"), s.managerView}});
    }
    QJsonArray hosting;
    for (const HostingToken &t : hostingTokens)
        hosting.append(QJsonObject{{QStringLiteral("jwt"), t.jwt}, {QStringLiteral("user_id"), t.userId}});
    return QJsonObject{{QStringLiteral("sessions"), list}, {QStringLiteral("hosting_tokens"), hosting}};
}

bool DemoState::restoreSessions(const QJsonObject &doc)
{
    // Without both arrays the current state is left untouched and false is returned.
    if (!doc.value(QStringLiteral("sessions")).isArray() || !doc.value(QStringLiteral("hosting_tokens")).isArray())
        return false;
    QList<Session> restored;
    int highestId = 0;
    for (const QJsonValue &v : doc.value(QStringLiteral("sessions")).toArray()) {
        const QJsonObject o = v.toObject();
        Session s;
        s.id = o.value(QStringLiteral("id")).toString();
        s.token = o.value(QStringLiteral("token")).toString();
        // Entries lacking an id or token are dropped.
        if (s.id.isEmpty() || s.token.isEmpty())
            continue;
        // Any kind but "company" restores as a mailbox session.
        s.kind = o.value(QStringLiteral("kind")).toString() == QLatin1String("company") ? Session::Kind::Company
                                                                                         : Session::Kind::Mailbox;
        s.email = o.value(QStringLiteral("email")).toString();
        s.companyId = o.value(QStringLiteral("company_id")).toInt();
        s.hostingUserId = o.value(QStringLiteral("hosting_user_id")).toInt();
        s.device = o.value(QStringLiteral("device")).toString();
        // A missing ip reads as the loopback address, and an unreadable created_at falls back to
        // the start time.
        s.ip = o.value(QStringLiteral("ip")).toString(QStringLiteral("127.0.0.1"));
        s.createdAt = QDateTime::fromString(o.value(QStringLiteral("created_at")).toString(), Qt::ISODate);
        if (!s.createdAt.isValid())
            s.createdAt = startedAt;
        s.lastUsedAt = s.createdAt;
        s.managerView = o.value(QStringLiteral("manager_view")).toBool();
        // Takes the number after the last '-', e.g. "sess-137" gives 137; a non-numeric tail gives
        // 0.
        highestId = qMax(highestId, s.id.section(QLatin1Char('-'), -1).toInt());
        restored << s;
    }
    QList<HostingToken> tokens;
    for (const QJsonValue &v : doc.value(QStringLiteral("hosting_tokens")).toArray()) {
        const QJsonObject o = v.toObject();
        if (!o.value(QStringLiteral("jwt")).toString().isEmpty())
            tokens << HostingToken{o.value(QStringLiteral("jwt")).toString(), o.value(QStringLiteral("user_id")).toInt()};
    }
    // The lists are replaced wholesale, so sessions made since start, including the generated
    // earlier ones, are discarded.
    sessions = restored;
    hostingTokens = tokens;
    // New sessions never take the id of a restored one.
    int &next = m_ids[QByteArray("session")];
    // qMax never lowers the counter, so a counter already past the restored ids keeps going from
    // where it was.
    next = qMax(next, highestId);
    return true;
}

void DemoState::expireToken(const QString &token)
{
    // Copied first because the argument may belong to a session that endSession removes.
    const QString copy = token;
    endSession(copy);
    hostingTokens.removeIf([&](const HostingToken &t) { return t.jwt == copy; });
    dropChallenge(copy);
}

// Drops every session, hosting token and challenge at once.
void DemoState::expireAllTokens()
{
    sessions.clear();
    hostingTokens.clear();
    challenges.clear();
}

// --- mail helpers ------------------------------------------------------------------------------

MailFolder *DemoState::folder(Mailbox &box, const QString &idOrSlug)
{
    // An exact id match wins first, then a case-insensitive slug or name, then "junk" as an alias
    // for the spam folder; e.g. "INBOX" finds the inbox through its slug.
    for (MailFolder &f : box.folders) {
        if (f.id == idOrSlug)
            return &f;
    }
    // Only the argument is lower-cased; system slugs are already lower-case.
    const QString key = idOrSlug.toLower();
    for (MailFolder &f : box.folders) {
        if ((!f.slug.isEmpty() && f.slug == key) || f.name.toLower() == key)
            return &f;
    }
    if (key == QLatin1String("junk"))
        return folder(box, QStringLiteral("spam"));
    return nullptr;
}

// Renames every folder with slug "inbox" in every box and moves its messages along; m_inboxId also
// makes boxes built later use the new id.
void DemoState::nameInbox(const QString &id)
{
    m_inboxId = id;
    for (Mailbox &box : mailboxes) {
        for (MailFolder &f : box.folders) {
            if (f.slug != QLatin1String("inbox"))
                continue;
            // Messages move before f.id changes, while the old id still identifies them.
            for (MailMessage &m : box.messages)
                if (m.folderId == f.id)
                    m.folderId = id;
            f.id = id;
        }
    }
}

QString DemoState::folderIdBySlug(const Mailbox &box, const QString &slug) const
{
    for (const MailFolder &f : box.folders) {
        if (f.slug == slug)
            return f.id;
    }
    // Falls back to the slug itself when no folder has it.
    return slug;
}

MailMessage *DemoState::message(Mailbox &box, int uid)
{
    for (MailMessage &m : box.messages) {
        if (m.uid == uid)
            return &m;
    }
    return nullptr;
}

QList<MailMessage *> DemoState::messagesIn(Mailbox &box, const QString &folderId)
{
    QList<MailMessage *> out;
    for (MailMessage &m : box.messages) {
        if (m.folderId == folderId)
            out << &m;
    }
    std::sort(out.begin(), out.end(), [](const MailMessage *a, const MailMessage *b) {
        // Newest first; equal dates put the higher uid first.
        return a->date != b->date ? a->date > b->date : a->uid > b->uid;
    });
    return out;
}

// Stores a copy with the next uid; a missing message id is generated from random hex, the uid and
// the box's domain.
MailMessage &DemoState::addMessage(Mailbox &box, MailMessage message)
{
    message.uid = ++box.nextUid;
    if (message.messageId.isEmpty()) {
        message.messageId = QStringLiteral("<%1.%2@%3>")
                                .arg(randomToken(8))
                                .arg(message.uid)
                                .arg(box.email.section(u'@', 1));
    }
    if (message.threadId.isEmpty())
        message.threadId = message.references.value(0, message.inReplyTo.isEmpty() ? message.messageId : message.inReplyTo);
    box.messages << message;
    // The reference points into the box's list and is valid only until that list changes.
    return box.messages.last();
}

// Copies a sent message into the inbox of each local recipient once, matching case-insensitively
// and skipping the sender and addresses without a mailbox; each copy gets fresh flags, no Bcc and
// a new uid in that box.
void DemoState::deliverLocally(const MailMessage &sent)
{
    QSet<QString> done;
    QList<Address> all = sent.to + sent.cc + sent.bcc;
    for (const Address &a : all) {
        const QString key = lower(a.email);
        if (done.contains(key) || key == lower(sent.from.email))
            continue;
        done.insert(key);
        Mailbox *box = mailbox(key);
        if (!box)
            continue;
        MailMessage copy = sent;
        copy.folderId = folderIdBySlug(*box, QStringLiteral("inbox"));
        copy.bcc.clear();
        copy.unread = true;
        copy.starred = false;
        copy.answered = false;
        // Cleared so addMessage rebuilds the thread id from the copy's references.
        copy.threadId.clear();
        addMessage(*box, copy);
    }
}

int DemoState::deliverMail(const QString &email, const QString &folderId, MailMessage message)
{
    Mailbox *box = mailbox(email);
    const MailFolder *target = box ? folder(*box, folderId) : nullptr;
    // 0 reports a missing mailbox or folder.
    if (!target)
        return 0;
    message.folderId = target->id;
    if (!message.date.isValid())
        message.date = QDateTime::currentDateTimeUtc();
    // A message with no recipients at all is addressed to the box itself.
    if (message.to.isEmpty() && message.cc.isEmpty() && message.bcc.isEmpty())
        message.to << Address{displayName(box->email), box->email};
    message.unread = true;
    message.starred = false;
    message.answered = false;
    return addMessage(*box, message).uid;
}

// An empty optional leaves that flag unchanged; false means the box or message was not found.
bool DemoState::setMailFlags(const QString &email, int uid, std::optional<bool> unread, std::optional<bool> starred)
{
    Mailbox *box = mailbox(email);
    MailMessage *m = box ? message(*box, uid) : nullptr;
    if (!m)
        return false;
    if (unread)
        m->unread = *unread;
    if (starred)
        m->starred = *starred;
    return true;
}

bool DemoState::removeMail(const QString &email, int uid)
{
    Mailbox *box = mailbox(email);
    // True only if at least one message with that uid was removed.
    return box && box->messages.removeIf([uid](const MailMessage &m) { return m.uid == uid; }) > 0;
}

// A missing draft turns the entry failed with an error; otherwise the draft moves to Sent dated
// now, goes to local recipients and the entry is marked sent. Both paths count one attempt.
void DemoState::sendDraftNow(Mailbox &box, ScheduledEntry &entry)
{
    MailMessage *draft = message(box, entry.draftUid);
    if (!draft) {
        entry.status = QStringLiteral("failed");
        entry.lastError = QStringLiteral("The draft no longer exists.");
        ++entry.attempts;
        return;
    }
    draft->folderId = QStringLiteral("sent");
    draft->date = QDateTime::currentDateTimeUtc();
    draft->unread = false;
    deliverLocally(*draft);
    entry.status = QStringLiteral("sent");
    entry.sentAt = draft->date;
    ++entry.attempts;
}

void DemoState::runDueSends(const QDateTime &now)
{
    constexpr qint64 kUndoGraceSecs = 10 * 60;
    for (Mailbox &box : mailboxes) {
        for (ScheduledEntry &e : box.scheduled) {
            if (e.status != QLatin1String("pending") || !e.sendAt.isValid())
                continue;
            // Entries with undo wait ten minutes past their send time; e.g. sendAt 12:00 with undo
            // is sent on the first call at or after 12:10.
            const QDateTime due = e.undo ? e.sendAt.addSecs(kUndoGraceSecs) : e.sendAt;
            // Only pending entries with a send time are considered, so failed, sent and cancelled
            // ones are never retried here.
            if (due <= now)
                sendDraftNow(box, e);
        }
    }
}

std::optional<int> DemoState::takeScheduledFailure(const QString &action)
{
    auto it = scheduledFailures.find(action);
    // No entry, or a status of 0, means no failure is injected.
    if (it == scheduledFailures.end() || it->status == 0)
        return std::nullopt;
    const int status = it->status;
    // A positive count runs down and removes the entry at zero, e.g. times 2 fails two calls then
    // stops; a count of zero or less fails every call.
    if (it->times > 0 && --it->times == 0)
        scheduledFailures.erase(it);
    return status;
}

std::optional<int> DemoState::takeChatFailure(const QString &kind)
{
    auto it = chatFailures.find(kind);
    // Same rules as takeScheduledFailure, keyed by chat kind.
    if (it == chatFailures.end() || it->status == 0)
        return std::nullopt;
    const int status = it->status;
    if (it->times > 0 && --it->times == 0)
        chatFailures.erase(it);
    return status;
}

} // namespace sovra::standin
