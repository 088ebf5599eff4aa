#pragma once

#include "models/workspace/ThreadSearch.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QPainter;

namespace quorell {

// The excerpt's height at a width, and the excerpt drawn in a box from its
// top, in the colours of the widget it is drawn on (prominent: on an accent
// fill). Shared by the widget and the painted rows that show excerpts.
int threadSearchExcerptHeight(const HighlightedText &text, const QFont &font, int width);
void paintThreadSearchExcerpt(QPainter &painter, const HighlightedText &text, const QFont &font, const QRect &box,
    bool prominent, const QWidget &colours);

// The excerpt of a thread search hit with the matched words bold: at most two
// lines, the second cut with an ellipsis when the text runs on. Tertiary
// text, or the fill's own ink on a prominent (accent) selection.
class ThreadSearchExcerpt final : public QWidget
{
    Q_OBJECT

public:
    explicit ThreadSearchExcerpt(HighlightedText text = {}, QWidget *parent = nullptr);

    const HighlightedText &text() const { return m_text; }
    void setText(HighlightedText text);
    // On the accent fill of a selected row in a key window.
    void setProminent(bool prominent);

    // The lines as drawn at the current width, each with its bold ranges.
    QList<HighlightedText> shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    HighlightedText m_text;
    bool m_prominent = false;
};

} // namespace quorell
