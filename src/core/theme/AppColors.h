// The two colour palettes of the interface and the QML face of the current one.
//
// C++ code that needs a colour uses the constant records `AppColors::dark()` and
// `AppColors::light()` (compared by identity); QML views read the palette that the
// enclosing AppColorsScope put in effect through the singleton `AppColors`
// (`AppColors.text`, `AppColors.accentSoft`, ...).
#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Declared only so that create() can name the types the QML singleton factory receives.
class QQmlEngine;
class QJSEngine;

namespace sovra {

/// One palette: 29 colours and the dark flag, in their declared order.
struct AppColors {
    // The fields run in the same order as makeDark, makeLight and both Q_PROPERTY lists. A new
    // colour needs an entry in all five places, plus a getter in each QML class.
    QColor background;
    QColor surface;
    QColor surfaceRaised;
    QColor surfaceSunken;
    QColor hover;
    QColor pressed;
    QColor border;
    QColor borderStrong;
    QColor text;
    QColor textSecondary;
    QColor textMuted;
    QColor accent;
    QColor accentStrong;
    QColor onAccent;
    QColor accentSoft;
    QColor success;
    QColor warning;
    QColor danger;
    QColor dangerSoft;
    QColor shadow;
    QColor ctaStart;
    QColor ctaEnd;
    QColor onCta;
    QColor neutralBadge;
    QColor onNeutralBadge;
    QColor bubbleMine;
    QColor onBubbleMine;
    QColor bubbleOther;
    QColor readTick;
    // setCurrent reads this flag to decide which palette object a request stands for, so a palette
    // with the wrong flag would be shown as the other one.
    bool isDark = false;

    // Both return references to function-local statics that stay valid until program exit and
    // compare equal by address on every call; copying a record loses that identity.
    static const AppColors &dark();
    static const AppColors &light();
    // Picks by flag, so of(true) is the very object dark() returns.
    static const AppColors &of(bool dark) { return dark ? AppColors::dark() : AppColors::light(); }

    /// The call-to-action gradient over `bounds`: top-left to bottom-right, ctaStart to ctaEnd.
    QLinearGradient ctaGradient(const QRectF &bounds) const;

    /// The colour of a file-type badge for an extension (any letter case; "" allowed).
    static QColor fileBadge(const QString &extension);

    /// "`color` at `percent` % opacity": the alpha is replaced, not multiplied.
    static QColor withOpacity(const QColor &color, double percent);

    /// `from` blended towards `to` by `t` (0..1), alpha included.
    static QColor lerp(const QColor &from, const QColor &to, double t);
};

/// The shadow of a raised card: `color` at 5 % opacity, offset (0, 1), blur 2, no spread.
struct AppElevation {
    // Plain values with no unit attached here; card() fills the colour, dy and blur, and leaves dx
    // and spread at 0.
    struct Shadow {
        QColor color;
        double dx = 0;
        double dy = 0;
        double blur = 0;
        double spread = 0;
    };
    // Replaces the alpha of color instead of scaling it, so an input that is already translucent
    // ends up at the same 13 of 255 as an opaque one.
    static Shadow card(const QColor &color);
};

/// A palette as QML sees it: one constant object per palette.
class PaletteObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Palette)
    QML_UNCREATABLE("the palettes are AppColors.dark and AppColors.light")
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor surfaceRaised READ surfaceRaised CONSTANT)
    Q_PROPERTY(QColor surfaceSunken READ surfaceSunken CONSTANT)
    Q_PROPERTY(QColor hover READ hover CONSTANT)
    Q_PROPERTY(QColor pressed READ pressed CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor borderStrong READ borderStrong CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentStrong READ accentStrong CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QColor accentSoft READ accentSoft CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor dangerSoft READ dangerSoft CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor ctaStart READ ctaStart CONSTANT)
    Q_PROPERTY(QColor ctaEnd READ ctaEnd CONSTANT)
    Q_PROPERTY(QColor onCta READ onCta CONSTANT)
    Q_PROPERTY(QColor neutralBadge READ neutralBadge CONSTANT)
    Q_PROPERTY(QColor onNeutralBadge READ onNeutralBadge CONSTANT)
    Q_PROPERTY(QColor bubbleMine READ bubbleMine CONSTANT)
    Q_PROPERTY(QColor onBubbleMine READ onBubbleMine CONSTANT)
    Q_PROPERTY(QColor bubbleOther READ bubbleOther CONSTANT)
    Q_PROPERTY(QColor readTick READ readTick CONSTANT)
    Q_PROPERTY(bool isDark READ isDark CONSTANT)
public:
    // Keeps a reference, not a copy, so colors must outlive the object. The bridge passes the
    // static records from dark() and light(), which last until exit.
    PaletteObject(const AppColors &colors, QObject *parent) : QObject(parent), m_c(colors) {}
    // Returns the very record that was passed in, so &colors() == &AppColors::dark() holds for the
    // dark object.
    const AppColors &colors() const { return m_c; }

    // Each getter returns a copy of one field. The properties are CONSTANT because the record is
    // reached only through a const reference and is never reassigned.
    QColor background() const { return m_c.background; }
    QColor surface() const { return m_c.surface; }
    QColor surfaceRaised() const { return m_c.surfaceRaised; }
    QColor surfaceSunken() const { return m_c.surfaceSunken; }
    QColor hover() const { return m_c.hover; }
    QColor pressed() const { return m_c.pressed; }
    QColor border() const { return m_c.border; }
    QColor borderStrong() const { return m_c.borderStrong; }
    QColor text() const { return m_c.text; }
    QColor textSecondary() const { return m_c.textSecondary; }
    QColor textMuted() const { return m_c.textMuted; }
    QColor accent() const { return m_c.accent; }
    QColor accentStrong() const { return m_c.accentStrong; }
    QColor onAccent() const { return m_c.onAccent; }
    QColor accentSoft() const { return m_c.accentSoft; }
    QColor success() const { return m_c.success; }
    QColor warning() const { return m_c.warning; }
    QColor danger() const { return m_c.danger; }
    QColor dangerSoft() const { return m_c.dangerSoft; }
    QColor shadow() const { return m_c.shadow; }
    QColor ctaStart() const { return m_c.ctaStart; }
    QColor ctaEnd() const { return m_c.ctaEnd; }
    QColor onCta() const { return m_c.onCta; }
    QColor neutralBadge() const { return m_c.neutralBadge; }
    QColor onNeutralBadge() const { return m_c.onNeutralBadge; }
    QColor bubbleMine() const { return m_c.bubbleMine; }
    QColor onBubbleMine() const { return m_c.onBubbleMine; }
    QColor bubbleOther() const { return m_c.bubbleOther; }
    QColor readTick() const { return m_c.readTick; }
    // The value setCurrent uses to map this object onto the bridge's own palette.
    bool isDark() const { return m_c.isDark; }

private:
    // A const reference to one palette record; the class holds no colours of its own.
    const AppColors &m_c;
};

/// The QML singleton `AppColors`: the palette in effect (set by AppColorsScope) with its
/// fields at top level, both palettes, and the colour helpers.
class AppColorsBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppColors)
    QML_SINGLETON
    Q_PROPERTY(sovra::PaletteObject *dark READ dark CONSTANT)
    Q_PROPERTY(sovra::PaletteObject *light READ light CONSTANT)
    Q_PROPERTY(sovra::PaletteObject *current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(QColor background READ background NOTIFY currentChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY currentChanged)
    Q_PROPERTY(QColor surfaceRaised READ surfaceRaised NOTIFY currentChanged)
    Q_PROPERTY(QColor surfaceSunken READ surfaceSunken NOTIFY currentChanged)
    Q_PROPERTY(QColor hover READ hover NOTIFY currentChanged)
    Q_PROPERTY(QColor pressed READ pressed NOTIFY currentChanged)
    Q_PROPERTY(QColor border READ border NOTIFY currentChanged)
    Q_PROPERTY(QColor borderStrong READ borderStrong NOTIFY currentChanged)
    Q_PROPERTY(QColor text READ text NOTIFY currentChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY currentChanged)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY currentChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY currentChanged)
    Q_PROPERTY(QColor accentStrong READ accentStrong NOTIFY currentChanged)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY currentChanged)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY currentChanged)
    Q_PROPERTY(QColor success READ success NOTIFY currentChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY currentChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY currentChanged)
    Q_PROPERTY(QColor dangerSoft READ dangerSoft NOTIFY currentChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY currentChanged)
    Q_PROPERTY(QColor ctaStart READ ctaStart NOTIFY currentChanged)
    Q_PROPERTY(QColor ctaEnd READ ctaEnd NOTIFY currentChanged)
    Q_PROPERTY(QColor onCta READ onCta NOTIFY currentChanged)
    Q_PROPERTY(QColor neutralBadge READ neutralBadge NOTIFY currentChanged)
    Q_PROPERTY(QColor onNeutralBadge READ onNeutralBadge NOTIFY currentChanged)
    Q_PROPERTY(QColor bubbleMine READ bubbleMine NOTIFY currentChanged)
    Q_PROPERTY(QColor onBubbleMine READ onBubbleMine NOTIFY currentChanged)
    Q_PROPERTY(QColor bubbleOther READ bubbleOther NOTIFY currentChanged)
    Q_PROPERTY(QColor readTick READ readTick NOTIFY currentChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY currentChanged)
public:
    // Makes both palette objects as children, so they live as long as the bridge, and starts with
    // the dark one current.
    explicit AppColorsBridge(QObject *parent);
    /// The one instance QML engines share (the palette scope sets its palette).
    static AppColorsBridge *instance();
    // The QML singleton factory: it ignores both engine arguments and hands every engine the
    // object from instance().
    static AppColorsBridge *create(QQmlEngine *, QJSEngine *);

    // Fixed for the bridge's lifetime, hence CONSTANT; QML can assign either one to current.
    PaletteObject *dark() const { return m_dark; }
    PaletteObject *light() const { return m_light; }
    // Its WRITE is setCurrent, so assigning any palette object from QML goes through the mapping
    // done there.
    PaletteObject *current() const { return m_current; }
    // Accepts any palette object, or null, and stores this bridge's own dark or light object in
    // its place.
    void setCurrent(PaletteObject *palette);
    // Dereferences m_current without a check. This relies on the constructor and setCurrent only
    // ever storing m_dark or m_light, both children of this object.
    const AppColors &colors() const { return m_current->colors(); }

    // Every colour property reads through colors() and declares currentChanged as its notifier, so
    // one emit makes QML re-read all of them at once.
    QColor background() const { return colors().background; }
    QColor surface() const { return colors().surface; }
    QColor surfaceRaised() const { return colors().surfaceRaised; }
    QColor surfaceSunken() const { return colors().surfaceSunken; }
    QColor hover() const { return colors().hover; }
    QColor pressed() const { return colors().pressed; }
    QColor border() const { return colors().border; }
    QColor borderStrong() const { return colors().borderStrong; }
    QColor text() const { return colors().text; }
    QColor textSecondary() const { return colors().textSecondary; }
    QColor textMuted() const { return colors().textMuted; }
    QColor accent() const { return colors().accent; }
    QColor accentStrong() const { return colors().accentStrong; }
    QColor onAccent() const { return colors().onAccent; }
    QColor accentSoft() const { return colors().accentSoft; }
    QColor success() const { return colors().success; }
    QColor warning() const { return colors().warning; }
    QColor danger() const { return colors().danger; }
    QColor dangerSoft() const { return colors().dangerSoft; }
    QColor shadow() const { return colors().shadow; }
    QColor ctaStart() const { return colors().ctaStart; }
    QColor ctaEnd() const { return colors().ctaEnd; }
    QColor onCta() const { return colors().onCta; }
    QColor neutralBadge() const { return colors().neutralBadge; }
    QColor onNeutralBadge() const { return colors().onNeutralBadge; }
    QColor bubbleMine() const { return colors().bubbleMine; }
    QColor onBubbleMine() const { return colors().onBubbleMine; }
    QColor bubbleOther() const { return colors().bubbleOther; }
    QColor readTick() const { return colors().readTick; }
    // Follows the current palette, unlike PaletteObject's constant flag.
    bool isDark() const { return colors().isDark; }

    // Thin forwards to the static helpers, so QML and C++ get the same rounding, clamping and
    // fallback colour.
    Q_INVOKABLE QColor fileBadge(const QString &extension) const { return AppColors::fileBadge(extension); }
    Q_INVOKABLE QColor withOpacity(const QColor &color, double percent) const { return AppColors::withOpacity(color, percent); }
    Q_INVOKABLE QColor lerp(const QColor &from, const QColor &to, double t) const { return AppColors::lerp(from, to, t); }
    /// The shadow colour of a raised card (offset (0, 1), blur 2).
    Q_INVOKABLE QColor cardShadow(const QColor &color) const { return AppElevation::card(color).color; }

signals:
    // Emitted only when setCurrent actually switches palettes; setting the current palette again
    // is silent.
    void currentChanged();

private:
    // Owned through the QObject parent and not deleted here.
    PaletteObject *m_dark;
    PaletteObject *m_light;
    // A QPointer, so it reads null once the pointed-to object is destroyed; it is only ever set to
    // m_dark or m_light.
    QPointer<PaletteObject> m_current;
};

} // namespace sovra
