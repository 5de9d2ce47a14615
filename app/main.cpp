// quzari: the editor, with the language, the views and the server inside it.

#include "app/application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    launchApplication(QApplication::arguments().mid(1));
    return QApplication::exec();
}
