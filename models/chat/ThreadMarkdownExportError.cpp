/*
 * Supplies the notice shown for each way that copying a thread can fail.
 */
#include "models/chat/ThreadMarkdownExportError.h"

namespace quorell {

QString ThreadMarkdownExportError::message() const
{
    switch (code()) {
    case Code::empty:
        return QStringLiteral(
            "There aren’t any sent messages or completed replies to copy. Your clipboard was left unchanged.");
    case Code::clipboardWriteFailed:
        return QStringLiteral("The thread was prepared, but the clipboard couldn’t be updated. Try again.");
    }
    // Reached just for a value outside the listed codes, which gives an empty text.
    return {};
}

} // namespace quorell
