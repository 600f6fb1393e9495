// The desktop update manifest and its installer, the signature icons on the service's host and
// the few web pages of the product site that the sign-in screen links to.
#include "Blobs.h"
#include "Json.h"
#include "Routes.h"

namespace sovra::standin {

void registerUpdateRoutes(Router &r, DemoState &st)
{
    // Returns a copy of the stored manifest with its "file" entry taken out and replaced by
    // windows_url. That link is built from the request's own origin, so it points at whatever
    // address and port the client used. Until an update is offered, the handler answers with a
    // fixed 1.0.0, build 1, not mandatory.
    auto manifest = [&st](const RouteContext &ctx) {
        QJsonObject o = st.updateManifest;
        const QString file = o.take(QStringLiteral("file")).toString();
        if (!st.updateOffered)
            return envelope::plain(QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0.0")},
                                               {QStringLiteral("build"), 1}, {QStringLiteral("mandatory"), false}});
        o.insert(QStringLiteral("windows_url"), json::origin(ctx.request) + QStringLiteral("/update/") + file);
        return envelope::plain(o);
    };
    // Both paths share one handler, so they always answer alike.
    r.get(QStringLiteral("/update/version.json"), manifest);
    r.get(QStringLiteral("/desktop/version.json"), manifest);
    // {"offer": true} makes the manifest offer its build, {"offer": false} withdraws it.
    r.post(QStringLiteral("/api/v1/_probe/update/offer"), [&st](const RouteContext &ctx) {
        const QJsonValue offer = ctx.body().value(QStringLiteral("offer"));
        // Only a JSON boolean is accepted, so "true" or 1 is refused rather than converted.
        if (!offer.isBool())
            return envelope::error(422, QStringLiteral("\"offer\" must be true or false."));
        st.updateOffered = offer.toBool();
        return envelope::ok(QJsonObject{{QStringLiteral("offered"), st.updateOffered}});
    });

    r.get(QStringLiteral("/update/{file}"), [&st](const RouteContext &ctx) {
        // Only the file named in the manifest is served, whether or not an update is currently
        // offered. Any other name gives 404.
        if (ctx.param(QStringLiteral("file")) != st.updateManifest.value(QStringLiteral("file")).toString())
            return envelope::error(404, QStringLiteral("Not found."));
        return envelope::bytes(st.installer, "application/octet-stream",
                               {qMakePair(QByteArray("Content-Disposition"),
                                          "attachment; filename=\"" + ctx.param(QStringLiteral("file")).toUtf8() + '"')});
    });

    // The HTML is built and escaped once at registration and captured by value, so every request
    // returns the same bytes.
    auto page = [](const QString &title, const QString &text) {
        const QString html = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                            "<body style=\"font-family:sans-serif;max-width:640px;margin:48px auto\">"
                                            "<h1>%1</h1><p>%2</p><p><small>Sovra stand-in (demo)</small></p></body></html>")
                                 .arg(title.toHtmlEscaped(), text.toHtmlEscaped());
        return [html](const RouteContext &) { return envelope::bytes(html.toUtf8(), "text/html; charset=utf-8"); };
    };
    r.get(QStringLiteral("/site"), page(QStringLiteral("Sovra"), QStringLiteral("Mail, chat and tasks for your company.")));
    r.get(QStringLiteral("/site/get-mailbox"), page(QStringLiteral("Get a mailbox"),
                                                    QStringLiteral("Order a hosting package with mail for your domain.")));
    r.get(QStringLiteral("/site/privacy"), page(QStringLiteral("Privacy"),
                                                QStringLiteral("This demo keeps everything in memory on your computer.")));

    // "/sig/<theme>/<icon>.png": small round icons in the theme's colour.
    r.get(QStringLiteral("/sig/{theme}/{icon}"), [](const RouteContext &ctx) {
        static const QHash<QString, quint32> themes = {
            {QStringLiteral("green"), 0x16A45F}, {QStringLiteral("blue"), 0x2F80ED}, {QStringLiteral("coral"), 0xF2634F},
            {QStringLiteral("mauve"), 0xB76BB5}, {QStringLiteral("olive"), 0x8F9A3C}, {QStringLiteral("gold"), 0xD9A02F},
            {QStringLiteral("maroon"), 0x7B1E1E}, {QStringLiteral("steel"), 0x2B7A9E}};
        // The order here matters, because the position in this list, not the name, is what reaches
        // blobs::png.
        static const QStringList icons = {QStringLiteral("phone"), QStringLiteral("mail"), QStringLiteral("web"),
                                          QStringLiteral("address"), QStringLiteral("linkedin"), QStringLiteral("instagram"),
                                          QStringLiteral("youtube"), QStringLiteral("facebook")};
        const QString icon = ctx.param(QStringLiteral("icon"));
        // Both the theme and the icon name without its .png suffix must be listed.
        // "/sig/blue/mail.png" passes with icon index 1, while "/sig/blue/mail" or an unlisted
        // theme gives 404.
        if (!themes.contains(ctx.param(QStringLiteral("theme"))) || !icon.endsWith(QLatin1String(".png"))
            || !icons.contains(icon.chopped(4)))
            return envelope::error(404, QStringLiteral("Not found."));
        // blobs::png receives 32, the theme's number and the icon's index.
        return envelope::bytes(blobs::png(32, themes.value(ctx.param(QStringLiteral("theme"))), int(icons.indexOf(icon.chopped(4)))),
                               "image/png");
    });
}

} // namespace sovra::standin
