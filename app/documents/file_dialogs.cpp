/*
 * Shows file dialogs and messages as sheets that are made on the heap, opened without waiting and
 * deleted when they close. An answer therefore arrives through a callback, after the function that
 * asked has returned. One table ties the filter in the dialog to an extension and a document type,
 * and serves both to choose what is offered and to tell the caller which type to save. The open
 * and save dialogs share the last folder that was accepted.
 */
#include "app/documents/file_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>

namespace {

struct SaveFormat {
    const char* filter;
    const char* extension;
    // Empty means rich text, as it does for a document that was not read as plain text.
    const char* type;
};

constexpr SaveFormat saveFormats[] = {
    {"Code (*.qz *.qzd)", "qz", plainTextType},
    {"Plain text (*)", "", plainTextType},
    {"Rich text (*.rtf)", "rtf", ""},
    {"Rich text with pictures (*.rtfd)", "rtfd", ""},
    {"QZ Help (HTML) (*.html *.htm)", "html", htmlType},
};
// These pick rows by position, so they must be changed when a row is added before them or moved.
constexpr const SaveFormat &codeFormat = saveFormats[0], &plainFormat = saveFormats[1],
                           &richFormat = saveFormats[2], &htmlFormat = saveFormats[4];

// The format that the path's extension names, or else `otherwise`.
const SaveFormat& formatOfPath(const QString& path, const SaveFormat& otherwise)
{
    // A row holds a single extension, so HTML, which has more than one, is tested apart.
    if (hasHtmlExtension(path))
        return htmlFormat;
    for (const SaveFormat& format : saveFormats) {
        // The plain text row has no extension and is skipped. Otherwise a path such as "notes"
        // would match it, and `otherwise` would never apply to a name without a suffix.
        if (*format.extension && QFileInfo(path).suffix() == format.extension)
            return format;
    }
    return otherwise;
}

const SaveFormat& formatOfFilter(const QString& filter)
{
    for (const SaveFormat& format : saveFormats) {
        if (filter == format.filter)
            return format;
    }
    return codeFormat;
}

} // namespace

// The working directory is the program's own folder, which is no place for the user's files.
QFileDialog* newFileDialog(QWidget* parent, const QString& title)
{
    static QString lastFolder = QDir::homePath();
    auto* dialog = new QFileDialog(parent, title, lastFolder);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The folder is noted only on acceptance, so a cancelled dialog does not move the next one.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [dialog] { lastFolder = dialog->directory().path(); });
    return dialog;
}

void openSheet(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    if (const QWidget* parent = dialog->parentWidget()) {
        const QRect below = parent->window()->geometry();
        // Centres the sheet at the top of the window but keeps its left edge on the screen. For a
        // window 400 wide at 0 the centre is 199, so a dialog 800 wide would begin at -201; on a
        // screen that begins at 0 it begins there.
        dialog->move(std::max(below.center().x() - dialog->width() / 2, parent->screen()->geometry().left()),
                     below.top());
    }
}

void showAlert(QWidget& parent, const QString& title, const QString& text)
{
    auto* alert = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, &parent);
    // File names and other text may contain characters that Qt would otherwise take for markup.
    alert->setTextFormat(Qt::PlainText);
    openSheet(alert);
}

void askWhatToOpen(QWidget* parent, const std::function<void(const QString&)>& open)
{
    QFileDialog* dialog = newFileDialog(parent, "Open");
    dialog->setFileMode(QFileDialog::ExistingFiles);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, open] {
        for (const QString& path : dialog->selectedFiles())
            open(path);
    });
    openSheet(dialog);
}

void askWhereToSave(QWidget& parent, const QString& name, const QString& type,
                    const std::function<void(const QString&, const QString&)>& save)
{
    QFileDialog* dialog = newFileDialog(&parent, "Save As");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const SaveFormat& format : saveFormats)
        filters += format.filter;
    dialog->setNameFilters(filters);

    // A document without a file passes its title, which is no absolute path. "Untitled 2" is thus
    // offered as code and becomes "Untitled 2.qz", while "/home/notes" read as plain text keeps
    // its bare name.
    const bool hasFile = QDir::isAbsolutePath(name);
    const SaveFormat& asRead = type == plainTextType ? plainFormat : richFormat;
    const SaveFormat& offered = formatOfPath(name, hasFile ? asRead : codeFormat);
    dialog->selectNameFilter(offered.filter);
    dialog->setDefaultSuffix(offered.extension);
    dialog->selectFile(name);

    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        // The suffix must follow the filter, or a name typed without one would get that of the
        // format offered first.
        dialog->setDefaultSuffix(formatOfFilter(filter).extension);
    });
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, save] {
        const QString path = documentPathOf(dialog->selectedFiles().value(0));
        // The extension decides before the filter does: "notes.rtf" typed under the code filter is
        // saved as rich text. The filter counts only when the table does not know the extension.
        save(path, formatOfPath(path, formatOfFilter(dialog->selectedNameFilter())).type);
    });
    openSheet(dialog);
}

void showFileError(QWidget* parent, FileAction action, const QString& path, const FileResult& result)
{
    // Indexed by FileAction, so the order must match that of its values.
    constexpr const char* done[] = {"opened", "saved", "printed"};
    const QString text = QString("\"%1\" could not be %2.\n\n%3")
                             .arg(QFileInfo(path).fileName(), done[int(action)], result.error);
    // One call fills all three places in a single pass, so a "%2" within a file name stays as it
    // is.
    auto* message = new QMessageBox(QMessageBox::Critical, "File Error", text, QMessageBox::Ok, parent);
    message->setTextFormat(Qt::PlainText);
    openSheet(message);
}
