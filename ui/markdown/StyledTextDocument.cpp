#include "ui/markdown/StyledTextDocument.h"

#include "ui/design/StonePalette.h"
#include "ui/markdown/InlineAttributedText.h"
#include "ui/markdown/InlineAttributedTextColors.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtGui/QTextLayout>
#include <QtWidgets/QWidget>

namespace quorell {

void setStyledDocument(QTextDocument &document, const AttributedText &text, const QWidget &context)
{
    document.clear();
    document.setDocumentMargin(0);
    // Read-only: nothing is ever undone.
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    // One edit: the document is laid out once when it ends, not after the
    // text and after every format.
    cursor.beginEditBlock();
    cursor.insertText(text.text);
    const qsizetype length = text.text.size();
    const auto merge = [&](qsizetype start, qsizetype count, const QTextCharFormat &format) {
        cursor.setPosition(int(start));
        cursor.setPosition(int(start + count), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    };
    const QTextCharFormat linkTint = [&] {
        QTextCharFormat format;
        format.setForeground(stoneColor(StoneColor::accent, context));
        return format;
    }();
    for (const QTextLayout::FormatRange &range : withStoneColors(text.formats, colorSchemeOf(context.palette()))) {
        // Ranges from elsewhere may not fit the text: skip those.
        if (range.start < 0 || range.length <= 0 || range.start > length - range.length)
            continue;
        merge(range.start, range.length, range.format);
    }
    // The tint colours every link, over any colour the text gave it.
    for (const QTextLayout::FormatRange &range : text.formats)
        if (range.format.isAnchor() && range.start >= 0 && range.length > 0 && range.start <= length - range.length)
            merge(range.start, range.length, linkTint);
    // A streamed answer paints every text in sight again each time it grows
    // a line: lines that keep their shaped glyphs are only drawn, not shaped
    // anew on every paint.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    cursor.endEditBlock();
}

QString copiedSelection(const QTextCursor &cursor)
{
    return cursor.selection().toPlainText().remove(QChar(0x200B));
}

} // namespace quorell
