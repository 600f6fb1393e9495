// What the sign-in, registration and two-step screens need beyond the session
// controller: the sign-in palette, the build's web page addresses, opening them, form
// checks, the two-step clock, the remembered sign-in address, and two painted views
// (the background glow and the hero picture).
#pragma once

#include "core/state/Container.h"
#include "core/state/ViewModel.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace sovra {

/// The colours of the sign-in screen, one constant instance per brightness.
class AuthPalette : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AuthPalette)
    QML_UNCREATABLE("use SignIn.palette(dark)")
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor glow MEMBER glow CONSTANT)
    Q_PROPERTY(QColor card MEMBER card CONSTANT)
    Q_PROPERTY(QColor field MEMBER field CONSTANT)
    Q_PROPERTY(QColor segmentSelected MEMBER segmentSelected CONSTANT)
    Q_PROPERTY(QColor text MEMBER text CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted MEMBER textMuted CONSTANT)
    Q_PROPERTY(QColor hairline MEMBER hairline CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor heroBackdrop MEMBER heroBackdrop CONSTANT)
public:
    static const AuthPalette &darkPalette();
    static const AuthPalette &lightPalette();
    /// The dark palette for a dark colour scheme, else the light one.
    static const AuthPalette &of(bool dark) { return dark ? darkPalette() : lightPalette(); }

    bool dark() const { return m_dark; }

    QColor background;
    QColor glow;
    QColor card;
    QColor field;
    QColor segmentSelected;
    QColor text;
    QColor textSecondary;
    QColor textMuted;
    QColor hairline;
    QColor border;
    QColor accent;
    QColor heroBackdrop;

private:
    explicit AuthPalette(bool dark);
    bool m_dark;
};

/// Result of checking an address typed into a sign-in or registration form.
enum class EmailProblem { none, required, invalid };
/// Trims the text; empty gives `required`; otherwise the address test (`isMail`) decides
/// between `none` and `invalid`.
EmailProblem emailProblem(const QString &text);

/// A remaining time as "MM:SS": whole minutes (at least two digits, no upper bound) and
/// whole seconds modulo 60; negative times count as zero.
QString twoStepClock(qint64 remainingMs);

/// The QML singleton `SignIn`.
class SignInSupport : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SignIn)
    QML_SINGLETON
    Q_PROPERTY(QString siteHomeUrl READ siteHomeUrl CONSTANT)
    Q_PROPERTY(QString siteHomeLabel READ siteHomeLabel CONSTANT)
    Q_PROPERTY(QString getMailboxUrl READ getMailboxUrl CONSTANT)
    Q_PROPERTY(QString privacyUrl READ privacyUrl CONSTANT)
    Q_PROPERTY(QString heroSource READ heroSource CONSTANT)
public:
    /// What the sign-in screen signs in: a mailbox of the mail service, or the company's
    /// hosting account (the manager view).
    enum Mode { Mailbox, Corvana };
    Q_ENUM(Mode)
    /// What the form's own check of a field found before anything is sent.
    enum FieldCheck { Fine, Required, Invalid, TooShort };
    Q_ENUM(FieldCheck)

    explicit SignInSupport(QObject *parent = nullptr) : QObject(parent) {}
    static SignInSupport *create(QQmlEngine *, QJSEngine *) { return new SignInSupport(); }

    static QString siteHomeUrl();
    static QString siteHomeLabel();
    static QString getMailboxUrl();
    static QString privacyUrl();
    /// The hero artwork among the application's assets.
    static QString heroSource() { return QStringLiteral(":/Sovra/assets/auth/sovra-hero.svg"); }

    Q_INVOKABLE static sovra::AuthPalette *palette(bool dark);
    /// Fine, Required or Invalid (see emailProblem).
    Q_INVOKABLE static sovra::SignInSupport::FieldCheck emailCheck(const QString &text);
    Q_INVOKABLE static QString clock(double remainingMs) { return twoStepClock(qint64(remainingMs)); }
    /// Opens the address in the system's browser through the application's URL opener.
    /// False when it could not be opened; never throws.
    Q_INVOKABLE static bool open(const QString &url);
};

/// The address to prefill the sign-in form with: the active account's, else the one
/// remembered at the last sign-in; empty when there is none. Views call refresh() on
/// its handle to ask again.
extern const state::FutureProvider<QString> rememberedEmailProvider;

/// The remembered address as the sign-in form reads it: asked for once when made.
class RememberedEmailModel : public sovra::state::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    /// The address, "" when none is remembered.
    Q_PROPERTY(QString email READ email NOTIFY changed)
    /// False until the stored address has been read.
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
public:
    explicit RememberedEmailModel(QObject *parent = nullptr) : RememberedEmailModel(state::Container::app(), parent) {}
    explicit RememberedEmailModel(state::Container &container, QObject *parent = nullptr) : RememberedEmailModel(&container, parent) {}
    QString email() const { return m_email; }
    bool ready() const { return m_ready; }

signals:
    void changed();

private:
    RememberedEmailModel(state::Container *container, QObject *parent);
    void sync();
    QString m_email;
    bool m_ready = false;
};

/// The background glow of the sign-in screen: a soft radial gradient whose centre sits at
/// (0.12 W, 0.44 H), stretched horizontally so that it reaches towards the far side.
class SignInGlowItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(SignInGlow)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit SignInGlowItem(QQuickItem *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    void paint(QPainter *painter) override;
    /// Paints the glow over a W × H area at the painter's origin; nothing when empty.
    static void paintGlow(QPainter *painter, double w, double h, const QColor &color);

signals:
    void colorChanged();

private:
    QColor m_color = QColor::fromRgba(0x1A16A45F);
};

/// A picture of the assets (SVG or a raster format) that covers the item with rounded
/// corners over a backdrop colour, kept at its own aspect ratio (cut at the edges).
class RoundedPictureItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(RoundedPicture)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
public:
    explicit RoundedPictureItem(QQuickItem *parent = nullptr);
    QString source() const { return m_source; }
    void setSource(const QString &s);
    double radius() const { return m_radius; }
    void setRadius(double r);
    QColor backdrop() const { return m_backdrop; }
    void setBackdrop(const QColor &c);
    bool loaded() const { return m_loaded; }
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    /// The picture rendered at `size` device pixels (cached per size).
    QImage render(const QSize &size);
    QString m_source;
    double m_radius = 0;
    QColor m_backdrop = Qt::transparent;
    bool m_loaded = false;
    QImage m_cache;
};

} // namespace sovra
