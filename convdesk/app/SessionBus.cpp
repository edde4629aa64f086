/*
 * Sets DBUS_SESSION_BUS_ADDRESS to "disabled:" only when no address is set and no bus socket
 * exists under XDG_RUNTIME_DIR.
 */
#include "SessionBus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace metrivo::app {

void SkipSessionBusAutolaunch() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}

} // namespace metrivo::app
