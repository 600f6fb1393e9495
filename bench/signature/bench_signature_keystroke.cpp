// The cost of one keystroke in the signature editor next to laying out the same signature
// as rich text.
//
//   Paired_SignatureKeystroke: the editor page at 1280 × 900 showing the pro template with
//       photo and logo; one character typed into the name field (a key event to the field),
//       timed until the page is polished again and the preview's size read; against
//       QTextDocument::setHtml of the same signature's HTML (the stored body without its
//       marker) and its size(). Its counters are the ratios (median and 10th/90th
//       percentiles). A keystroke must decode no image and remake no template tile: the
//       benchmark fails when one does.
#include "BenchMain.h"
#include "PairedRun.h"

#include "core/auth/AuthController.h"
#include "core/config/ServiceAddresses.h"
#include "core/i18n/LocaleProviders.h"
#include "core/state/Container.h"
#include "core/storage/PreferencesStore.h"
#include "core/storage/ProtectedStore.h"
#include "core/storage/SecureStore.h"
#include "core/theme/Fonts.h"
#include "core/auth/ProfileProviders.h"
#include "features/signature/SignatureHtml.h"
#include "features/signature/SignaturePreviewSupport.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextDocument>

#include <memory>

using namespace sovra;

namespace {

// Encodes a solid colour image as PNG bytes, so the avatar and logo providers answer with real
// image data that the page has to decode.
QByteArray png(QColor colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Depth-first search that checks `item` itself before its children, so the first match in that
// order is returned; nullptr when no item has the name.
QQuickItem *named(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = named(child, name))
            return found;
    return nullptr;
}

// Appends every descendant in pre-order, but not `item` itself. The order is stable for an
// unchanged tree, so two snapshots compared with == show whether any child item was replaced.
void descendants(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        out << child;
        descendants(child, out);
    }
}

// Unlike named(), this keeps searching below a match, so nested items with the same name are
// collected too.
void namedAll(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (item->objectName() == name)
        out << item;
    for (QQuickItem *child : item->childItems())
        namedAll(child, name, out);
}

// Sets both photo and logo, so the pro template lays out both images; without them the decode
// check below would have nothing to catch.
SignatureFields::Values design()
{
    SignatureFields::Values v;
    v.name = QStringLiteral("Nurlan Əliyev");
    v.title = QStringLiteral("Baş mühəndis");
    v.company = QStringLiteral("Nurlan Tikinti MMC");
    v.phone = QStringLiteral("+994 50 210 11 01");
    v.web = QStringLiteral("nurlan-tikinti.az");
    v.address = QStringLiteral("Bakı, Nizami küç. 1");
    v.linkedin = QStringLiteral("linkedin.com/in/nurlan");
    v.instagram = QStringLiteral("instagram.com/nurlan");
    v.photo = true;
    v.logo = true;
    return v;
}

// Built once in main before any benchmark runs. `control` is declared before `window` because the
// window is constructed on it; members are destroyed in reverse order, so the window also goes
// before the control.
struct Stage {
    state::Container container;
    QQmlEngine engine;
    QQuickRenderControl control;
    QQuickWindow window{&control};
    std::unique_ptr<QQuickItem> page;
    QQuickItem *field = nullptr;
    QQuickItem *preview = nullptr;
    QObject *model = nullptr;
    QString baselineHtml;

    Stage()
    {
        // In-memory stores, so the editor never touches a keyring or preference files.
        container.overrideWith(secureStoreProvider, [](state::Ref) {
            return std::make_shared<SecureStore>(std::make_shared<MemoryProtectedStore>());
        });
        container.overrideWithValue(preferencesStoreProvider,
                                    std::shared_ptr<PreferencesStore>(std::make_shared<MemoryPreferencesStore>()));
        container.overrideWithValue(mailApiBaseProvider, QStringLiteral("http://127.0.0.1:9/api/v1"));
        const QString email = QStringLiteral("nurlan@nurlan-tikinti.az");
        const AccountInfo me = AccountInfo::parse(QJsonObject{
            {"user", QJsonObject{{"email", email}, {"display_name", "Nurlan Əliyev"}, {"avatar_url", "/me/avatar"},
                                 {"logo_url", "/me/logo"}}}});
        // The same signature is built from the same design values that the HTML baseline later
        // lays out, so both sides of the pair draw one signature.
        const QString body = buildSignatureHtml(SignatureTemplateId::pro, SignatureFields(design()), SignatureStyle());
        const QByteArray photo = png(QColor(0x2E, 0x7D, 0x5B), {192, 192});
        const QByteArray logo = png(QColor(0x1F, 0x4E, 0x8C), {192, 72});
        container.overrideWith(meProvider, [me](state::Ref) -> QCoro::Task<AccountInfo> { co_return me; });
        container.overrideWith(myAvatarProvider, [photo](state::Ref) -> QCoro::Task<std::optional<QByteArray>> {
            co_return photo;
        });
        container.overrideWith(myLogoProvider, [logo](state::Ref) -> QCoro::Task<std::optional<QByteArray>> {
            co_return logo;
        });
        container.overrideWith(primarySignatureProvider, [body](state::Ref) -> QCoro::Task<std::optional<Signature>> {
            co_return Signature(Signature::Fields{1, body});
        });
        // Installed as the app container before the page is created. The destructor undoes this
        // only after the page is released.
        state::Container::setApp(&container);
        container.notifier(localeProvider)->set(QStringLiteral("en"));
        container.notifier(authControllerProvider);
        registerBundledFonts();
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(1280, 900);

        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Sovra.Signature\nSignatureScreen { width: 1280; height: 900 }\n",
                          QUrl(QStringLiteral("qrc:/bench/SignatureBench.qml")));
        page.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!page)
            qFatal("%s", qPrintable(component.errorString()));
        page->setParentItem(window.contentItem());
        model = page->property("model").value<QObject *>();
        // Gives the model up to 200 event-loop passes to report `primed`, then 50 more passes so
        // queued work such as image loads can finish. After that, one polish brings the page's
        // layout up to date.
        for (int i = 0; i < 200 && !model->property("primed").toBool(); ++i)
            QCoreApplication::processEvents();
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        control.polishItems();
        field = named(page.get(), QStringLiteral("nameFieldInput"));
        preview = named(page.get(), QStringLiteral("signaturePreview"));
        // A missing field or preview would crash the first keystroke, so setup stops here instead.
        if (!model->property("primed").toBool() || !field || !preview)
            qFatal("the editor did not show its design");
        // Drops the first line and keeps everything after it. For example, a body "X\nY\nZ" gives
        // "Y\nZ".
        baselineHtml = body.section(QLatin1Char('\n'), 1);
    }
    ~Stage()
    {
        page.reset();
        state::Container::setApp(nullptr);
    }

    /// Types one character at the end of the name and lays the page out again.
    QSizeF type(QChar c)
    {
        // The key code is fixed; only the event text carries the character, and the text is what
        // the field inserts.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
        // Runs the pending polish synchronously, so the size read next reflects the new text and
        // not the previous layout.
        control.polishItems();
        return preview->size();
    }
};

Stage *stage = nullptr;

void Paired_SignatureKeystroke(benchmark::State &state)
{
    Stage &s = *stage;
    // Focus and a cursor at the end make each keystroke append. The length check after the loop
    // depends on this.
    QMetaObject::invokeMethod(s.field, "forceActiveFocus");
    s.field->setProperty("cursorPosition", s.field->property("text").toString().size());
    QList<QQuickItem *> tiles;
    // The template tiles and their item trees are recorded before timing, so they can be compared
    // by pointer after all keystrokes.
    namedAll(s.page.get(), QStringLiteral("thumbPreview"), tiles);
    QList<QQuickItem *> tileContent;
    for (QQuickItem *t : tiles)
        descendants(t, tileContent);
    // Reads the image-decode counter before the loop; any change by the end fails the run.
    const int decodes = SignatureFormat().imageDecodes();
    const QString before = s.model->property("name").toString();

    bench::Alternating alternate;
    bench::PairedRatios ratios;
    double sink = 0;
    int n = 0;
    for (auto _ : state) {
        // Cycles through 'a' to 'z'. `n` also counts the characters typed for the final check.
        const QChar c = QChar(u'a' + (n++ % 26));
        // Runs the keystroke and the rich-text layout as a pair and returns both times. Adding the
        // heights to `sink` keeps either body from being dropped as unused.
        const auto [subject, baseline] = alternate.time(
            [&] {
                const QSizeF size = s.type(c);
                sink += size.height();
            },
            [&] {
                QTextDocument doc;
                doc.setHtml(s.baselineHtml);
                sink += doc.size().height();
            });
        ratios.add(subject, baseline);
    }
    benchmark::DoNotOptimize(sink);
    // With 200 iterations, the name must be exactly 200 characters longer than before the loop;
    // otherwise some key events never reached the model.
    if (s.model->property("name").toString().size() != before.size() + n)
        state.SkipWithError("the keystrokes did not reach the editor");
    if (SignatureFormat().imageDecodes() != decodes)
        state.SkipWithError("a keystroke decoded an image");
    QList<QQuickItem *> after;
    for (QQuickItem *t : tiles)
        descendants(t, after);
    if (after != tileContent)
        state.SkipWithError("a keystroke remade a template tile");
    // Five template tiles are expected. Fewer would make the tile comparison above vacuous.
    if (tiles.size() != 5)
        state.SkipWithError("the template strip is not shown");
    ratios.report(state, "keystroke", "richtext");
}
// A fixed count of 200 iterations keeps the typed name's growth known in advance.
BENCHMARK(Paired_SignatureKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    // The lambda runs once the QGuiApplication exists. `stage` points into the object it returns,
    // so the pointer is only valid while that owner is kept.
    return bench::runBenchmarks<QGuiApplication>(argc, argv, true, [] {
        // The Quick Controls style must be chosen before any QML is loaded, so it is set before
        // Stage creates the page.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        auto made = std::make_unique<Stage>();
        stage = made.get();
        return made;
    });
}
