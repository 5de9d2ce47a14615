/*
 * Runs a modal file dialog and reports its outcome to a language object in two steps. The chosen
 * paths are first stored for the language with OS access denied; then answer() enters the language
 * again, with access allowed, to send the selector. The order matters, since the receiver's method
 * expects to find the paths in place.
 */
#include "app/panels/language_dialog.h"

#include "app/documents/file_dialogs.h"
#include "lang/runtime/interpreter/entry.h"

#include <QFileDialog>
#include <memory>

namespace {

// In bytes of UTF-8. A longer path is refused even when the String has room for it.
constexpr size_t longestSavePath = 512;

// Nothing when the user cancels.
QStringList runFileDialog(QFileDialog::AcceptMode purpose, QFileDialog::FileMode files)
{
    // The dialog has no parent to delete it, so the unique_ptr does.
    const std::unique_ptr<QFileDialog> dialog(
        newFileDialog(nullptr, purpose == QFileDialog::AcceptOpen ? "Open" : "Save"));
    dialog->setAcceptMode(purpose);
    dialog->setFileMode(files);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

void storePaths(VMGlobals* g, const QStringList& paths)
{
    // The class can be absent from the compiled library, or have no class variable to take the
    // paths; then nothing is stored.
    const KroClass* owner = getsym("CocoaDialog")->classobj;
    const KroObject* names = owner ? owner->classVarNames.objectOrNull() : nullptr;
    if (!names || names->size == 0)
        return;
    KroObject* array = newKroArray(g->gc, paths.size(), 0, false);
    for (const QString& path : paths)
        g->gc->Store(array, array->slots()[array->size++], toSlot(g, path.toStdString()));
    // The class's variables begin at classVarIndex in one common table, so this is its first. The
    // check of names->size above ensures that there is one.
    g->gc->Store(g->classvars, g->classvars->slots()[owner->classVarIndex.asInt()], kroslot::object(array));
}

// Fills the String that the language already holds instead of making a new one. It is all or
// nothing: with a capacity of 64, a path of 65 bytes leaves the string untouched.
bool copyPath(const std::string& path, KroObject& string)
{
    if (string.isImmutable() || path.size() > std::min<size_t>(longestSavePath, string.capacity()))
        return false;
    std::ranges::copy(path, string.data<char>());
    string.size = int(path.size());
    return true;
}

} // namespace

void QZDialog::getPaths(bool allowsMultiple)
{
    const QStringList paths = runFileDialog(
        QFileDialog::AcceptOpen, allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (paths.isEmpty())
        answer("cancel");
    else
        returnPaths(paths);
}

void QZDialog::savePanel()
{
    const QStringList paths = runFileDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile);
    if (paths.isEmpty())
        answer("cancel");
    else
        returnPath(paths.first());
}

void QZDialog::returnPaths(const QStringList& paths)
{
    enterLanguageNow(OSAccess::Denied, [&](LanguageEntry& entry) {
        // The receiver can have been dropped while the dialog was open.
        if (mReceiver)
            storePaths(entry.globals(), paths);
    });
    answer("ok");
}

void QZDialog::returnPath(const QString& path)
{
    bool copied = false;
    enterLanguageNow(OSAccess::Denied, [&](LanguageEntry&) {
        copied = mResult && copyPath(path.toStdString(), *mResult.object());
    });
    answer(copied ? "ok" : "errir");
}

void QZDialog::answer(const char* selector)
{
    enterLanguageNow(OSAccess::Allowed, [&](LanguageEntry& entry) {
        if (mReceiver)
            entry.send(mReceiver.get(), selector);
    });
}
