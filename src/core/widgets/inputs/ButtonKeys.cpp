#include "core/widgets/inputs/ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace sovra {

void ButtonKeys::install()
{
    auto *app = QCoreApplication::instance();
    if (!app || app->findChild<ButtonKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ButtonKeys(app));
}

bool ButtonKeys::eventFilter(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    // The focused button is the receiver of the key (the window hands it on to its focus item).
    if (!receiver->inherits("QQuickAbstractButton"))
        return false;
    QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(receiver, &space);
    event->setAccepted(space.isAccepted());
    return space.isAccepted();
}

} // namespace sovra

// Every program that links the client's views (the type above is registered with them) takes
// the keys from its start.
static void installButtonKeys() { sovra::ButtonKeys::install(); }
Q_COREAPP_STARTUP_FUNCTION(installButtonKeys)
