/*
 * Builds one thread row out of child widgets: a glyph beside a column of title line, caption and
 * excerpt. setValues() hands each child its part of the values and fills in the accessible texts.
 * Selection and the window's activation meet in applyProminence(), which tells every child whether
 * it stands on the accent fill. The row itself paints only the fill and the focus ring, and the
 * children draw over them. The title line paints its two texts by hand so that they share a
 * baseline, which the row also reads to place the glyph.
 */
#include "ui/sidebar/ShellSidebarThreadRowView.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/shell/ThreadSearchExcerpt.h"
#include "ui/sidebar/ConversationActivityCaption.h"
#include "ui/sidebar/ConversationActivityGlyph.h"
#include "ui/sidebar/SidebarLabelRow.h"
#include "ui/sidebar/SidebarPlaceList.h"

#include <QtCore/QEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

constexpr int threadRowSideInset = 10;
constexpr int threadRowVerticalInset = 5;
constexpr int threadRowGlyphSpacing = 8;
constexpr int threadRowTitleDateGap = 8;

} // namespace

// --- Title line ----------------------------------------------------------------------

ShellSidebarThreadTitleLine::ShellSidebarThreadTitleLine(QWidget *parent)
    : QWidget(parent), m_titleFont(appSubheadlineMedium(this)), m_dateFont(appCaption(this))
{
    // The line takes whatever width the row offers, while its height stays that of the size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Unchanged texts return early and cost no layout. Otherwise both calls are needed: the size hint
// depends on the texts, and new texts of the same size would still have to be painted.
void ShellSidebarThreadTitleLine::setTexts(const QString &title, const QString &date)
{
    if (title == m_title && date == m_date)
        return;
    m_title = title;
    m_date = date;
    updateGeometry();
    update();
}

void ShellSidebarThreadTitleLine::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    update();
}

// The larger ascent of the two fonts, so neither text rises above the widget: ascents of 13 and 10
// give 13. paintEvent() draws both texts at this height, and the row's placeGlyph() lines the
// glyph up with it.
int ShellSidebarThreadTitleLine::baseline() const
{
    return std::max(QFontMetrics(m_titleFont).ascent(), QFontMetrics(m_dateFont).ascent());
}

// The width is that of the uncut title, the gap and the date.
QSize ShellSidebarThreadTitleLine::sizeHint() const
{
    const QFontMetrics title(m_titleFont);
    const QFontMetrics date(m_dateFont);
    const int descent = std::max(title.descent(), date.descent());
    return {title.horizontalAdvance(m_title) + threadRowTitleDateGap + date.horizontalAdvance(m_date),
        baseline() + descent};
}

// A width of 0 lets the layout squeeze the line below its hint, so a long title is cut and does
// not force the sidebar wider. The height is not given up.
QSize ShellSidebarThreadTitleLine::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

// The date is reserved first: at 220 wide, a date of 40 with its gap of 8 leaves 172 for the
// title. When the date alone needs more than the width, the room is 0 and not negative.
QString ShellSidebarThreadTitleLine::shownTitle() const
{
    const int dateWidth = m_date.isEmpty() ? 0 : QFontMetrics(m_dateFont).horizontalAdvance(m_date) + threadRowTitleDateGap;
    return QFontMetrics(m_titleFont).elidedText(m_title, Qt::ElideRight, std::max(0, width() - dateWidth));
}

void ShellSidebarThreadTitleLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int y = baseline();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // On the accent fill both texts take the fill's ink; the date a little fainter.
    const QColor titleInk = m_prominent ? keySelectionInk(*this) : stoneColor(StoneColor::text, *this);
    QColor dateInk = m_prominent ? keySelectionInk(*this) : stoneColor(StoneColor::textSecondary, *this);
    if (m_prominent)
        dateInk.setAlphaF(0.75f);

    // The date is drawn whole at the trailing edge, left in right-to-left and right otherwise;
    // only the title gives way.
    const int dateWidth = QFontMetrics(m_dateFont).horizontalAdvance(m_date);
    painter.setFont(m_dateFont);
    painter.setPen(dateInk);
    painter.drawText(rightToLeft ? 0 : width() - dateWidth, y, m_date);

    const QString title = shownTitle();
    // Measured after the cut, since right-to-left sets the shown title against the right edge: a
    // title of 100 in a width of 220 starts at 120.
    const int titleWidth = QFontMetrics(m_titleFont).horizontalAdvance(title);
    painter.setFont(m_titleFont);
    painter.setPen(titleInk);
    painter.drawText(rightToLeft ? width() - titleWidth : 0, y, title);
}

// --- Row -------------------------------------------------------------------------------

ShellSidebarThreadRowView::ShellSidebarThreadRowView(const Clock &clock, QWidget *parent)
    : SidebarButton(parent)
    , m_glyph(new ConversationActivityGlyph(clock, this))
    , m_titleLine(new ShellSidebarThreadTitleLine(this))
    , m_caption(new ConversationActivityCaption(appCaption(this), this))
    , m_excerpt(new ThreadSearchExcerpt({}, this))
    , m_glyphSpacer(new QWidget(this))
{
    setObjectName(QStringLiteral("ShellSidebarThreadRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A layout skips hidden widgets, so a row without an excerpt has neither its height nor the
    // spacing before it.
    m_excerpt->hide();

    // The glyph's foot stands on the title's baseline.
    auto *glyphColumn = new QVBoxLayout;
    glyphColumn->setContentsMargins(0, 0, 0, 0);
    glyphColumn->setSpacing(0);
    glyphColumn->addWidget(m_glyphSpacer);
    glyphColumn->addWidget(m_glyph);
    // Takes up the spare height below the glyph, so the glyph stays by the title when a caption or
    // excerpt makes the row taller.
    glyphColumn->addStretch(1);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_titleLine);
    texts->addWidget(m_caption);
    texts->addWidget(m_excerpt);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(threadRowSideInset, threadRowVerticalInset, threadRowSideInset, threadRowVerticalInset);
    row->setSpacing(threadRowGlyphSpacing);
    row->addLayout(glyphColumn);
    // The stretch gives all spare width to the texts; the glyph's column keeps its own.
    row->addLayout(texts, 1);
    placeGlyph();
}

// The spacer pushes the glyph down until its last pixel row is on the baseline: a baseline of 20
// and a side of 16 make it 20 - 16 + 1 = 5 high. A glyph taller than the ascent gets a spacer of 0
// and starts at the top.
void ShellSidebarThreadRowView::placeGlyph()
{
    m_glyphSpacer->setFixedSize(ConversationActivityGlyph::side,
        std::max(0, m_titleLine->baseline() - ConversationActivityGlyph::side + 1));
}

// Replaces all values at once and leaves the selection alone. Glyph and caption both receive the
// activity even when there is none, so that a row used again drops its former one.
void ShellSidebarThreadRowView::setValues(Values values)
{
    m_values = std::move(values);
    m_glyph->setActivity(m_values.activity);
    m_caption->setActivity(m_values.activity);
    m_titleLine->setTexts(m_values.title, m_values.date);
    if (m_values.excerpt) {
        m_excerpt->setText(*m_values.excerpt);
        m_excerpt->show();
    } else {
        // The old text stays in the hidden widget; it is replaced before the excerpt is shown
        // again.
        m_excerpt->hide();
    }
    setAccessibleName(m_values.title);
    // The title is the accessible name, so the description carries the rest: the date, then a
    // comma and the excerpt's text. The activity's label goes in the value, which is emptied when
    // there is no activity.
    QString description = m_values.date;
    if (m_values.excerpt)
        description += QStringLiteral(", ") + m_values.excerpt->text;
    setAccessibleDescription(description);
    setAccessibleValue(m_values.activity ? m_values.activity->label() : QString());
}

void ShellSidebarThreadRowView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(selected);
    applyProminence();
    update();
}

bool ShellSidebarThreadRowView::isProminent() const
{
    return m_selected && isActiveWindow();
}

// Has to run whenever either half of isProminent() may have changed, as the children keep the last
// answer they were given. The row repaints too, because its fill depends on the window's
// activation even while the selection stays the same.
void ShellSidebarThreadRowView::applyProminence()
{
    const bool prominent = isProminent();
    m_glyph->setProminent(prominent);
    m_caption->setProminent(prominent);
    m_titleLine->setProminent(prominent);
    m_excerpt->setProminent(prominent);
    update();
}

// Keeps a row with little text as tall as the sidebar's place rows; a caption or an excerpt can
// take it beyond that.
QSize ShellSidebarThreadRowView::minimumSizeHint() const
{
    const QSize laidOut = SidebarButton::minimumSizeHint();
    return {laidOut.width(), std::max(laidOut.height(), SidebarPlaceList::rowHeight(this))};
}

// A parent paints before its children, so the fill ends up behind the glyph and texts without any
// ordering here.
void ShellSidebarThreadRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        const QColor fill = isActiveWindow() ? stoneColor(StoneColor::accent, *this)
                                             : unemphasizedSelectionColor().resolved(colorSchemeOf(palette()));
        painter.fillPath(roundedShape(QRectF(rect()), SidebarLabelRow::selectionRadius), fill);
    }
    paintFocusRing(painter, SidebarLabelRow::selectionRadius);
}

bool ShellSidebarThreadRowView::event(QEvent *event)
{
    // Children of a window hear of its activation through these, not ActivationChange.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        applyProminence();
    // The event is passed on in every case, as the row only listens in and the base class still
    // has to handle it.
    return SidebarButton::event(event);
}

// Catches up on an activation missed while hidden, before the row is painted; otherwise the
// children could show ink for the wrong fill.
void ShellSidebarThreadRowView::showEvent(QShowEvent *event)
{
    // A hidden row hears nothing of the window's activation.
    applyProminence();
    SidebarButton::showEvent(event);
}

void ShellSidebarThreadRowView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        applyProminence();
    else if (event->type() == QEvent::FontChange)
        placeGlyph();
    SidebarButton::changeEvent(event);
}

void ShellSidebarThreadRowView::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu asked for by key has no useful pointer position, so it opens at the row's middle: a
    // row of 240 by 36 gives the local point 119, 17, mapped to the screen.
    Q_EMIT menuRequested(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                    : mapToGlobal(rect().center()));
    // Accepting keeps the event from going on to the parent widget, which might open a menu of its
    // own.
    event->accept();
}

} // namespace quorell
