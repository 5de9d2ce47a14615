// The outline of a search's results: under each document's name, a row for each match with its line.
#pragma once

#include "app/find/search.h"

#include <QPointer>
#include <QTreeWidget>

class MyDocument;

class MatchList : public QTreeWidget {
public:
    struct Place {
        QPointer<MyDocument> document;
        QString documentName;
        TextRange range;
    };

    MatchList();

    void addDocument(MyDocument& document, const std::vector<Match>& matches);

    // Null while a document's own row is selected, or none.
    const Place* selectedPlace() const;
};
