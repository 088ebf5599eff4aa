#include "ui/markdown/StyledTextView.h"

#include "ui/design/AccessibleLinks.h"
#include "ui/design/FontPixelSize.h"
#include "ui/markdown/PreparedInline.h"
#include "ui/markdown/StyledTextDocument.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <QtCore/QtMath>

namespace quorell {

QTextCharFormat fontFormat(const QFont &font)
{
    QTextCharFormat format;
    format.setFontFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    setFontPixelSize(format, fontPixelSize(font));
    format.setFontWeight(font.weight());
    return format;
}

bool isOpenableLink(const QUrl &url)
{
    return url.isValid() && hasAllowedLinkScheme(url.toString());
}

void openLink(const QUrl &url)
{
    if (isOpenableLink(url))
        QDesktopServices::openUrl(url);
}

StyledTextView::StyledTextView(QWidget *parent)
    : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse
        | Qt::LinksAccessibleByKeyboard);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    document()->setDocumentMargin(0);
    // Read-only: nothing is ever undone.
    document()->setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this, &openLink);
    // Found and followed as links, inside the text the reader reads.
    installAccessibleLinks(*viewport(), *this, QAccessible::Client,
        {.links =
                [this] {
                    return documentLinks(*document(),
                        QPointF(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
                },
            .focused =
                [this] {
                    const QTextCursor cursor = textCursor();
                    if (!hasFocus() || !cursor.hasSelection() || !cursor.charFormat().isAnchor())
                        return -1;
                    const QList<AccessibleLink> links = documentLinks(*document());
                    for (qsizetype index = 0; index < links.size(); ++index) {
                        if (links[index].href == cursor.charFormat().anchorHref())
                            return int(index);
                    }
                    return -1;
                },
            .follow = [this](const QString &href) { Q_EMIT anchorClicked(QUrl(href)); }});
    rebuildDocument();
}

StyledTextView::~StyledTextView() = default;

void StyledTextView::setStyledText(const AttributedText &text)
{
    m_text = text;
    rebuildDocument();
}

void StyledTextView::setWrapping(bool wraps)
{
    if (m_wraps == wraps)
        return;
    m_wraps = wraps;
    setLineWrapMode(wraps ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    setSizePolicy(wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed,
        wraps ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    updateGeometry();
}

void StyledTextView::rebuildDocument()
{
    setStyledDocument(*document(), m_text, *this);
    m_measure.reset();
    m_sizeByWidth.clear();
    updateGeometry();
}

QSizeF StyledTextView::documentSize(int width) const
{
    if (const auto known = m_sizeByWidth.constFind(width); known != m_sizeByWidth.cend())
        return *known;
    QSizeF size;
    const QTextDocument *own = document();
    if (width >= 0 && m_wraps && width == viewport()->width() && own->pageSize().width() == qreal(width)
        && own->defaultFont() == font()) {
        // The text as shown is laid out at this width already: a text that
        // grows in place is not laid out a second time to be measured.
        size = own->size();
    } else {
        // Every change of the font or width lays the whole text out again.
        if (!m_measure)
            m_measure.reset(own->clone());
        if (m_measure->defaultFont() != font())
            m_measure->setDefaultFont(font());
        if (m_measure->textWidth() != qreal(width))
            m_measure->setTextWidth(width);
        size = m_measure->size();
        if (width < 0)
            m_idealWidth = m_measure->idealWidth();
    }
    if (m_sizeByWidth.size() >= 8)
        m_sizeByWidth.clear();
    m_sizeByWidth.insert(width, size);
    return size;
}

bool StyledTextView::hasHeightForWidth() const
{
    return m_wraps;
}

int StyledTextView::heightForWidth(int width) const
{
    return qCeil(documentSize(m_wraps ? width : -1).height());
}

QSize StyledTextView::sizeHint() const
{
    const QSizeF ideal = documentSize(-1);
    const int width = qCeil(m_idealWidth);
    return {width, m_wraps ? heightForWidth(width) : qCeil(ideal.height())};
}

QSize StyledTextView::minimumSizeHint() const
{
    if (!m_wraps)
        return sizeHint();
    const int width = std::min(sizeHint().width(), 40);
    return {width, heightForWidth(std::max(1, this->width()))};
}

bool StyledTextView::event(QEvent *event)
{
    // Frameless and without scroll bars, the view has nothing of its own to
    // draw (its text is drawn on the viewport): a streamed answer repaints
    // every text in sight as it scrolls.
    if (event->type() == QEvent::Paint)
        return true;
    return QTextBrowser::event(event);
}

void StyledTextView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        rebuildDocument();
    } else if (event->type() == QEvent::FontChange) {
        m_sizeByWidth.clear();
        updateGeometry();
    }
}

void StyledTextView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    // The least height is that of the text at the width it has: a new width
    // makes it stale, and layouts keep what they asked for last.
    if (m_wraps && event->size().width() != event->oldSize().width())
        updateGeometry();
}

QMimeData *StyledTextView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(copiedSelection(textCursor()));
    return data;
}

void StyledTextView::contextMenuEvent(QContextMenuEvent *event)
{
    // The message around the text owns the menu.
    event->ignore();
}

void StyledTextView::wheelEvent(QWheelEvent *event)
{
    // The text never scrolls itself; the surrounding scroll area does.
    event->ignore();
}

} // namespace quorell
