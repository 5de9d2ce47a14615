/*
 * Opens the font, colour and print dialogs over a text view and does the work in handlers of their
 * signals. The view is the context object of each connection, so Qt drops the handler if the view
 * is destroyed first. A read-only view can be printed, but gets no font or colour dialog.
 */
#include "app/editor/text_dialogs.h"

#include "app/documents/file_dialogs.h"
#include "app/editor/commands.h"
#include "app/editor/text_view.h"
#include "app/help/help_files.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Printing to a file writes it, so it is refused where saving is.
void printTo(QZTextView& view, QPrinter& printer)
{
    // The name is empty when the job goes to a printer, and the result of the check is then
    // ignored.
    const QString file = printer.outputFileName();
    if (const FileResult writable = checkWritable(file); !file.isEmpty() && !writable)
        return showFileError(&view, FileAction::print, file, writable);
    view.print(&printer);
}

} // namespace

void askForFont(QZTextView& view)
{
    if (view.isReadOnly())
        return;
    auto* dialog = new QFontDialog(view.currentFont(), &view);
    // The range is read when the font is chosen, so it follows the selection at that moment.
    QObject::connect(dialog, &QFontDialog::fontSelected, &view,
                     [&view](const QFont& font) { setTextFont(view, view.selectedRangeOrAll(), font); });
    openSheet(dialog);
}

void askForTextColor(QZTextView& view)
{
    if (view.isReadOnly())
        return;
    auto* dialog = new QColorDialog(view.textColor(), &view);
    QObject::connect(dialog, &QColorDialog::colorSelected, &view,
                     [&view](const QColor& color) { setTextColor(view, view.selectedRangeOrAll(), color); });
    openSheet(dialog);
}

void askToPrint(QZTextView& view)
{
    // One printer, so that its settings last from one job to the next.
    static auto* printer = new QPrinter;
    auto* dialog = new QPrintDialog(printer, &view);
    // The printer is static, so the handler can use it without capturing it.
    QObject::connect(dialog, &QDialog::accepted, &view, [&view] { printTo(view, *printer); });
    openSheet(dialog);
}
