import QtQuick
import Sovra

// Puts one of the two palettes in effect for every view (AppColors.*). It follows the
// stored theme mode ("light", "dark" or "system") unless
// `mode` is set, as tests and the gallery do. "system" follows the platform's scheme.
Item {
    id: scope

    /// "light", "dark" or "system"; empty: the stored theme mode.
    property string mode: ""

    ThemeSettingsModel { id: stored }
    /// The mode in effect (ThemeSettingsModel.Light, Dark or System): `mode` when set, else the
    /// stored one.
    readonly property int effectiveMode: mode !== "" ? stored.modeOf(mode) : stored.choice
    readonly property bool dark: effectiveMode === ThemeSettingsModel.Dark
                                 || (effectiveMode !== ThemeSettingsModel.Light && ThemeEnv.systemDark)
    /// The palette this scope carries.
    readonly property Palette colors: dark ? AppColors.dark : AppColors.light

    Binding {
        target: AppColors
        property: "current"
        value: scope.colors
    }
}
