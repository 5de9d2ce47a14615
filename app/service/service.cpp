/*
 * Offers one method on the session bus that evaluates text sent by another program. install()
 * registers the object first and the name after it, so the name never leads to a missing object. A
 * message is checked for its shape where it arrives, then queued to the main thread, where the
 * caller's user id is checked before any text runs. The reply goes out after the evaluation, so
 * the caller waits for it.
 */
#include "app/service/service.h"

#include "app/controller.h"
#include "app/service/service_address.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <unistd.h>

void QZService::install()
{
    if (!hasSessionBus())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A program started beside another waits in the bus's queue for the name, and has it when the other
    // ends.
    if (bus.registerVirtualObject(servicePath, new QZService(qApp)))
        bus.interface()->registerService(serviceName, QDBusConnectionInterface::QueueService);
}

QString QZService::doExecuteService(const QString& mimeType, const QByteArray& data)
{
    QZVirtualMachine& controller = QZVirtualMachine::sharedInstance();
    // Parameters after the type are ignored: "text/plain;charset=utf-8" passes as "text/plain".
    if (mimeType.section(';', 0, 0) != serviceTextType)
        return "Error: Pasteboard doesn't contain a string.";
    if (!controller.isLibraryCompiled())
        return "Error: Quzari library is not compiled.";
    // The text must be in place before the message is sent, as interpretPrintCmdLine takes no
    // argument here.
    controller.setCmdLine(data.toStdString());
    controller.sendMain("interpretPrintCmdLine");
    return {};
}

QString QZService::refusalOf(std::optional<uint> callerUid)
{
    // An unknown caller is refused just as a foreign one is.
    if (!callerUid)
        return "Refused: the session bus could not tell which user the caller runs as.";
    if (*callerUid != getuid())
        return QString(
                   "Refused: only programs of user %1 may evaluate code here, and the caller runs as user %2.")
            .arg(getuid())
            .arg(*callerUid);
    return {};
}

QString QZService::introspect(const QString&) const
{
    return QString(R"(<interface name="%1"><method name="%2">)"
                   R"(<arg name="type" type="s" direction="in"/><arg name="data" type="ay" direction="in"/>)"
                   R"(<arg name="error" type="s" direction="out"/></method></interface>)")
        .arg(serviceName, serviceMethod);
}

// Qt may call this on its bus thread.
bool QZService::handleMessage(const QDBusMessage& message, const QDBusConnection& bus)
{
    // The signature "say" is a string and a byte array, which is what lets the queued code index
    // arguments 0 and 1 unchecked.
    if (message.member() != serviceMethod || message.signature() != "say")
        return false;
    // The bus is asked on the main thread, as a call that waits on the bus thread would never end.
    const auto execute = [message, bus] {
        const QDBusReply<uint> caller = bus.interface()->serviceUid(message.service());
        const QString refusal = refusalOf(caller.isValid() ? std::optional(caller.value()) : std::nullopt);
        if (!refusal.isEmpty()) {
            bus.send(message.createErrorReply(QDBusError::AccessDenied, refusal));
            return;
        }
        const QVariantList arguments = message.arguments();
        bus.send(message.createReply(doExecuteService(arguments[0].toString(), arguments[1].toByteArray())));
    };
    QMetaObject::invokeMethod(this, execute, Qt::QueuedConnection);
    return true;
}
