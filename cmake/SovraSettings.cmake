# Build settings: the addresses the client talks to. The defaults point at the
# stand-in services on loopback (tools/standin) so that a plain build runs here;
# a release build passes the real ones with -D.
set(SOVRA_STANDIN_PORT "18080" CACHE STRING "Port of the stand-in services used by the defaults below")
set(SOVRA_MAIL_BASE "http://127.0.0.1:${SOVRA_STANDIN_PORT}" CACHE STRING "Mail service base address (\"/api/v1\" is appended)")
set(SOVRA_CORVANA_BASE "http://127.0.0.1:${SOVRA_STANDIN_PORT}" CACHE STRING "Hosting API base address (\"/api/mobile\" is appended)")
set(SOVRA_UPDATE_MANIFEST_URL "http://127.0.0.1:${SOVRA_STANDIN_PORT}/desktop/version.json" CACHE STRING "Address of the update manifest")
set(SOVRA_UPDATE_ALLOWED_HOSTS "" CACHE STRING "Hosts an installer may be downloaded from (comma separated; empty: the manifest's own host)")
set(SOVRA_UPDATE_PUBLISHER "Sovra" CACHE STRING "Publisher whose code signature an installer must carry: the signing certificate's simple display name (its common name), compared exactly")
set(SOVRA_SITE_HOME_URL "http://127.0.0.1:${SOVRA_STANDIN_PORT}/site/" CACHE STRING "Product site home page")
set(SOVRA_SITE_HOME_LABEL "sovra.az" CACHE STRING "Label of the link to the product site")
set(SOVRA_GET_MAILBOX_URL "http://127.0.0.1:${SOVRA_STANDIN_PORT}/site/get-mailbox" CACHE STRING "Page for getting a mailbox")
set(SOVRA_PRIVACY_URL "http://127.0.0.1:${SOVRA_STANDIN_PORT}/site/privacy" CACHE STRING "Privacy page")
set(SOVRA_SUPPORT_ADDRESS "support@sovra.az" CACHE STRING "Support mail address")
set(SOVRA_APP_BUILD "1" CACHE STRING "Build number of the application")
set(SOVRA_NOTIFY_APP_ID "az.sovra.desktop" CACHE STRING "Application id under which desktop notifications are shown (the desktop entry's name outside Windows)")
set(SOVRA_NOTIFY_ACTIVATOR "{A2DBFB1C-A3BE-4590-9BE5-A9888EEDE2DD}" CACHE STRING "GUID of the notification activator (on Windows it also names the notification-area icon)")

# The Windows platform code (src/core/platform/windows) checks code signatures and starts
# programs through the system's trust, certificate and shell libraries; its notification
# balloons play the mail sound through the multimedia library.
if(WIN32)
  link_libraries(wintrust crypt32 shell32 winmm)
endif()
