// Qt Quick tests of the pages, sheets, dialogs and questions of both shells across a change
// of account (bound/tst_*.qml) against the in-process stand-in, with the inbox shell's
// harness as `Inbox`.
#include "InboxHarness.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(pages_bound, inboxtest::QuickSetup)
