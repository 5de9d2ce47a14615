// Completing a word: from the user's word list, which has a word on each line, and then from the text.
#pragma once

#include <QCompleter>
#include <QStringListModel>
#include <optional>

class QKeyEvent;
class QZTextView;
struct TextRange;

// It belongs to its view.
class WordCompleter : public QCompleter {
public:
    explicit WordCompleter(QZTextView& view);

    void offerCompletions();

    // While the list shows, the keys that choose or dismiss are its own, and typing on closes it.
    bool claimsKey(const QKeyEvent& event);

private:
    TextRange partialWordRange() const;
    QStringList completionsFor(const QString& partialWord);
    bool loadCompletionDict();

    QZTextView& mView;
    QStringListModel mOffered;
    std::optional<QStringList> mCompletionDict;
};
