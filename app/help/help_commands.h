// Opening help pages, and following and making the links between documents. What goes wrong is posted or
// shown. Main thread only.
#pragma once

#include <QString>

#include <functional>

class MyDocument;

// Opens the start page when the topic has no page of its own. The topic is read as a user selects a name:
// the spaces around it do not count, and a metaclass, Meta_Name, leads to the page of its class.
void showHelpFor(const QString& topic);

// A relative link counts from the folder of `documentPath`. Other schemes than ours and "file" go to the
// desktop.
void followLink(const QString& link, const QString& documentPath);

void warnOfInvalidLink(const QString& link);

// For a link whose target would not open: warns, and opens with `open` the help page of the topic that the
// target's file name names.
void openHelpInPlaceOf(const QString& path, const std::function<bool(const QString&)>& open);

// Links the selection to the help page that it names.
void createLink(MyDocument& document);

// Turns each underlined [Topic] into a link without the brackets.
void replaceOldStyleHelpLinksWithHyperLinks(MyDocument& document);
