/*
 * Counts the lines a link needs by laying it out off screen, and searches for the longest cut that
 * stays within the limit. A new link and a resize both end in fit(), which starts from the full
 * link in m_link, so widening the view brings back characters dropped earlier.
 */
#include "ui/assets/share/AssetShareLinkText.h"

#include "ui/assets/AssetMonospacedFont.h"
#include <QtCore/QtMath>

#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

namespace quorell {

namespace {

// The wrap mode must match the editor's own, or the count would differ from the lines shown.
int shareLinkLineCount(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// The odd character goes to the start: kept = 7 gives 4 characters, "…" and 3 more.
QString shareLinkMiddleElided(const QString &link, qsizetype kept)
{
    const qsizetype head = (kept + 1) / 2;
    return link.left(head) + u'\u2026' + link.right(kept - head);
}

} // namespace

AssetShareLinkText::AssetShareLinkText(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setFont(assetMonospacedFootnote());
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row's surface shows through: the editor would paint its own base.
    viewport()->setAutoFillBackground(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    document()->setDocumentMargin(0);
    setAccessibleName(QStringLiteral("Share link"));
    const QFontMetricsF metrics(font());
    // Rounded up so the last line isn't clipped: a spacing of 15.2 gives 60.8, then 61, then 63.
    setFixedHeight(qCeil(metrics.lineSpacing() * maximumLines) + 2);
}

void AssetShareLinkText::setLink(const QString &link)
{
    m_link = link;
    fit();
}

QString AssetShareLinkText::fittedText(const QString &link, const QFont &font, qreal width)
{
    if (width <= 0 || shareLinkLineCount(link, font, width) <= maximumLines)
        return link;
    qsizetype fits = 0;
    qsizetype tooMany = link.size();
    // Binary search: fits is the largest count taken to fit, tooMany the smallest known not to.
    // With 10 characters it tries 5; if that fits, 7 is next. It ends when the two are neighbours.
    while (tooMany - fits > 1) {
        const qsizetype kept = (fits + tooMany) / 2;
        if (shareLinkLineCount(shareLinkMiddleElided(link, kept), font, width) <= maximumLines)
            fits = kept;
        else
            tooMany = kept;
    }
    return shareLinkMiddleElided(link, fits);
}

void AssetShareLinkText::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fit();
}

void AssetShareLinkText::fit()
{
    const QString shown = fittedText(m_link, font(), viewport()->width());
    // Setting equal text again would drop the user's selection.
    if (shown != toPlainText())
        setPlainText(shown);
}

} // namespace quorell
