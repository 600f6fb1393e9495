# The settings page, its rows and the profile tab.
