// A further view on the text of an open document, in which it can also be edited. It goes when the
// document closes.
#pragma once

#include "app/editor/text_range.h"

#include <QStackedWidget>

class MyDocument;
class QZTextView;

class DocumentPreview : public QStackedWidget {
public:
    void showRange(MyDocument& document, TextRange range);
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MyDocument* mCurrentDocument = nullptr;
    QZTextView* mTextView = nullptr;
};
