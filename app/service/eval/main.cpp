// quzari_eval: hands its standard input, or the text that is selected on the screen, to the running
// application, which evaluates it.

#include "app/service/service_address.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>

namespace {

constexpr int usageStatus = 2;

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    return EXIT_FAILURE;
}

int handOver(const QString& mimeType, const QByteArray& data)
{
    if (!hasSessionBus())
        return fail("Error: There is no session bus.");
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, servicePath, serviceName, serviceMethod);
    call << mimeType << data;

    // The answer comes when the code has run, however long that takes.
    constexpr int noTimeout = std::numeric_limits<int>::max();
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, noTimeout);
    if (reply.error().type() == QDBusError::ServiceUnknown)
        return fail("Error: Quzari is not running.");
    if (!reply.isValid())
        return fail("Error: " + reply.error().message());
    return reply.value().isEmpty() ? EXIT_SUCCESS : fail(reply.value());
}

int handOverInput(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    return handOver(serviceTextType, input.readAll());
}

int handOverSelection(int argc, char** argv)
{
    // Qt would abort without one.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return fail("Error: There is no X display to take the selection from.");
    // Wayland shows the selection only to a program that has the focus.
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QGuiApplication application(argc, argv);
    const QMimeData* selection = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
    if (selection && selection->hasText())
        return handOver(serviceTextType, selection->text().toUtf8());
    return handOver({}, {});
}

} // namespace

int main(int argc, char** argv)
{
    // Statics are destroyed in the reverse order of their making. Qt's bus thread, which ends among them, may
    // still take in a message and look up its types then: registering one first makes Qt's table of types
    // last to go, where it would otherwise be gone and a warning would end the output.
    qRegisterMetaType<QDBusMessage>();
    if (argc == 1)
        return handOverInput(argc, argv);
    if (argc == 2 && argv[1] == QByteArrayView("--selection"))
        return handOverSelection(argc, argv);
    std::fputs("usage: quzari_eval [--selection]\n"
               "Has the running Quzari evaluate standard input, or the selected text.\n",
               stderr);
    return usageStatus;
}
