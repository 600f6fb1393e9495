// The form a chooser or a panel is shown in while open: a menu beside its anchor, a sheet
// from the bottom edge or a centred dialog; `None` while closed. QML names them
// `PanelForm.Menu`, `PanelForm.Sheet`, `PanelForm.Dialog` and `PanelForm.None`
// (AdaptivePanel's and the task chooser's `shownAs`).
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace sovra::PanelForm {
Q_NAMESPACE
QML_ELEMENT

enum Form { None, Menu, Sheet, Dialog };
Q_ENUM_NS(Form)

} // namespace sovra::PanelForm
