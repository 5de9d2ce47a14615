#include "app/service/program_slot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

// A request names the files, each after a NUL, which no path holds, and ends with two.
const QByteArray requestStart = "open", requestEnd(2, '\0');
const QByteArray answer = "opened";
constexpr qsizetype maxRequestSize = 1 << 20;

constexpr int connectMilliseconds = 5000;
// The holder may still be compiling its library.
constexpr int answerMilliseconds = 30000;

// The displays that a user sees, each named once: the screen of an X display does not make another.
QString displayName()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == "xcb") {
        QString display = qEnvironmentVariable("DISPLAY");
        if (const qsizetype dot = display.lastIndexOf('.'); dot > display.lastIndexOf(':'))
            display.truncate(dot);
        return display;
    }
    if (platform == "wayland")
        return qEnvironmentVariable("WAYLAND_DISPLAY", "wayland-0");
    return {};
}

QString slotPath()
{
    const QString display = displayName();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (display.isEmpty() || folder.isEmpty())
        return {};
    return folder + "/quzari-display-" + QString::fromLatin1(QUrl::toPercentEncoding(display));
}

QByteArray requestFor(const QStringList& files)
{
    QByteArray request = requestStart;
    for (const QString& file : files)
        request += '\0' + file.toUtf8();
    return request + requestEnd;
}

// Null for what is no request.
std::optional<QStringList> filesOf(const QByteArray& request)
{
    if (!request.startsWith(requestStart + '\0') || !request.endsWith(requestEnd))
        return std::nullopt;
    QStringList files;
    for (const QByteArray& file : request.sliced(requestStart.size()).split('\0')) {
        if (!file.isEmpty())
            files += QString::fromUtf8(file);
    }
    return files;
}

} // namespace

ProgramSlot::ProgramSlot(OpenFiles open) : mPath(slotPath()), mOpen(std::move(open))
{
    connect(&mServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = mServer.nextPendingConnection())
            serve(*client);
    });
    // Later starts must not wait for a program that no longer answers; those that wait take its place.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        mServer.close();
        for (QLocalSocket* client : mServer.findChildren<QLocalSocket*>())
            client->abort();
    });
}

ProgramSlot::Claim ProgramSlot::claim(const QStringList& files, bool handsOver)
{
    if (mPath.isEmpty())
        return Claim::taken;
    QLockFile lock(mPath + ".lock");
    lock.lock();
    mHolder.connectToServer(mPath);
    if (mHolder.waitForConnected(connectMilliseconds)) {
        if (!handsOver) {
            watchHolder();
            return Claim::waiting;
        }
        lock.unlock();
        return handOver(files) ? Claim::handedOver : Claim::unanswered;
    }
    // One that a program left as it crashed.
    QLocalServer::removeServer(mPath);
    mServer.setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer.listen(mPath))
        std::fprintf(stderr, "Later starts cannot find this program: %s\n",
                     qUtf8Printable(mServer.errorString()));
    return Claim::taken;
}

bool ProgramSlot::handOver(const QStringList& files)
{
    mHolder.write(requestFor(files));
    QByteArray reply;
    const QDeadlineTimer deadline(answerMilliseconds);
    while (reply.size() < answer.size() && mHolder.waitForReadyRead(int(deadline.remainingTime())))
        reply += mHolder.readAll();
    return reply == answer;
}

// The holder says nothing to those that wait: they hear only that it has gone.
void ProgramSlot::watchHolder()
{
    connect(&mHolder, &QLocalSocket::disconnected, this, [this] {
        mHolder.disconnect(this);
        QTimer::singleShot(0, this, [this] { claim({}, false); });
    });
}

void ProgramSlot::serve(QLocalSocket& client)
{
    connect(&client, &QLocalSocket::disconnected, &client, &QObject::deleteLater);
    connect(&client, &QLocalSocket::readyRead, &client, [this, &client, request = QByteArray()]() mutable {
        request += client.readAll();
        if (request.size() > maxRequestSize)
            return client.abort();
        if (!request.endsWith(requestEnd))
            return;
        const std::optional<QStringList> files = filesOf(request);
        if (!files)
            return client.abort();
        QObject::disconnect(&client, &QLocalSocket::readyRead, nullptr, nullptr);
        mOpen(*files);
        client.write(answer);
        client.disconnectFromServer();
    });
}
