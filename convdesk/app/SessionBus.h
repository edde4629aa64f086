#pragma once
// The D-Bus session bus at start-up: Qt's accessibility bridge asks it at the first
// accessibility event whether a screen reader listens.

namespace metrivo::app {

// Where no bus address is set and no user bus socket exists, the D-Bus library would start
// dbus-launch to make a bus nobody else uses: a fork and an exec at every start for
// nothing. There the bus is switched off for this process (and the tools it starts); a
// desktop with a bus is left as it is, so screen readers keep working. Call before the
// application object exists.
void SkipSessionBusAutolaunch();

} // namespace metrivo::app
