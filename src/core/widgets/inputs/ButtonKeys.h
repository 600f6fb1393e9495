// Return and Enter press a button, as the space bar does: the desktop's convention for every
// button of the client (Qt Quick's own buttons take only the space bar). One filter on the
// application does it for every button, the toolkit's and the client's own, before the
// button's `Keys` handlers see the key; painted controls take the same keys through
// `ControlInput`.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace sovra {

class ButtonKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ButtonKeys works on its own once the application runs")
public:
    /// Puts the filter on the running application (once; called when the application starts,
    /// by every program that loads the client's views).
    static void install();

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace sovra
