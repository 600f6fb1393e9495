// Qt Quick tests of the inbox shell, the folder drawer and the account switcher
// (qml/tst_*.qml) against the in-process stand-in; `Inbox` signs mailboxes in, taps
// notifications, shapes the stand-in's answers and reads its requests.
#include "InboxHarness.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(inbox, inboxtest::QuickSetup)
