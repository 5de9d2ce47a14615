// The window that searches one or all documents, for a text or a regular expression. It lists the matches,
// shows the chosen one in its document, and replaces them all after asking.
#pragma once

#include "app/find/search.h"
#include "app/panels/panel.h"

class DocumentPreview;
class MatchList;
class MyDocument;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QRadioButton;

class RUDAdvancedFindController : public Panel {
public:
    static RUDAdvancedFindController& sharedInstance();

    void showAdvancedFindWindow();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct DocumentMatches {
        MyDocument* document;
        std::vector<Match> matches;
    };
    struct Results {
        std::vector<DocumentMatches> documents; // only those with matches
        int count = 0;
    };

    RUDAdvancedFindController();
    QLayout* makeFields();
    QLayout* makeOptions();

    void findAction();
    void replaceAction();
    void searchScopeChanged();
    void outlineViewSelectionDidChange();

    Search searchOfFields() const;
    // Nothing for an invalid expression, which the user is told of.
    std::optional<Results> searchScope(const Search& search);
    void confirmReplacing(int count, const Search& search);
    void performReplaces(const Search& search);

    QComboBox* findSearchField;
    QComboBox* replaceSearchField;
    QRadioButton* currentDocumentScope;
    QRadioButton* allDocumentsScope;
    QCheckBox* setUseRegularExpressionsButton;
    QCheckBox* setSearchInSelectionButton;
    QCheckBox* setIgnoreCaseButton;
    MatchList* findResultsOutlineView;
    DocumentPreview* mPreview;
    QLabel* findResultTextField;
};
