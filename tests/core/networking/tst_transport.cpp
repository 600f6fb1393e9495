// Transport set-up and client identity.
#include "L.h"
#include "core/config/Env.h"
#include "core/networking/ApiClient.h"
#include "core/networking/HttpTransport.h"
#include "core/networking/TrustedRoots.h"

#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSysInfo>
#include <QTest>

using namespace sovra;

// Checks the TLS context from sovraSecurityContext, the per-request roots from applyTrustedRoots,
// the user agent and device name built by Env, and how mapTransportFault turns each TransportFault
// into an ApiError.
class TestTransport : public QObject {
    Q_OBJECT
private slots:
    void trustedRootsAddedWithoutTouchingTheDefault()
    {
        const auto before = QSslConfiguration::defaultConfiguration().caCertificates();
        const QSslConfiguration ctx = sovraSecurityContext();
        // subjectInfo returns a list, so a certificate with several common-name entries adds each
        // of them to the result.
        auto names = [](const QList<QSslCertificate> &certs) {
            QStringList out;
            for (const auto &c : certs)
                out += c.subjectInfo(QSslCertificate::CommonName);
            return out;
        };
        const QStringList trusted = names(ctx.caCertificates());
        QVERIFY(trusted.contains(QStringLiteral("ISRG Root X1")));
        QVERIFY(trusted.contains(QStringLiteral("ISRG Root X2")));
        // Each appears once even where the system already trusts it.
        QCOMPARE(trusted.count(QStringLiteral("ISRG Root X1")), 1);
        QCOMPARE(trusted.count(QStringLiteral("ISRG Root X2")), 1);
        QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates().size(), before.size());
        // The system's own roots stay trusted (the two are added to them, never in their place).
        const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        // With an empty system list the loop below would pass without checking anything, so at
        // least one system root is required first.
        QVERIFY(!system.isEmpty());
        for (const QSslCertificate &cert : system)
            QVERIFY2(ctx.caCertificates().contains(cert), qPrintable(cert.subjectInfo(QSslCertificate::CommonName).join(u' ')));
    }

    // Only HTTPS requests carry the roots: reading them loads the TLS library, which a plain
    // HTTP request (the stand-in's, on loopback) has no use for.
    void trustedRootsOnlyOnHttps()
    {
        QNetworkRequest plain(QUrl(QStringLiteral("http://127.0.0.1:18080/api/v1/me")));
        applyTrustedRoots(plain);
        // The check is equality with the default list rather than the absence of the two roots,
        // because the system may already trust them.
        QCOMPARE(plain.sslConfiguration().caCertificates(), QSslConfiguration::defaultConfiguration().caCertificates());
        QNetworkRequest secure(QUrl(QStringLiteral("https://mail.example.az/api/v1/me")));
        applyTrustedRoots(secure);
        // The lambda is called at once so that the name list can be const.
        const QStringList names = [&] {
            QStringList out;
            for (const auto &c : secure.sslConfiguration().caCertificates())
                out += c.subjectInfo(QSslCertificate::CommonName);
            return out;
        }();
        QVERIFY(names.contains(QStringLiteral("ISRG Root X1")));
    }

    void identity()
    {
        // The version must be set before userAgent is read: with "1.4.0+12" it gives
        // "Sovra/1.4.0+12 (<platform>; <prettyProductName>)".
        Env::setVersionString(QStringLiteral("1.4.0+12"));
        QCOMPARE(Env::userAgent(), QStringLiteral("Sovra/1.4.0+12 (%1; %2)").arg(Env::platformName(), QSysInfo::prettyProductName()));
        // With no install tag the device name is only the platform name.
        Env::setInstallTag(std::nullopt);
        QCOMPARE(Env::deviceName(), Env::platformName());
        // A tag is joined to the platform name by a space, a middle dot (U+00B7) and a space, e.g.
        // "<platform> · k3x9qa".
        Env::setInstallTag(QStringLiteral("k3x9qa"));
        QCOMPARE(Env::deviceName(), Env::platformName() + QStringLiteral(" \u00B7 k3x9qa"));
        // A client reads the user agent when it is made, so start-up sets the version first.
        ApiClient api([] {}, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
                      [] { return lookupL(QStringLiteral("en")); });
        // Only the path suffix is checked, so the test holds whatever host the base URL uses.
        QVERIFY(api.baseUrl().endsWith(QStringLiteral("/api/v1")));
    }

    void faultTexts_data()
    {
        // The fault type travels as an int so that QTest can carry it as a column; faultTexts
        // casts it back.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("os");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The expected texts come from the same lookupL("en") result that faultTexts passes to
        // mapTransportFault, so the rows check which text is chosen, not its wording.
        auto l = lookupL(QStringLiteral("en"));
        using T = TransportFault::Type;
        QTest::newRow("connect time-out") << int(T::connectTimeout) << false << 0 << "timeout" << l->errTimeout();
        QTest::newRow("receive time-out") << int(T::receiveTimeout) << false << 0 << "timeout" << l->errTimeout();
        QTest::newRow("bad certificate") << int(T::badCertificate) << false << 0 << "network" << l->errCert();
        // A cancelled request maps to the "unknown" kind, not to "network".
        QTest::newRow("cancelled") << int(T::cancelled) << false << 0 << "unknown" << l->errCancelled();
        // A nonzero OS error number is appended in parentheses: 10061 gives errOffline() followed
        // by " (10061)", while 0 adds nothing.
        QTest::newRow("refused 10061") << int(T::connectionError) << false << 10061 << "network" << l->errOffline() + QStringLiteral(" (10061)");
        QTest::newRow("errno 0") << int(T::connectionError) << false << 0 << "network" << l->errOffline();
        // The tls flag on a connectionError switches the text to errCert() followed by " (TLS)".
        QTest::newRow("tls") << int(T::connectionError) << true << 0 << "network" << l->errCert() + QStringLiteral(" (TLS)");
        QTest::newRow("too large") << int(T::tooLarge) << false << 0 << "unknown" << l->errTooLarge();
        QTest::newRow("file not written") << int(T::fileError) << false << 0 << "unknown" << l->errFileNotSaved();
    }
    void faultTexts()
    {
        QFETCH(int, type);
        QFETCH(bool, tls);
        QFETCH(int, os);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TransportFault f;
        f.type = TransportFault::Type(type);
        f.tls = tls;
        f.osErrorNumber = os;
        const ApiError e = mapTransportFault(f, *lookupL(QStringLiteral("en")));
        QCOMPARE(e.kindName(), kind);
        QCOMPARE(e.message(), message);
        // A transport fault never carries an HTTP status or field errors, whatever its type.
        QVERIFY(!e.status());
        QVERIFY(e.fieldErrors().isEmpty());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
