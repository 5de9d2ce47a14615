// An open or a save panel, run for a language object, which then gets "ok", "cancel" or "errir". The panel
// is modal, so it must be started from the deferred queue. A recompilation drops the answer.
#pragma once

#include "lang/runtime/memory/rooted.h"

#include <QStringList>

class QZDialog {
public:
    // Under the language lock. `result` is the String that takes the path of a save panel.
    QZDialog(kroslot receiver, KroObject* result) : mReceiver(receiver), mResult(result) {}

    // Leaves the paths in the first class variable of CocoaDialog.
    void getPaths(bool allowsMultiple);
    void savePanel();

private:
    void returnPaths(const QStringList& paths);
    void returnPath(const QString& path);
    void answer(const char* selector);

    Rooted mReceiver, mResult;
};
