// Where the classes of a help page stand in the class tree. The pages do not say it themselves: it is read
// from the library that runs when a page is shown, so it stays true as the library changes. Main thread
// only.
#pragma once

class MyDocument;

// Below the first line of the page, a line for each class that the page is of: the class, its superclasses
// with links to their pages, and its subclasses with links, where they have pages. The page stays unedited,
// and shows it once.
void showClassTree(MyDocument& page);
