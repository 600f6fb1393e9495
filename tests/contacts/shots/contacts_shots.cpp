// contacts-shots: renders the address book into PNG files so that it can be looked at,
// against the stand-in, signed in as the demo company's owner.
//
//   contacts-shots [output folder [width ...]]
//
// For every scene, in the light and the dark palette, narrow (420) and wide (1200), it
// writes <scene>-<palette>-<width>.png.
#include "AuthFixture.h"

#include "features/contacts/ContactsModel.h"
#include "features/contacts/ContactsProviders.h"

#include "ShotsProgram.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>

using namespace sovra;

namespace {

// Which sheet a scene opens before its picture: none, the edit sheet for one of the user's own
// contacts, or a sheet for a new contact that is filled in with an address that fails the test and
// then submitted.
enum class Sheet { none, edit, badNew };

// One picture's setup. The later members have defaults, so each entry in the scene list names only
// the members it needs, in declaration order.
struct Scene {
    const char *name;
    /// GET "/contacts" answers with this status and body; 0 answers as the stand-in.
    int status = 0;
    QByteArray body;
    // When not empty, it is set as the model's filter once the list has left Loading.
    QString query;
    Sheet sheet = Sheet::none;
    /// The keyboard's focus brought by Tab from the filter past the first row (a shared one:
    /// its write button) to the second row.
    bool focusRow = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The first argument is the output folder; without one, the build's CONTACTS_SHOTS_OUT is
    // used. mkpath also creates missing parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CONTACTS_SHOTS_OUT);
    QDir().mkpath(out);

    standin::StandinServer server;
    // Port 0 lets the system pick a free loopback port, so runs never collide over a fixed port.
    server.listenLoopback(0);
    auto keychain = std::make_shared<MemoryProtectedStore>();
    authtest::App client(server, keychain);
    // The container becomes the process-wide one before the window loads, so QML code that reads
    // it finds the signed-in client; main clears it again before returning.
    state::Container::setApp(&client.c);
    if (!client.restored())
        return 1;
    client.signIn(authtest::kNurlan);

    // The hook below captures these by reference. Each scene writes them just before it
    // invalidates the list, so the reload that follows sees that scene's answer.
    int status = 0;
    QByteArray body;
    server.setReplyHook([&](const standin::ReceivedRequest &r, standin::ScriptedReply &reply) {
        if (status && r.method == "GET" && r.path.endsWith(QLatin1String("/contacts"))) {
            reply.status = status;
            reply.body = body;
            reply.headers.clear();
        }
    });

    QQmlApplicationEngine engine;
    // Returns null when the QML fails to load; main then exits with 1 before any picture is taken.
    auto *window = sovra::testing::loadShotsWindow(engine, QStringLiteral("qrc:/contacts-shots/ContactsShotsWindow.qml"));
    if (!window)
        return 1;

    const QList<Scene> scenes = {
        {"list"},
        {"filtered", 0, {}, QStringLiteral("demo.az")},
        {"noresults", 0, {}, QStringLiteral("qwerty")},
        {"empty", 200, R"({"data": []})"},
        {"error", 503, R"({"message": "The service is down for a moment."})"},
        {"edit", 0, {}, {}, Sheet::edit},
        {"new-invalid", 0, {}, {}, Sheet::badNew},
        {"focus-ring", 0, {}, {}, Sheet::none, true},
    };

    // The widths come from the arguments after the folder, or default to 420 and 1200.
    sovra::testing::ShotSeries shots(window, out, sovra::testing::shotWidths(argc, argv, {420, 1200}));
    for (const Scene &scene : scenes) {
        QObject *screen = nullptr;
        // The first lambda prepares one palette and width and returns false to stop the run; the
        // second closes any open sheet. A false result makes main return 1.
        const bool taken = shots.shootEachPaletteAndWidth(
            QString::fromLatin1(scene.name),
            [&](const QString &mode, int width) {
                // These are set before the invalidation, so the reload it starts is answered as
                // this scene asks.
                status = scene.status;
                body = scene.body;
                client.c.invalidate(contactsProvider);
                window->setProperty("mode", mode);
                window->setWidth(width);
                // A wide window is 900 high and a narrow one 860. For example, width 1200 is more
                // than 600, so the height is 900.
                window->setHeight(width > 600 ? 900 : 860);
                // The generation goes up by one on every call. The screen and its model are read
                // only after this change.
                window->setProperty("generation", window->property("generation").toInt() + 1);
                screen = window->property("screen").value<QObject *>();
                auto *model = screen ? qobject_cast<ContactsModel *>(screen->property("model").value<QObject *>()) : nullptr;
                if (!model)
                    return false;
                // Waits up to 8 s for the load to end. The result is not checked, so a load that
                // is still running is shot as it is.
                QTest::qWaitFor([&] { return model->view() != ContactsModel::Loading; }, 8000);
                if (!scene.query.isEmpty())
                    model->setQuery(scene.query);
                if (scene.sheet == Sheet::edit) {
                    QVariant own;
                    // Takes the first own (non-shared) row, and after that any later own row that
                    // has a phone replaces it. The result is the last own row with a phone, or
                    // else the first own row. With no own rows, own stays an invalid QVariant.
                    for (const ContactListRow &r : model->items())
                        if (!r.shared() && (!own.isValid() || r.contact.phone()))
                            own = QVariant::fromValue(r.contact);
                    QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, own));
                } else if (scene.sheet == Sheet::badNew) {
                    // Here edit is called with an invalid QVariant, the same argument scene
                    // "new-invalid" relies on for a new contact.
                    QMetaObject::invokeMethod(screen, "edit", Q_ARG(QVariant, QVariant()));
                    // Gives the sheet 100 ms to appear before its fields are looked up.
                    QTest::qWait(100);
                    auto *sheet = screen->property("sheet").value<QObject *>();
                    auto *content = sheet ? sheet->property("contentItem").value<QQuickItem *>() : nullptr;
                    QQuickItem *name = content ? sovra::testing::findNamed(content, QStringLiteral("nameField")) : nullptr;
                    QQuickItem *email = content ? sovra::testing::findNamed(content, QStringLiteral("emailField")) : nullptr;
                    if (!name || !email)
                        return false;
                    name->setProperty("text", QStringLiteral("Nigar Quliyeva"));
                    // Only one letter follows the dot, which the address test refuses, so this
                    // submit is turned down.
                    email->setProperty("text", QStringLiteral("nigar@firma.a"));
                    QMetaObject::invokeMethod(sheet, "submit");
                } else if (scene.focusRow) {
                    QQuickItem *filter = sovra::testing::findNamed(qobject_cast<QQuickItem *>(screen),
                                                                   QStringLiteral("contactsFilter"));
                    auto *input = filter ? filter->property("input").value<QQuickItem *>() : nullptr;
                    if (!input)
                        return false;
                    QTest::qWait(200);
                    // Focus starts in the filter's input with a Tab reason; the two Tab presses
                    // then move it as the focusRow member describes.
                    input->forceActiveFocus(Qt::TabFocusReason);
                    QTest::keyClick(window, Qt::Key_Tab);
                    QTest::keyClick(window, Qt::Key_Tab);
                }
                // Leaves 500 ms for the scene to settle before the picture is taken.
                QTest::qWait(500);
                return true;
            },
            [&] {
                // Reuses the screen found by the setup lambda and closes its sheet if it has one.
                if (auto *sheet = screen->property("sheet").value<QObject *>())
                    QMetaObject::invokeMethod(sheet, "close");
                QTest::qWait(50);
            });
        if (!taken)
            return 1;
    }
    std::printf("%d pictures in %s\n", shots.written(), qPrintable(out));
    // Clears the process-wide container before client, which owns it, is destroyed.
    state::Container::setApp(nullptr);
    return 0;
}
