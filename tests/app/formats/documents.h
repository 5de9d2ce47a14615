/*
 * Gives each format test a document of its own and short ways to read a scratch file into it,
 * write it out again and inspect the result. Reading and saving share that document, so saving and
 * then opening checks a round trip through the file.
 */
#pragma once

#include "app/formats/document_file.h"
#include "app/formats/text_runs.h"
#include "tests/support/files.h"
#include "tests/support/qt_application.h"

#include <QTextDocument>
#include <gmock/gmock.h>

class FormatTest : public testing::Test {
protected:
    static QString path(std::string_view name) { return QString::fromStdString(test::scratchPath(name)); }
    static std::string contents(std::string_view name) { return test::readFile(test::scratchPath(name)); }
    static void put(std::string_view name, std::string_view bytes)
    {
        test::writeFile(test::scratchPath(name), bytes);
    }

    ReadResult open(std::string_view name) { return readDocument(text, path(name)); }
    FileResult save(std::string_view name, const char* type = "")
    {
        return writeDocument(text, path(name), type);
    }

    std::string characters() const { return charactersOf(text).toStdString(); }
    /* The format is that of the character before the end of the first match; a word that is not
       there gives a default format. */
    QTextCharFormat formatOf(const QString& word) const { return text.find(word).charFormat(); }

    /* Declared before the document, so that the application exists when the document is made. */
    QApplication& application = test::qtApplication();
    QTextDocument text;
};
