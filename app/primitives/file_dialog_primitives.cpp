// Asking the user for files, listing a folder, and finding a help page.
#include "app/help/help_files.h"
#include "app/panels/language_dialog.h"
#include "app/primitives/groups.h"
#include "gui/views/gui_primitive.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QDir>
#include <memory>

namespace {

// Returns before the dialog opens. The outcome reaches the receiver later, as a message.
int prGetPathsDialog(PrimitiveCall& call)
{
    // The argument is read now, because `call` does not outlive the primitive. The shared pointer
    // lets the closure be copied without copying the QZDialog, whose rooted slots hold the
    // receiver until the dialog is done.
    deferToMainThread([dialog = std::make_shared<QZDialog>(call.receiver(), nullptr),
                       allowsMultiple = call.arg(1).isTrue()] { dialog->getPaths(allowsMultiple); });
    return primOk;
}

int prSavePanel(PrimitiveCall& call)
{
    // The path is written into this very String later on, so its capacity, set by the caller,
    // limits how long a path can be.
    KroObject* result = call.arg(1).withFormat(obj_char);
    if (!result)
        return primWrongType;
    deferToMainThread(
        [dialog = std::make_shared<QZDialog>(call.receiver(), result)] { dialog->savePanel(); });
    return primOk;
}

// Links to folders are listed but not entered. False when the array is full too soon.
bool appendEntries(VMGlobals* g, KroObject& array, const QDir& folder, const QString& prefix)
{
    // System brings in broken links and special files, which Qt would otherwise leave out.
    constexpr auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : folder.entryInfoList(everything, QDir::Name)) {
        // The array is not grown: its capacity is the limit, and what was stored before it ran out
        // stays there.
        if (array.size >= array.capacity())
            return false;
        // Paths are relative to the folder first asked for. A subfolder "a" that holds "b" gives
        // "a", then "a/b", so a folder comes before its contents.
        const QString path = prefix + entry.fileName();
        const kroslot string = toSlot(g, path.toStdString());
        g->gc->Store(&array, array.slots()[array.size++], string);
        // Entering links could lead round in a circle without end.
        if (entry.isDir() && !entry.isSymLink() && !appendEntries(g, array, entry.filePath(), path + '/'))
            return false;
    }
    return true;
}

int prGetPathsInDirectory(PrimitiveCall& call)
{
    const auto folder = call.arg(1).asText();
    KroObject* array = call.arg(3).asKindOf(class_array);
    if (!folder || !array)
        return primWrongType;
    if (array->isImmutable())
        return primImmutable;
    // To Qt an empty path means the working directory.
    const bool lists = call.arg(2).isNil() && !folder->empty();
    // With a second argument other than nil, or with an empty path, the array goes back as it
    // came, and that counts as success.
    if (lists && !appendEntries(call.globals(), *array, toQt(*folder), {}))
        return primIndexOutOfRange;
    // The caller's own array, with the entries added after whatever it held before.
    return call.answer(array);
}

// Answers nil, not a failure, when no page is found for the topic.
int prHelpFileForString(PrimitiveCall& call)
{
    const auto topic = call.arg(1).asText();
    if (!topic)
        return primWrongType;
    const auto path = pathOfHelpFileFor(toQt(*topic));
    return path ? call.answer(path->toStdString()) : call.answerNil();
}

// Shows no panel.
int prGetStringFromUser(PrimitiveCall&)
{
    return primOk;
}

} // namespace

void initStringPromptPrimitives()
{
    definePrimitives({{"_GetStringFromUser", onMainThread<prGetStringFromUser>, 3}});
}

void initCocoaFilePrimitives()
{
    definePrimitives({
        {"_Cocoa_GetPathsDialog", onMainThread<prGetPathsDialog>, 2},
        {"_Cocoa_SavePanel", onMainThread<prSavePanel>, 2},
        {"_Cocoa_GetPathsInDirectory", onMainThread<prGetPathsInDirectory>, 4},
        {"_Cocoa_HelpFileForString_", onMainThread<prHelpFileForString>, 2},
    });
}
