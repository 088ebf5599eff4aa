#pragma once

#include <QtCore/QStringView>

namespace quorell {

// A selection of the chat text in UTF-16 code units, as the text cursor
// counts them.
struct ChatTextRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    friend bool operator==(const ChatTextRange &, const ChatTextRange &) = default;
};

// The range cut to the text: the location inside [0, n], the length no
// further than the end. A location past the end (an unknown one included)
// becomes an empty range at the end.
ChatTextRange clampRange(ChatTextRange range, QStringView text);

// Where the selection goes when the owner replaces the whole text: a
// selection stays, cut to the new text; a caret at the very end stays at the
// end; any other caret keeps its place as far as the new text reaches.
ChatTextRange carriedSelection(ChatTextRange selection, QStringView oldText, QStringView newText);

} // namespace quorell
