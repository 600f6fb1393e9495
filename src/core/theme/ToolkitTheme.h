// The toolkit theme: how the project's own controls (Sovra*) look in the palette in
// effect. Views take their colours from AppColors; the controls take theirs from here,
// and their text styles from AppTypography.
//
// Its properties come in groups that change apart: the palette (every colour and `dark`,
// `paletteChanged`), motion (`animate`, `animateChanged`) and the metrics (sizes and radii,
// constant). A palette switch re-evaluates only the bindings that read colours, and a
// change of motion none of them.
#pragma once

#include "AppColors.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// create only passes the engine pointers through the singleton factory's signature and never uses
// them, so forward declarations are enough.
class QQmlEngine;
class QJSEngine;

namespace sovra {

// Each colour getter reads the bridge's current palette when it is called, so the theme stores no
// colours, and a read made after currentChanged already returns the new palette.
class ToolkitTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY paletteChanged)
    /// False when the platform asks for no animations: durations are then 0.
    Q_PROPERTY(bool animate READ animate NOTIFY animateChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY paletteChanged)
    Q_PROPERTY(QColor hover READ hover NOTIFY paletteChanged)
    Q_PROPERTY(QColor pressed READ pressed NOTIFY paletteChanged)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor appBarForeground READ appBarForeground NOTIFY paletteChanged)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor cardBorder READ cardBorder NOTIFY paletteChanged)
    Q_PROPERTY(QColor listTileIcon READ listTileIcon NOTIFY paletteChanged)
    Q_PROPERTY(QColor filledBackground READ filledBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor filledForeground READ filledForeground NOTIFY paletteChanged)
    Q_PROPERTY(QColor filledDisabledBackground READ filledDisabledBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor filledDisabledForeground READ filledDisabledForeground NOTIFY paletteChanged)
    Q_PROPERTY(QColor outlinedForeground READ outlinedForeground NOTIFY paletteChanged)
    Q_PROPERTY(QColor outlinedSide READ outlinedSide NOTIFY paletteChanged)
    Q_PROPERTY(QColor textButtonForeground READ textButtonForeground NOTIFY paletteChanged)
    Q_PROPERTY(QColor iconButtonForeground READ iconButtonForeground NOTIFY paletteChanged)
    Q_PROPERTY(QColor disabledForeground READ disabledForeground NOTIFY paletteChanged)
    Q_PROPERTY(QColor chipSelected READ chipSelected NOTIFY paletteChanged)
    Q_PROPERTY(QColor chipDisabled READ chipDisabled NOTIFY paletteChanged)
    Q_PROPERTY(QColor chipSide READ chipSide NOTIFY paletteChanged)
    Q_PROPERTY(QColor bottomBarBackground READ bottomBarBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor bottomBarSelected READ bottomBarSelected NOTIFY paletteChanged)
    Q_PROPERTY(QColor bottomBarUnselected READ bottomBarUnselected NOTIFY paletteChanged)
    Q_PROPERTY(QColor fabBackground READ fabBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor fabForeground READ fabForeground NOTIFY paletteChanged)
    Q_PROPERTY(QColor fieldFill READ fieldFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor fieldBorder READ fieldBorder NOTIFY paletteChanged)
    Q_PROPERTY(QColor fieldFocusBorder READ fieldFocusBorder NOTIFY paletteChanged)
    /// The ring of keyboard focus on a control: the accent, which both palettes keep at a
    /// contrast of 3:1 or more against their surfaces.
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY paletteChanged)
    Q_PROPERTY(double focusRingWidth READ focusRingWidth CONSTANT)
    Q_PROPERTY(QColor fieldErrorBorder READ fieldErrorBorder NOTIFY paletteChanged)
    Q_PROPERTY(QColor fieldLabelColor READ fieldLabelColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor snackBackground READ snackBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor snackAction READ snackAction NOTIFY paletteChanged)
    Q_PROPERTY(QColor sheetBackground READ sheetBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor sheetHandle READ sheetHandle NOTIFY paletteChanged)
    Q_PROPERTY(QColor dialogBackground READ dialogBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor menuBackground READ menuBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor menuBorder READ menuBorder NOTIFY paletteChanged)
    Q_PROPERTY(QColor drawerBackground READ drawerBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor switchThumbOn READ switchThumbOn NOTIFY paletteChanged)
    Q_PROPERTY(QColor switchThumbOff READ switchThumbOff NOTIFY paletteChanged)
    Q_PROPERTY(QColor switchTrackOn READ switchTrackOn NOTIFY paletteChanged)
    Q_PROPERTY(QColor switchTrackOff READ switchTrackOff NOTIFY paletteChanged)
    Q_PROPERTY(QColor switchOutlineOn READ switchOutlineOn NOTIFY paletteChanged)
    Q_PROPERTY(QColor switchOutlineOff READ switchOutlineOff NOTIFY paletteChanged)
    Q_PROPERTY(QColor progress READ progress NOTIFY paletteChanged)
    Q_PROPERTY(QColor progressTrack READ progressTrack NOTIFY paletteChanged)
    Q_PROPERTY(int appBarHeight READ appBarHeight CONSTANT)
    Q_PROPERTY(int appBarIconSize READ appBarIconSize CONSTANT)
    Q_PROPERTY(double dividerThickness READ dividerThickness CONSTANT)
    Q_PROPERTY(int cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(int listTilePadding READ listTilePadding CONSTANT)
    Q_PROPERTY(int listTileTitleGap READ listTileTitleGap CONSTANT)
    Q_PROPERTY(int listTileVerticalPadding READ listTileVerticalPadding CONSTANT)
    Q_PROPERTY(int filledRadius READ filledRadius CONSTANT)
    Q_PROPERTY(int filledMinWidth READ filledMinWidth CONSTANT)
    Q_PROPERTY(int filledMinHeight READ filledMinHeight CONSTANT)
    Q_PROPERTY(int outlinedRadius READ outlinedRadius CONSTANT)
    Q_PROPERTY(int outlinedMinHeight READ outlinedMinHeight CONSTANT)
    Q_PROPERTY(int textButtonMinSize READ textButtonMinSize CONSTANT)
    Q_PROPERTY(int textButtonRadius READ textButtonRadius CONSTANT)
    Q_PROPERTY(int iconButtonMinSize READ iconButtonMinSize CONSTANT)
    Q_PROPERTY(int iconButtonIconSize READ iconButtonIconSize CONSTANT)
    Q_PROPERTY(int iconButtonRadius READ iconButtonRadius CONSTANT)
    Q_PROPERTY(int chipRadius READ chipRadius CONSTANT)
    Q_PROPERTY(int bottomBarHeight READ bottomBarHeight CONSTANT)
    Q_PROPERTY(int bottomBarIconSize READ bottomBarIconSize CONSTANT)
    Q_PROPERTY(int fabSize READ fabSize CONSTANT)
    Q_PROPERTY(int fabRadius READ fabRadius CONSTANT)
    Q_PROPERTY(int fabIconSize READ fabIconSize CONSTANT)
    Q_PROPERTY(int fieldPaddingH READ fieldPaddingH CONSTANT)
    Q_PROPERTY(int fieldPaddingV READ fieldPaddingV CONSTANT)
    Q_PROPERTY(int fieldRadius READ fieldRadius CONSTANT)
    Q_PROPERTY(double fieldBorderWidth READ fieldBorderWidth CONSTANT)
    Q_PROPERTY(double fieldFocusBorderWidth READ fieldFocusBorderWidth CONSTANT)
    Q_PROPERTY(int snackInset READ snackInset CONSTANT)
    Q_PROPERTY(int snackRadius READ snackRadius CONSTANT)
    Q_PROPERTY(int sheetRadius READ sheetRadius CONSTANT)
    Q_PROPERTY(int dialogRadius READ dialogRadius CONSTANT)
    Q_PROPERTY(int menuRadius READ menuRadius CONSTANT)
    Q_PROPERTY(int drawerWidth READ drawerWidth CONSTANT)
    Q_PROPERTY(int progressMinHeight READ progressMinHeight CONSTANT)
public:
    // colors must not be null and must outlive the theme: the constructor connects to its signal
    // and every colour getter dereferences it.
    explicit ToolkitTheme(AppColorsBridge *colors, QObject *parent = nullptr);
    // Returns one shared theme built on the bridge instance and parented to it. Repeated calls,
    // from any engine, give the same object.
    static ToolkitTheme *create(QQmlEngine *, QJSEngine *);
    /// The theme of one palette (C++ code that needs a control colour).
    static QColor colorOf(const AppColors &palette, const char *name);

    // dark follows the palette's own isDark flag rather than ThemeEnv.systemDark, which is why it
    // is notified by paletteChanged.
    bool dark() const { return c().isDark; }
    // animate keeps no copy: it reads ThemeEnv on each call, and animateChanged relays that
    // object's signal.
    bool animate() const;
    // pageBackground and appBarBackground share the palette background, while divider, cardBorder,
    // chipSide, fieldBorder and menuBorder all share border, so changing one of these roles moves
    // every control that uses it.
    QColor pageBackground() const { const AppColors &c = this->c(); return c.background; }
    QColor divider() const { const AppColors &c = this->c(); return c.border; }
    QColor hover() const { const AppColors &c = this->c(); return c.hover; }
    QColor pressed() const { const AppColors &c = this->c(); return c.pressed; }
    QColor appBarBackground() const { const AppColors &c = this->c(); return c.background; }
    // appBarForeground and outlinedForeground both give the plain text role.
    QColor appBarForeground() const { const AppColors &c = this->c(); return c.text; }
    // Cards, the bottom bar and the drawer all sit on surface.
    QColor cardColor() const { const AppColors &c = this->c(); return c.surface; }
    QColor cardBorder() const { const AppColors &c = this->c(); return c.border; }
    // listTileIcon, iconButtonForeground and fieldLabelColor share textSecondary.
    QColor listTileIcon() const { const AppColors &c = this->c(); return c.textSecondary; }
    // accent drives filledBackground, textButtonForeground, bottomBarSelected, fabBackground,
    // fieldFocusBorder, focusRing, switchTrackOn and progress, and snackAction in dark palettes.
    // onAccent is paired with it for filled and floating buttons.
    QColor filledBackground() const { const AppColors &c = this->c(); return c.accent; }
    QColor filledForeground() const { const AppColors &c = this->c(); return c.onAccent; }
    // A disabled filled button sits on surfaceRaised in dark palettes and on surfaceSunken in
    // light ones. The same isDark test picks snackBackground and snackAction.
    QColor filledDisabledBackground() const { const AppColors &c = this->c(); return c.isDark ? c.surfaceRaised : c.surfaceSunken; }
    // textMuted serves filledDisabledForeground, disabledForeground, bottomBarUnselected and
    // switchThumbOff alike.
    QColor filledDisabledForeground() const { const AppColors &c = this->c(); return c.textMuted; }
    QColor outlinedForeground() const { const AppColors &c = this->c(); return c.text; }
    // borderStrong gives outlinedSide, sheetHandle and switchOutlineOff.
    QColor outlinedSide() const { const AppColors &c = this->c(); return c.borderStrong; }
    QColor textButtonForeground() const { const AppColors &c = this->c(); return c.accent; }
    QColor iconButtonForeground() const { const AppColors &c = this->c(); return c.textSecondary; }
    QColor disabledForeground() const { const AppColors &c = this->c(); return c.textMuted; }
    // Selected chips use accentSoft, a role no other getter here reads.
    QColor chipSelected() const { const AppColors &c = this->c(); return c.accentSoft; }
    QColor chipDisabled() const { const AppColors &c = this->c(); return c.surfaceSunken; }
    QColor chipSide() const { const AppColors &c = this->c(); return c.border; }
    QColor bottomBarBackground() const { const AppColors &c = this->c(); return c.surface; }
    QColor bottomBarSelected() const { const AppColors &c = this->c(); return c.accent; }
    QColor bottomBarUnselected() const { const AppColors &c = this->c(); return c.textMuted; }
    QColor fabBackground() const { const AppColors &c = this->c(); return c.accent; }
    QColor fabForeground() const { const AppColors &c = this->c(); return c.onAccent; }
    // surfaceSunken fills fields, disabled chips, the off switch track and the progress track.
    QColor fieldFill() const { const AppColors &c = this->c(); return c.surfaceSunken; }
    QColor fieldBorder() const { const AppColors &c = this->c(); return c.border; }
    QColor fieldFocusBorder() const { const AppColors &c = this->c(); return c.accent; }
    // focusRing and fieldFocusBorder both return accent, so a focused field's border and its focus
    // ring have the same colour.
    QColor focusRing() const { const AppColors &c = this->c(); return c.accent; }
    QColor fieldErrorBorder() const { const AppColors &c = this->c(); return c.danger; }
    QColor fieldLabelColor() const { const AppColors &c = this->c(); return c.textSecondary; }
    // In light palettes the snack bar and its action use fixed colours of their own instead of
    // palette roles. Dark palettes use surfaceRaised and accent.
    QColor snackBackground() const { const AppColors &c = this->c(); return c.isDark ? c.surfaceRaised : QColor(0x23, 0x29, 0x35); }
    QColor snackAction() const { const AppColors &c = this->c(); return c.isDark ? c.accent : QColor(0xB4, 0xA8, 0xFF); }
    // Sheets, dialogs and menus all use surfaceRaised for their backgrounds.
    QColor sheetBackground() const { const AppColors &c = this->c(); return c.surfaceRaised; }
    QColor sheetHandle() const { const AppColors &c = this->c(); return c.borderStrong; }
    QColor dialogBackground() const { const AppColors &c = this->c(); return c.surfaceRaised; }
    QColor menuBackground() const { const AppColors &c = this->c(); return c.surfaceRaised; }
    QColor menuBorder() const { const AppColors &c = this->c(); return c.border; }
    QColor drawerBackground() const { const AppColors &c = this->c(); return c.surface; }
    // The thumb of a switch that is on is white in both palettes, and its outline transparent,
    // whatever the palette holds.
    QColor switchThumbOn() const { const AppColors &c = this->c(); return QColor(Qt::white); }
    QColor switchThumbOff() const { const AppColors &c = this->c(); return c.textMuted; }
    QColor switchTrackOn() const { const AppColors &c = this->c(); return c.accent; }
    QColor switchTrackOff() const { const AppColors &c = this->c(); return c.surfaceSunken; }
    QColor switchOutlineOn() const { const AppColors &c = this->c(); return QColor(Qt::transparent); }
    QColor switchOutlineOff() const { const AppColors &c = this->c(); return c.borderStrong; }
    QColor progress() const { const AppColors &c = this->c(); return c.accent; }
    QColor progressTrack() const { const AppColors &c = this->c(); return c.surfaceSunken; }
    // The metrics are fixed numbers, hence CONSTANT. None of them follows the text scale or the
    // palette.
    int appBarHeight() const { return 56; }
    int appBarIconSize() const { return 22; }
    // dividerThickness, fieldBorderWidth, fieldFocusBorderWidth and focusRingWidth are doubles, so
    // fractions such as 0.5 and 1.4 survive; an int property would drop them.
    double dividerThickness() const { return 0.5; }
    // Cards, filled and outlined buttons, fields and snack bars share a radius of 8. Text buttons,
    // icon buttons and chips use 6, the floating button and menus 12, and sheets and dialogs 16.
    int cardRadius() const { return 8; }
    int listTilePadding() const { return 16; }
    int listTileTitleGap() const { return 12; }
    int listTileVerticalPadding() const { return 12; }
    int filledRadius() const { return 8; }
    int filledMinWidth() const { return 64; }
    int filledMinHeight() const { return 48; }
    int outlinedRadius() const { return 8; }
    int outlinedMinHeight() const { return 46; }
    // Text and icon buttons share a minimum size of 44, below the filled button's minimum height
    // of 48.
    int textButtonMinSize() const { return 44; }
    int textButtonRadius() const { return 6; }
    int iconButtonMinSize() const { return 44; }
    int iconButtonIconSize() const { return 22; }
    int iconButtonRadius() const { return 6; }
    int chipRadius() const { return 6; }
    int bottomBarHeight() const { return 64; }
    int bottomBarIconSize() const { return 26; }
    // The floating button is 50 across with a radius of 12, so its corners are rounded but it is
    // not a circle.
    int fabSize() const { return 50; }
    int fabRadius() const { return 12; }
    int fabIconSize() const { return 21; }
    int fieldPaddingH() const { return 12; }
    int fieldPaddingV() const { return 14; }
    int fieldRadius() const { return 8; }
    double fieldBorderWidth() const { return 1; }
    double fieldFocusBorderWidth() const { return 1.4; }
    double focusRingWidth() const { return 2; }
    int snackInset() const { return 12; }
    int snackRadius() const { return 8; }
    int sheetRadius() const { return 16; }
    int dialogRadius() const { return 16; }
    int menuRadius() const { return 12; }
    int drawerWidth() const { return 292; }
    int progressMinHeight() const { return 4; }

signals:
    /// The palette in effect changed: every colour and `dark` may differ.
    void paletteChanged();
    // Emitted only through ThemeEnv.animationsEnabledChanged; a palette switch never fires it.
    void animateChanged();

private:
    // Every getter takes this reference anew on each call, so no getter keeps a palette from one
    // call to the next.
    const AppColors &c() const { return m_colors->colors(); }
    // Not owned: the theme never deletes the bridge.
    AppColorsBridge *m_colors;
};

} // namespace sovra
