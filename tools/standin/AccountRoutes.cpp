// The mailbox user's profile: photo and logo, the settings document, usage and signatures.
#include "Json.h"
#include "Routes.h"

namespace sovra::standin {

namespace {

// The first file part of an upload (any field name), or none.
const MultipartPart *firstFile(const QList<MultipartPart> &parts)
{
    // A part counts as a file when it has a filename or an image content type. The returned
    // pointer points into `parts`, which the upload handler keeps alive while it uses the pointer.
    for (const MultipartPart &p : parts) {
        if (!p.filename.isEmpty() || p.contentType.startsWith("image/"))
            return &p;
    }
    return nullptr;
}

bool looksLikeImage(const QByteArray &data)
{
    // Checks the leading signature bytes of the four formats the upload message names; WebP also
    // needs its format tag at offset 8 after the RIFF header.
    return data.startsWith("\x89PNG") || data.startsWith("\xff\xd8") || data.startsWith("GIF8")
        || (data.startsWith("RIFF") && data.mid(8, 4) == "WEBP");
}

QByteArray imageMime(const QByteArray &data)
{
    // Meant for data that passed `looksLikeImage`: anything not JPEG, GIF or RIFF is served as
    // PNG.
    if (data.startsWith("\xff\xd8"))
        return "image/jpeg";
    if (data.startsWith("GIF8"))
        return "image/gif";
    if (data.startsWith("RIFF"))
        return "image/webp";
    return "image/png";
}

qint64 mailboxBytes(const Mailbox &box)
{
    // An estimate from the messages: each adds the UTF-8 size of both bodies, a fixed 800 bytes
    // and its attachments' bytes. A 100-byte plain body, a 300-byte HTML body and one 2000-byte
    // attachment count 3200.
    qint64 total = 0;
    for (const MailMessage &m : box.messages) {
        total += m.bodyPlain.toUtf8().size() + m.bodyHtml.toUtf8().size() + 800;
        for (const MailAttachment &a : m.attachments)
            total += a.data.size();
    }
    return total;
}

/// What the demo mailboxes hold besides their messages, in bytes: one above 90 % of its
/// quota, one between 75 % and 90 %, so the storage row shows each colour.
qint64 demoStoredBytes(const QString &email)
{
    // Added in the stats route to the counted message bytes, so these boxes start high whatever
    // their messages hold.
    if (email == QLatin1String("rashad@nurlan-tikinti.az"))
        return qint64(1900) * 1024 * 1024; // of 2048 MB
    if (email == QLatin1String("aysel@nurlan-tikinti.az"))
        return qint64(850) * 1024 * 1024; // of 1024 MB
    return 0;
}

// Registers GET, POST and DELETE for one picture; the member pointers pick the bytes and the
// version counter, so avatar and logo share one body of code.
void registerPicture(Router &r, DemoState &st, const QString &path, const QString &urlKey,
                     QByteArray Mailbox::*bytes, int Mailbox::*version)
{
    r.get(kMail + path, withMailbox(st, [bytes](const RouteContext &, Session &, Mailbox &box) {
        const QByteArray &data = box.*bytes;
        // An empty byte array means no picture, whether it was never uploaded or was deleted.
        if (data.isEmpty())
            return envelope::error(404, QStringLiteral("No picture."));
        return envelope::bytes(data, imageMime(data));
    }));
    r.post(kMail + path, withMailbox(st, [path, urlKey, bytes, version](const RouteContext &ctx, Session &, Mailbox &box) {
        const QList<MultipartPart> parts = parseMultipart(ctx.request);
        const MultipartPart *file = firstFile(parts);
        // Checks run in order: a file part, then a known image signature, then at most 5 MB
        // (5242880 bytes). A refused upload leaves the box unchanged.
        if (!file)
            return envelope::validation(QStringLiteral("file"), QStringLiteral("Choose a picture."));
        if (!looksLikeImage(file->data))
            return envelope::validation(QStringLiteral("file"), QStringLiteral("The file must be a picture (PNG, JPEG, GIF or WebP)."));
        if (file->data.size() > 5 * 1024 * 1024)
            return envelope::validation(QStringLiteral("file"), QStringLiteral("The picture may not be larger than 5 MB."));
        box.*bytes = file->data;
        // The version rises on every upload and delete, so the returned URL changes. A first
        // avatar upload answers with the avatar path and `?v=1`, the next with `?v=2`.
        box.*version += 1;
        return envelope::ok(QJsonObject{{urlKey, kMail + path + QStringLiteral("?v=%1").arg(box.*version)}});
    }));
    r.del(kMail + path, withMailbox(st, [bytes, version](const RouteContext &, Session &, Mailbox &box) {
        (box.*bytes).clear();
        box.*version += 1;
        return envelope::noContent();
    }));
}

} // namespace

void registerAccountRoutes(Router &r, DemoState &st)
{
    // One demo mailbox starts without a signature.
    if (Mailbox *box = st.mailbox(QStringLiteral("kamran@nt-layihe.az")))
        box->signatures.clear();
    registerPicture(r, st, QStringLiteral("/me/avatar"), QStringLiteral("avatar_url"), &Mailbox::avatar,
                    &Mailbox::avatarVersion);
    registerPicture(r, st, QStringLiteral("/me/logo"), QStringLiteral("logo_url"), &Mailbox::logo,
                    &Mailbox::logoVersion);

    r.get(kMail + "/settings", withMailbox(st, [](const RouteContext &, Session &, Mailbox &box) {
        return envelope::ok(QJsonObject{{QStringLiteral("payload"), box.settings}});
    }));

    r.put(kMail + "/settings", withMailbox(st, [](const RouteContext &ctx, Session &, Mailbox &box) {
        const QJsonValue payload = ctx.body().value(QStringLiteral("payload"));
        if (!payload.isObject())
            return envelope::validation(QStringLiteral("payload"), QStringLiteral("The settings must be an object."));
        const QJsonObject incoming = payload.toObject();
        // Only this key is checked. For example, 10 passes, while 10.5, -1, 61 or a string are
        // refused before anything is stored.
        if (incoming.contains(QStringLiteral("undo_send_seconds"))) {
            const QJsonValue v = incoming.value(QStringLiteral("undo_send_seconds"));
            if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() > 60 || v.toDouble() != std::floor(v.toDouble()))
                return envelope::validation(QStringLiteral("undo_send_seconds"), QStringLiteral("The undo time must be a whole number of seconds from 0 to 60."));
        }
        // The service keeps the keys it is not sent.
        for (auto it = incoming.begin(); it != incoming.end(); ++it)
            box.settings.insert(it.key(), it.value());
        // Answers with the whole merged document, not just the keys sent.
        return envelope::ok(QJsonObject{{QStringLiteral("payload"), box.settings}});
    }));

    r.get(kMail + "/stats", withMailbox(st, [&st](const RouteContext &, Session &, Mailbox &box) {
        int unread = 0;
        const QString inbox = st.folderIdBySlug(box, QStringLiteral("inbox"));
        for (const MailMessage &m : box.messages)
            unread += (m.unread && m.folderId == inbox) ? 1 : 0;
        const qint64 used = mailboxBytes(box) + demoStoredBytes(box.email);
        // A quota of zero or below counts as unlimited and is reported with a limit of 0.
        // Otherwise megabytes become bytes, so 1024 MB gives 1073741824.
        const bool unlimited = box.quotaMb <= 0;
        return envelope::ok(QJsonObject{
            {QStringLiteral("quota"), QJsonObject{{QStringLiteral("used_bytes"), double(used)},
                                                  {QStringLiteral("limit_bytes"), unlimited ? 0.0 : box.quotaMb * 1024 * 1024},
                                                  {QStringLiteral("is_unlimited"), unlimited}}},
            {QStringLiteral("messages"), int(box.messages.size())},
            {QStringLiteral("unread"), unread},
            {QStringLiteral("contacts"), int(box.contacts.size() + st.sharedContacts.size())},
        });
    }));

    // --- signatures ------------------------------------------------------------------------
    r.get(kMail + "/signatures", withMailbox(st, [](const RouteContext &, Session &, Mailbox &box) {
        QJsonArray out;
        // The first signature in the list is reported as primary. List order decides this, not a
        // stored flag, so the same rule applies in the POST answer.
        bool first = true;
        for (const Signature &s : box.signatures) {
            out.append(QJsonObject{{QStringLiteral("id"), s.id},
                                   {QStringLiteral("body"), s.body},
                                   {QStringLiteral("address"), box.email},
                                   {QStringLiteral("lang"), s.lang},
                                   {QStringLiteral("is_primary"), first}});
            first = false;
        }
        return envelope::ok(out);
    }));

    r.post(kMail + "/signatures", withMailbox(st, [&st](const RouteContext &ctx, Session &, Mailbox &box) {
        const QJsonObject body = ctx.body();
        if (!body.value(QStringLiteral("body")).isString())
            return envelope::validation(QStringLiteral("body"), QStringLiteral("The signature text is required."));
        const QString text = body.value(QStringLiteral("body")).toString();
        if (text.size() > 20000)
            return envelope::validation(QStringLiteral("body"), QStringLiteral("The signature is too long."));
        Signature *target = nullptr;
        // With an `id` the request rewrites that signature's text; without one it appends a new
        // `az` signature with the next id. Text is validated first, so a refused request changes
        // nothing.
        if (body.contains(QStringLiteral("id"))) {
            // Through `QVariant`, a JSON number or a numeric string both give the id; anything
            // else gives 0.
            const int id = body.value(QStringLiteral("id")).toVariant().toInt();
            for (Signature &s : box.signatures) {
                if (s.id == id)
                    target = &s;
            }
            if (!target)
                return envelope::error(404, QStringLiteral("Signature not found."));
        } else {
            box.signatures << Signature{st.nextId("signature"), QString(), QStringLiteral("az")};
            // Points into the list just appended to; nothing is added to the list before its last
            // use below.
            target = &box.signatures.last();
        }
        target->body = text;
        return envelope::ok(QJsonObject{{QStringLiteral("id"), target->id},
                                        {QStringLiteral("body"), target->body},
                                        {QStringLiteral("address"), box.email},
                                        {QStringLiteral("lang"), target->lang},
                                        {QStringLiteral("is_primary"), box.signatures.first().id == target->id}});
    }));

    r.del(kMail + "/signatures/{id}", withMailbox(st, [](const RouteContext &ctx, Session &, Mailbox &box) {
        const int id = ctx.param(QStringLiteral("id")).toInt();
        // `removeIf` returns the number removed, and zero answers 404. Removing the first
        // signature makes the next one primary in the list route.
        const auto removed = box.signatures.removeIf([id](const Signature &s) { return s.id == id; });
        if (removed == 0)
            return envelope::error(404, QStringLiteral("Signature not found."));
        return envelope::noContent();
    }));
}

} // namespace sovra::standin
