#include "DemoState.h"
#include "StandinServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sovra-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in mail service and hosting API on 127.0.0.1 with demo data."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default 18080)."),
                                        QStringLiteral("N"), QStringLiteral("18080"));
    parser.addOption(portOption);
    const QCommandLineOption routesOption(QStringLiteral("routes"), QStringLiteral("List the routes served and exit."));
    parser.addOption(routesOption);
    const QCommandLineOption stateOption(
        QStringLiteral("state"),
        QStringLiteral("File that keeps the sessions across restarts (default: standin-state.json beside the program)."),
        QStringLiteral("FILE"));
    parser.addOption(stateOption);
    const QCommandLineOption freshOption(QStringLiteral("fresh"),
                                         QStringLiteral("Start without the kept sessions and forget them."));
    parser.addOption(freshOption);
    parser.process(app);

    // Listing happens before the port is checked, so a bad --port does not stop --routes.
    if (parser.isSet(routesOption)) {
        sovra::standin::StandinServer server;
        QTextStream out(stdout);
        for (const QString &route : server.routes())
            out << route << '\n';
        return 0;
    }

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Text that is not a number, or a value such as 70000, ends the program with exit code 2.
    if (!ok || port > 65535) {
        QTextStream(stderr) << "sovra-standin: bad port " << parser.value(portOption) << '\n';
        return 2;
    }

    sovra::standin::StandinServer server;
    server.state().nameInbox(QStringLiteral("INBOX")); // as a real service names it
    const QString stateFile = parser.isSet(stateOption)
                                  ? parser.value(stateOption)
                                  : QCoreApplication::applicationDirPath() + QStringLiteral("/standin-state.json");
    // Deleting the file before keepSessionsIn reads it is what makes --fresh start empty. A
    // missing file only makes remove return false.
    if (parser.isSet(freshOption))
        QFile::remove(stateFile);
    // A file that cannot be read as sessions only brings a warning, and the server still starts
    // with the demo's own sessions.
    if (!server.keepSessionsIn(stateFile))
        QTextStream(stderr) << "sovra-standin: " << stateFile << " is not a sessions file; starting with the demo's own\n";
    // A returned port of 0 is taken as failure to listen.
    if (server.listenLoopback(quint16(port)) == 0) {
        QTextStream(stderr) << "sovra-standin: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    QTextStream(stdout) << "sovra-standin listening on " << server.baseUrl().toString() << Qt::endl;
    return app.exec();
}
