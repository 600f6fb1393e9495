// Qt Quick tests of the chat list, the record button and the recording bar (qml/tst_*.qml).
// The list runs against the in-process stand-in through the inbox's test bed (`Inbox`).
#include "InboxHarness.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(chat, inboxtest::QuickSetup)
