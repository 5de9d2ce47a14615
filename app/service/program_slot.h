// One program per user and display. The first to start holds the slot; a later start hands its files to
// it, which opens them and comes to the front, and the later one ends. A program started beside it on
// purpose waits, and takes the slot when the holder ends. Main thread only.
//
// The slot is a local socket in the user's runtime folder, which only the user may enter. A display that
// the user cannot see, such as Qt's off-screen one, has no slot: each program there runs on its own.
#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <functional>

class ProgramSlot : public QObject {
public:
    using OpenFiles = std::function<void(const QStringList& paths)>;
    // Of a start that would hand its files over.
    enum class Claim { taken, waiting, handedOver, unanswered };

    // `open` opens the files of later starts, which are absolute paths, and brings the program to the front.
    explicit ProgramSlot(OpenFiles open);

    // Takes the slot when it is free. When it is held, hands the files over if `handsOver`, and else
    // waits for it.
    Claim claim(const QStringList& files, bool handsOver);

private:
    bool handOver(const QStringList& files);
    void watchHolder();
    void serve(QLocalSocket& client);

    QString mPath;
    OpenFiles mOpen;
    QLocalServer mServer;
    QLocalSocket mHolder;
};
