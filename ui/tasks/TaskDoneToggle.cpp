/*
 * Paints a chevron and a count text by hand on a plain button, with roomier insets for the list
 * and tighter ones for the board. The owner pushes the count and the shown flag in through
 * setState, which refreshes text, accessible strings and size together. A click does not turn the
 * chevron; that waits for the next setState. sizeHint and paintEvent add up the same insets
 * separately, so a change to one has to be made in both.
 */
#include "ui/tasks/TaskDoneToggle.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "viewmodels/tasks/TaskListSections.h"

#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr int doneToggleChevronColumn = 30;
constexpr int doneToggleChevronSide = 12;

} // namespace

TaskDoneToggle::TaskDoneToggle(Place place, QWidget *parent)
    : QAbstractButton(parent)
    , m_place(place)
{
    setObjectName(QStringLiteral("tasks-done-toggle"));
    setFont(place == Place::list ? appTitle2Semibold(this) : appHeadline(this));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setWhatsThis(tasklist::doneToggleHint());
    // Gives the button its text and accessible strings before the owner's first call.
    setState(0, false);
}

void TaskDoneToggle::setState(qsizetype count, bool showsDone)
{
    m_showsDone = showsDone;
    setText(tasklist::doneToggleText(count));
    // On the board the name is the visible text, so setText has to come first.
    setAccessibleName(m_place == Place::list ? tasklist::doneToggleAccessibleName(count) : text());
    setAccessibleDescription(tasklist::doneToggleValue(showsDone));
    updateGeometry();
    update();
}

QSize TaskDoneToggle::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The board's 24 is the 12 wide chevron, a gap of 4 and the 8 that paintEvent leaves free at
    // the left.
    const int lead = m_place == Place::list ? doneToggleChevronColumn : doneToggleChevronSide + 4 + 8;
    const int vertical = m_place == Place::list ? 16 + 4 : 8;
    return {lead + metrics.horizontalAdvance(text()) + 8, metrics.height() + vertical};
}

void TaskDoneToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool list = m_place == Place::list;
    const QRect area = rect().adjusted(list ? 0 : 8, list ? 16 : 4, 0, list ? -4 : -4);
    const QRectF chevron(area.left(), area.center().y() - doneToggleChevronSide / 2.0, doneToggleChevronSide,
        doneToggleChevronSide);
    const QColor chevronInk = stoneColor(list ? StoneColor::textTertiary : StoneColor::text, *this);
    paintIconSharp(painter, chevron, symbolIcon(m_showsDone ? u"chevron.down" : u"chevron.right", chevronInk));
    painter.setFont(font());
    painter.setPen(stoneColor(StoneColor::text, *this));
    const int textLeft = area.left() + (list ? doneToggleChevronColumn : doneToggleChevronSide + 4);
    painter.drawText(QRect(textLeft, area.top(), area.right() - textLeft, area.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text());
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 3, *this);
}

} // namespace quorell
