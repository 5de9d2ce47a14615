// Where the running application is found on the user's session bus. Its one method takes a MIME type and
// the data, and answers an error text, which is empty on success.
#pragma once

#include <QFile>

inline constexpr const char* serviceName = "org.quzari.Quzari";
inline constexpr const char* servicePath = "/org/quzari/Quzari";
inline constexpr const char* serviceMethod = "doExecuteService";
inline constexpr const char* serviceTextType = "text/plain";

// Asked first, because the bus library would otherwise start a bus that nobody else knows of.
inline bool hasSessionBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
           || QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/bus");
}
