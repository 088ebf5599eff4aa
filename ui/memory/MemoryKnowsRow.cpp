/*
 * Presents the instruction text as one large button, built from labels in a layout with a chevron
 * and a focus ring painted on top. The full subtitle is kept apart from what the label shows,
 * because the visible lines depend on the label's width and are cut anew on each resize. Size
 * queries are answered from the layout, so the row's height follows the number of lines shown.
 */
#include "ui/memory/MemoryKnowsRow.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/memory/MemoryRowParts.h"
#include "ui/text/ElidedLines.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int memoryKnowsChevronSide = 12;

} // namespace

MemoryKnowsRow::MemoryKnowsRow(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("memory-knows-row"));
    setAccessibleName(QStringLiteral("Every agent here knows…"));
    setAccessibleDescription(QStringLiteral("Edits it here"));
    setCursor(Qt::PointingHandCursor);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(8, 12, 8, 12);
    line->setSpacing(12);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    QFont titleFont = appBody(this);
    titleFont.setWeight(QFont::DemiBold);
    column->addWidget(memoryLabel(QStringLiteral("Every agent here knows…"), titleFont, StoneColor::text, this));
    m_subtitle = memoryLabel({}, appBody(this), StoneColor::textTertiary, this);
    // Broken into its lines here, so that it never wraps to a third.
    m_subtitle->setWordWrap(false);
    // Ignoring the label's width hint lets the layout alone set its width. Otherwise a long line
    // would widen the row, and that width is what the text is cut to.
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle->installEventFilter(this);
    column->addWidget(m_subtitle);
    line->addLayout(column, 1);
    // Keeps room free at the right edge for the chevron, which is painted and so unknown to the
    // layout.
    line->addSpacing(memoryKnowsChevronSide);
    setMinimumHeight(28);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void MemoryKnowsRow::setSubtitle(const QString &text)
{
    m_subtitleText = text;
    showSubtitle();
    // One line or two gives a different height, so the parent layout has to ask again.
    updateGeometry();
}

// Two lines at most, the second cut with "…": the editor shows the whole text.
void MemoryKnowsRow::showSubtitle()
{
    // With no width there is nothing to break lines against, so the text goes in as a single line,
    // its line breaks and runs of spaces collapsed.
    const int width = m_subtitle->width();
    m_subtitle->setText(width > 0 ? elidedLines(m_subtitleText, m_subtitle->font(), width, 2).join(u'\n')
                                  : m_subtitleText.simplified());
}

bool MemoryKnowsRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_subtitle && event->type() == QEvent::Resize)
        showSubtitle();
    return QAbstractButton::eventFilter(watched, event);
}

QSize MemoryKnowsRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize MemoryKnowsRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

bool MemoryKnowsRow::hasHeightForWidth() const
{
    return layout()->hasHeightForWidth();
}

int MemoryKnowsRow::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void MemoryKnowsRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor ink = stoneColor(StoneColor::textSecondary, *this);
    if (!isEnabled())
        ink.setAlphaF(0.5);
    const QIcon chevron = symbolIcon(u"chevron.right", ink);
    // The 8 and 12 repeat the layout's right and top margins and must change with them. In a row
    // 300 pixels wide the chevron starts at x = 300 - 8 - 12 = 280 and y = 16.
    const QRect area(width() - 8 - memoryKnowsChevronSide, 12 + 4, memoryKnowsChevronSide, memoryKnowsChevronSide);
    chevron.paint(&painter, area);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 6, *this);
}

} // namespace quorell
