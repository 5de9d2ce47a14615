#include "app/application.h"

#include "app/documents/document_controller.h"
#include "app/documents/recovery.h"
#include "app/icon.h"
#include "app/menus.h"
#include "app/panels/panel.h"
#include "app/service/service.h"
#include "foundation/files/paths.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <clocale>

void launchApplication(const QStringList& files)
{
    // Qt has taken the user's locale. It keeps file names in UTF-8 without it.
    std::setlocale(LC_ALL, "C");
    QApplication::setApplicationDisplayName("Quzari");
    QApplication::setWindowIcon(applicationIcon());
    buildMainMenu();
    trackMainWindow();

    openUntitledDocument();
    for (const QString& file : files)
        openDocument(file);
    openRecoveredDocuments();
    // The session may end the program after this without another word.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest,
                     [](QSessionManager&) { saveRecoveryCopies(); });
    QZService::install();
}

void openFilesOfLaterStart(const QStringList& files)
{
    for (const QString& file : files)
        openDocument(file);
    if (MyDocument* front = frontDocument())
        front->bringToFront();
}

void showWelcomeOnFirstStart()
{
    const QDir folder(QString::fromStdString(qz_GetUserAppSupportDirectory()));
    const QString source = QString::fromStdString(qz_GetResourceDirectory()) + "/Help/Welcome.qz";
    const QString copy = folder.filePath("Welcome.qz");
    if (!QFile::exists(copy))
        openDocument(folder.mkpath(".") && QFile::copy(source, copy) ? copy : source);
}

// Qt's own way to quit gives up when a window refuses to close, as the post window does.
void quitApplication()
{
    reviewEditedDocuments([] {
        discardRecoveryCopies();
        QApplication::exit();
    });
}
