/*
 * Sizes a plain text editor to its content by counting wrapped lines and fixing its own height.
 * Text, width and font each change that count or the line height, so each leads back to
 * fitToLines. Return is intercepted before the base class sees it, and only when submitting is
 * switched on.
 */
#include "ui/design/GrowingTextEdit.h"

#include "ui/design/ColorSchemeFollower.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

namespace quorell {

GrowingTextEdit::GrowingTextEdit(int maximumLines, StoneColor textInk, StoneColor placeholderInk, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maximumLines(std::max(1, maximumLines))
{
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // fitToLines adds no document margin, so it must stay zero for the height to match.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    followColorScheme(*this, [this, textInk, placeholderInk](ColorScheme scheme) {
        // Starts from the current palette, so roles other than these three keep their colours.
        QPalette colors = palette();
        colors.setColor(QPalette::Base, Qt::transparent);
        colors.setColor(QPalette::Text, stoneColor(textInk, scheme));
        colors.setColor(QPalette::PlaceholderText, stoneColor(placeholderInk, scheme));
        setPalette(colors);
    });
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextEdit::fitToLines);
    fitToLines();
}

void GrowingTextEdit::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && m_submitsOnReturn) {
        event->accept();
        // A plain new line, not the soft line break Shift+Return makes.
        if (event->modifiers() & Qt::ShiftModifier)
            insertPlainText(QStringLiteral("\n"));
        else
            Q_EMIT submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, as a new width wraps the text anew and the lines are counted
    // after.
    QPlainTextEdit::resizeEvent(event);
    fitToLines();
}

void GrowingTextEdit::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToLines();
}

// As tall as its wrapped lines, between one and the maximum; a scroll bar
// only for lines beyond the maximum.
void GrowingTextEdit::fitToLines()
{
    int lines = 0;
    // Starts from the font's spacing and rises to the tallest first line of a block, since a
    // fallback font can make lines taller than the metrics say.
    qreal lineHeight = fontMetrics().lineSpacing();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const int count = layout ? layout->lineCount() : 0;
        if (count > 0)
            lineHeight = std::max(lineHeight, layout->lineAt(0).height());
        // A block not laid out yet has no lines but still counts as one.
        lines += std::max(1, count);
    }
    setVerticalScrollBarPolicy(lines > m_maximumLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const QMargins margins = contentsMargins();
    // Rounded up so the last line is not cut: three lines of 17.5 make 52.5, thus 53 before
    // margins.
    const int height =
        int(std::ceil(std::clamp(lines, 1, m_maximumLines) * lineHeight)) + margins.top() + margins.bottom();
    // Setting a height resizes the widget, which calls this again through resizeEvent; an
    // unchanged one ends that round.
    if (height != minimumHeight() || height != maximumHeight())
        setFixedHeight(height);
}

} // namespace quorell
