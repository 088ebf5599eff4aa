/*
 * Builds a clickable row out of child labels and views, and paints only the hover fill and the
 * focus ring itself. Content flows from setContent through apply to the children. The title and
 * detail take a further step, showTexts, which cuts them to the width their labels have at that
 * moment; the event filter repeats it whenever either label is resized. m_content keeps the whole
 * texts, so a wider row can show again what a narrower one cut. Colours are applied separately, at
 * construction and on palette changes.
 */
#include "ui/workspace/OverviewRow.h"

#include "ui/design/AccessibleDescription.h"
#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/shell/ThreadSearchExcerpt.h"
#include "ui/sidebar/ConversationActivityCaption.h"
#include "ui/sidebar/ConversationActivityGlyph.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

QLabel *overviewRowLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Shows as much of text as the label's line holds, ending in "…" when cut,
// with the whole text in the label's tooltip; true when cut. Before the
// label has a width it shows the whole text.
bool showElided(QLabel &label, const QString &text)
{
    // Cut by the label's own font. If "Plan the spring release" is wider than the label, it may
    // show as "Plan the spr…", and shown then differs from text, which is how the cut is detected
    // below.
    const QString shown =
        label.width() > 0 ? label.fontMetrics().elidedText(text, Qt::ElideRight, label.width()) : text;
    label.setText(shown);
    const bool cut = shown != text;
    label.setToolTip(cut ? text : QString());
    return cut;
}

} // namespace

OverviewRow::OverviewRow(const Clock &clock, OverviewRowContent content, QWidget *parent)
    : QAbstractButton(parent)
    , m_content(std::move(content))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(28);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);

    auto *glyphColumn = new QWidget(this);
    // The glyph and the triangle share this 12 by 12 space at the same place, and apply shows one
    // or the other. The space stays when neither draws anything, so titles line up from row to
    // row.
    glyphColumn->setFixedSize(12, 12);
    m_glyph = new ConversationActivityGlyph(clock, glyphColumn);
    m_glyph->setGeometry(0, 0, 12, 12);
    m_triangle = new QLabel(glyphColumn);
    m_triangle->setGeometry(0, 0, 12, 12);
    row->addWidget(glyphColumn, 0, Qt::AlignTop);
    // The glyph sits on the title's first line.
    row->setAlignment(glyphColumn, Qt::AlignTop);
    glyphColumn->setContentsMargins(0, 3, 0, 0);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(0);
    m_title = overviewRowLabel(appSubheadlineMedium(this), this);
    // Ignored keeps the text from having a say in the label's width. Otherwise a long title would
    // widen the row, and a title once cut would ask for only its cut width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_trailing = overviewRowLabel(appCaption(this), this);
    titleLine->addWidget(m_title, 1);
    titleLine->addSpacing(8);
    titleLine->addWidget(m_trailing, 0, Qt::AlignRight | Qt::AlignBaseline);
    texts->addLayout(titleLine);
    m_detail = overviewRowLabel(appCaption(this), this);
    m_detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_detail);
    m_caption = new ConversationActivityCaption(appCaption(this), this);
    texts->addWidget(m_caption);
    m_excerpt = new ThreadSearchExcerpt({}, this);
    texts->addWidget(m_excerpt);
    row->addLayout(texts, 1);

    // The labels get their width from the layout after the constructor has run, so the first cut
    // to fit happens on their first resize, in eventFilter.
    m_title->installEventFilter(this);
    m_detail->installEventFilter(this);

    // Clicks on the texts reach the row.
    for (QWidget *child :
        {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_trailing), static_cast<QWidget *>(m_detail),
            static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_excerpt), glyphColumn})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both need every child made above. apply comes last and fills them from the content the
    // constructor was given.
    applyColors();
    apply();
}

// Again when the colour scheme changes.
void OverviewRow::applyColors()
{
    inkWithStone(*m_title, StoneColor::text);
    inkWithStone(*m_trailing, StoneColor::textSecondary);
    inkWithStone(*m_detail, StoneColor::textTertiary);
    // The colour is part of the pixmap, so a palette change needs a new one.
    m_triangle->setPixmap(symbolIcon(u"exclamationmark.triangle", stoneColor(StoneColor::error, *this)).pixmap(12, 12));
}

void OverviewRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void OverviewRow::setContent(OverviewRowContent content)
{
    // Compared field by field: a field added to OverviewRowContent must be added here as well, or
    // a change in that field alone would be dropped and the row would keep showing the old value.
    if (content.title == m_content.title && content.trailing == m_content.trailing && content.detail == m_content.detail
        && content.glyph == m_content.glyph && content.showsTriangle == m_content.showsTriangle
        && content.detailActivity == m_content.detailActivity && content.excerpt == m_content.excerpt)
        return;
    m_content = std::move(content);
    apply();
}

void OverviewRow::apply()
{
    // The button's own text, always the whole title. paintEvent does not draw it; m_title shows
    // the title, possibly cut.
    setText(m_content.title);
    m_trailing->setText(m_content.trailing.value_or(QString()));
    m_trailing->setVisible(m_content.trailing.has_value());
    // Reads m_content, so it must follow the assignment in setContent. It also sets the detail
    // when there is none, as an empty text in a label that the next line hides.
    showTexts();
    m_detail->setVisible(m_content.detail.has_value());
    m_glyph->setVisible(!m_content.showsTriangle);
    m_glyph->setActivity(m_content.glyph);
    m_triangle->setVisible(m_content.showsTriangle);
    m_caption->setActivity(m_content.detailActivity);
    m_excerpt->setText(m_content.excerpt.value_or(HighlightedText{}));
    m_excerpt->setVisible(m_content.excerpt.has_value());
    setAccessibleName(m_content.title);
    // What the row shows beside its title, in the order a person reads it.
    setAccessibleDescription(accessibleDescriptionOf({m_content.trailing.value_or(QString()),
        m_content.detail.value_or(QString()), m_content.detailActivity ? m_content.detailActivity->label() : QString(),
        m_content.excerpt ? m_content.excerpt->text : QString()}));
}

void OverviewRow::showTexts()
{
    const bool titleCut = showElided(*m_title, m_content.title);
    showElided(*m_detail, m_content.detail.value_or(QString()));
    // The row is what the pointer rests on.
    setToolTip(titleCut ? m_content.title : QString());
}

bool OverviewRow::eventFilter(QObject *watched, QEvent *event)
{
    // Setting a text in here does not start a loop: the labels ignore their text's width, so a
    // shorter text leaves the width that cut it unchanged. The event is then passed on, and the
    // label still handles its own resize.
    if (event->type() == QEvent::Resize && (watched == m_title || watched == m_detail))
        showTexts();
    return QAbstractButton::eventFilter(watched, event);
}

void OverviewRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // isDown keeps the fill while the row is held down from the keyboard, with the pointer
    // elsewhere.
    if (m_hovered || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::hover, *this));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 6, *this);
}

void OverviewRow::enterEvent(QEnterEvent *event)
{
    // Kept as a flag for paintEvent, so each change of it has to ask for a repaint.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void OverviewRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quorell
