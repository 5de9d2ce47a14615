// The dialogs about a document's file. They answer later, and go with their parent.
#pragma once

#include "app/formats/document_file.h"

#include <functional>

class QDialog;
class QFileDialog;
class QWidget;

// Shows the dialog over its parent, which it blocks, and deletes it when it closes.
void openSheet(QDialog* dialog);

// A sheet with a plain text and an OK button.
void showAlert(QWidget& parent, const QString& title, const QString& text);

// It starts in the folder of the last choice.
QFileDialog* newFileDialog(QWidget* parent, const QString& title);

void askWhatToOpen(QWidget* parent, const std::function<void(const QString& path)>& open);

// `name` is the document's path, or its title when it has none.
void askWhereToSave(QWidget& parent, const QString& name, const QString& type,
                    const std::function<void(const QString& path, const QString& type)>& save);

enum class FileAction { open, save, print };
void showFileError(QWidget* parent, FileAction action, const QString& path, const FileResult& result);
