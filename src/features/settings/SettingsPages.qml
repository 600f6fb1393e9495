import QtQuick
import Sovra.Settings
import Sovra.Signature

// The settings views' pages by kind (`SettingsNavigation.Page`), each page's component
// declared once, and their push onto a stack. Only `SettingsNavigation` makes this, at its
// first page (the pages import this module too).
QtObject {
    readonly property Component signaturePage: Component { SignatureScreen {} }
    readonly property Component twoStepPage: Component { TwoFactorSetupScreen {} }
    readonly property Component securityPage: Component { SecurityScreen {} }
    readonly property Component deleteAccountPage: Component { DeleteAccountScreen {} }
    readonly property Component settingsPage: Component { SettingsScreen {} }

    /// The component of the pages of `kind`.
    function page(kind) {
        switch (kind) {
        case SettingsNavigation.Signature: return signaturePage
        case SettingsNavigation.TwoStep: return twoStepPage
        case SettingsNavigation.Security: return securityPage
        case SettingsNavigation.DeleteAccount: return deleteAccountPage
        }
        return settingsPage
    }

    /// Pushes a page of `kind` with `props` onto `stack`, the page given the stack; returns
    /// the page, or null.
    function push(stack, kind, props) {
        return stack.push(page(kind), Object.assign({ stack: stack }, props))
    }
}
