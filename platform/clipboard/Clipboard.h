#pragma once

#include <QtCore/QString>

namespace quorell {

// The system clipboard's text. Main thread only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // Replaces the clipboard's content with the text. Concealed text (keys,
    // tokens) is marked so that clipboard managers don't keep it in their
    // history. False when the clipboard did not take the text.
    virtual bool setText(const QString &text, bool concealed) = 0;
    virtual QString text() const = 0;
    virtual void clear() = 0;
    // Counts the changes of the clipboard's content, ours and other
    // programs': equal readings mean nothing was copied in between.
    virtual qint64 changeCount() const = 0;
};

} // namespace quorell
