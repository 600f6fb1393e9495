import QtQml
import QtQuick
import QtQuick.Window
import QtQuick.Templates
import Sovra
import Sovra.Settings
import Sovra.People
import Sovra.Auth
import Sovra.Update
import Sovra.Scheduled
import Sovra.Mail
import Sovra.Search
import Sovra.Compose
import Sovra.Chat
import Sovra.Todos
import Sovra.Accounts
import Sovra.More
import Sovra.Company
import Sovra.Inbox

// Read first at start, on the loader thread: the modules that the window and its first
// views use. A module's first import has the interface thread set up its plugin, and the
// loader thread waits for that; here it happens while the interface thread is free. The
// views read afterwards then need nothing more of the interface thread.
QtObject {}
