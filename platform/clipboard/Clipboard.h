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
};

} // namespace quorell
