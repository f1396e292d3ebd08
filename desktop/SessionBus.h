#pragma once

#include <QDBusConnection>

namespace desktop {

// The desktop's session bus, or a connection that is not connected when the
// desktop has none. A desktop names its bus (DBUS_SESSION_BUS_ADDRESS) or puts
// it at $XDG_RUNTIME_DIR/bus; without either, libdbus would start a bus of
// its own for the X display (autolaunch), which outlives the reader: that is
// not asked for.
QDBusConnection sessionBus();

} // namespace desktop
