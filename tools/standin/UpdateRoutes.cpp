// The desktop update manifest and its installer, and the signature icons on the service's host.
#include "Blobs.h"
#include "Json.h"
#include "Routes.h"

namespace sovra::standin {

void registerUpdateRoutes(Router &r, DemoState &st)
{
    auto manifest = [&st](const RouteContext &ctx) {
        QJsonObject o = st.updateManifest;
        const QString file = o.take(QStringLiteral("file")).toString();
        o.insert(QStringLiteral("windows_url"), json::origin(ctx.request) + QStringLiteral("/update/") + file);
        return envelope::plain(o);
    };
    r.get(QStringLiteral("/update/version.json"), manifest);
    r.get(QStringLiteral("/desktop/version.json"), manifest);

    r.get(QStringLiteral("/update/{file}"), [&st](const RouteContext &ctx) {
        if (ctx.param(QStringLiteral("file")) != st.updateManifest.value(QStringLiteral("file")).toString())
            return envelope::error(404, QStringLiteral("Not found."));
        return envelope::bytes(st.installer, "application/octet-stream",
                               {qMakePair(QByteArray("Content-Disposition"),
                                          "attachment; filename=\"" + ctx.param(QStringLiteral("file")).toUtf8() + '"')});
    });

    // "/sig/<theme>/<icon>.png": small round icons in the theme's colour.
    r.get(QStringLiteral("/sig/{theme}/{icon}"), [](const RouteContext &ctx) {
        static const QHash<QString, quint32> themes = {
            {QStringLiteral("green"), 0x16A45F}, {QStringLiteral("blue"), 0x2F80ED}, {QStringLiteral("coral"), 0xF2634F},
            {QStringLiteral("mauve"), 0xB76BB5}, {QStringLiteral("olive"), 0x8F9A3C}, {QStringLiteral("gold"), 0xD9A02F},
            {QStringLiteral("maroon"), 0x7B1E1E}, {QStringLiteral("steel"), 0x2B7A9E}};
        static const QStringList icons = {QStringLiteral("phone"), QStringLiteral("mail"), QStringLiteral("web"),
                                          QStringLiteral("address"), QStringLiteral("linkedin"), QStringLiteral("instagram"),
                                          QStringLiteral("youtube"), QStringLiteral("facebook")};
        const QString icon = ctx.param(QStringLiteral("icon"));
        if (!themes.contains(ctx.param(QStringLiteral("theme"))) || !icon.endsWith(QLatin1String(".png"))
            || !icons.contains(icon.chopped(4)))
            return envelope::error(404, QStringLiteral("Not found."));
        return envelope::bytes(blobs::png(32, themes.value(ctx.param(QStringLiteral("theme"))), int(icons.indexOf(icon.chopped(4)))),
                               "image/png");
    });
}

} // namespace sovra::standin
