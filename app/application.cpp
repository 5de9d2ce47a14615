#include "app/application.h"

#include "app/controller.h"

void launchApplication(const QStringList& files)
{
    QZVirtualMachine::sharedInstance().start();
}
