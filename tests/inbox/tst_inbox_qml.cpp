// Qt Quick tests of the inbox shell, the folder drawer and the account switcher
// (qml/tst_*.qml) against the in-process stand-in; `Inbox` signs mailboxes in, taps
// notifications, shapes the stand-in's answers and reads its requests, and `TabWalk` walks
// a screen by the Tab key.
#include "InboxHarness.h"
#include "TabWalk.h"

#include <QtQuickTest>

class KeyboardSetup : public inboxtest::QuickSetup {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        inboxtest::QuickSetup::applicationAvailable();
        sovratest::TabWalk::registerType();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(inbox, KeyboardSetup)
#include "tst_inbox_qml.moc"
