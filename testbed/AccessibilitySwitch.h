#pragma once

// The platform's accessibility switched on or off, as a screen reader's bridge does when one
// starts or quits: QAccessible::isActive follows it, and update handlers get events only while it
// is on. Offscreen only Qt's private API can (as Qt's own accessibility tests do); a build without
// its headers (qt6-base-private-dev) cannot switch.

// Switches the platform's accessibility on or off; false when it could not be switched.
bool switchAccessibility(bool on);
