#pragma once

// The look of the shell's notification popups, from the settings: the
// theme's colour variant, notif_screenreader and the "icon" choice. Installed
// before ClipboardUI makes its notification manager and removed after it is
// gone; the shell cannot read the theme, which sits above it.
void installShellNotificationLook();
void removeShellNotificationLook();
