import QtQuick
import Sovra

// Puts one of the two palettes in effect for every view (AppColors.*). It follows the
// stored theme mode (holder "themeModeProvider": "light", "dark" or "system") unless
// `mode` is set, as tests and the gallery do. "system" follows the platform's scheme.
Item {
    id: scope

    /// "light", "dark" or "system"; empty: the stored theme mode.
    property string mode: ""

    readonly property var themeHandle: mode === "" ? AppState.watch("themeModeProvider") : null
    readonly property string effectiveMode: {
        if (mode !== "")
            return mode
        var v = themeHandle ? themeHandle.value : undefined
        return v && v.mode ? v.mode : "dark"
    }
    readonly property bool dark: effectiveMode === "dark"
                                 || (effectiveMode !== "light" && ThemeEnv.systemDark)
    /// The palette this scope carries.
    readonly property Palette colors: dark ? AppColors.dark : AppColors.light

    Binding {
        target: AppColors
        property: "current"
        value: scope.colors
    }
}
