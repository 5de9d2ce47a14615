// Finds the help file for a topic: a class, a method or an operator. The first file with the topic's name
// wins, in a walk that goes depth first and in the order of the names.
#pragma once

#include "app/formats/document_file.h"

#include <QString>
#include <optional>

// Without a folder: our own pages, then those of the working directory, then those of the extensions.
// The empty name stands for the start page.
std::optional<QString> helpFileWithName(const QString& name, const QString& folder = {});

inline std::optional<QString> pathOfHelpFileFor(const QString& topic)
{
    return helpFileWithName(topic);
}

// Whether the path lies in a folder of the pages that come with the program. Links are followed.
bool isInstalledHelpPath(const QString& path);

// Whether a command of the editor may write the file: nowhere among the pages that come with the program.
FileResult checkWritable(const QString& path);

// What follows "QZ://", without its extensions. Nothing for any other link.
std::optional<QString> topicOfHelpLink(const QString& link);

// "Name" for a/b/Name.help.rtf.
QString topicOfPath(const QString& path);
