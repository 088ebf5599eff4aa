/*
 * Words the date of a thread's day break and draws it between two rules. The label is not stored:
 * size hint, painting and the screen reader's text each ask label(), which reads the clock anew.
 * The clock is held by reference and has to outlive the widget.
 */
#include "ui/thread/DateSeparator.h"

#include "base/time/Clock.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/thread/DrawnTextAccessible.h"
#include "viewmodels/workspace/LastHerePhrase.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kSeparatorSidePadding = 24;
constexpr int kSeparatorSpacing = 12;
constexpr int kSeparatorLabelPadding = 8;
// Everything of the row but the label's text and the two rules.
constexpr int kSeparatorFixedWidth = 2 * kSeparatorSidePadding + 2 * kSeparatorSpacing + 2 * kSeparatorLabelPadding;

// Qt asks this factory about other classes too, and null leaves those to other factories. The
// class name test has to come first, since the static_cast relies on it.
QAccessibleInterface *dateSeparatorAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("quorell::DateSeparator"))
        return nullptr;
    auto *separator = static_cast<DateSeparator *>(object);
    return new DrawnTextAccessible(separator, [separator] { return separator->label(); });
}

} // namespace

QString dateSeparatorLabel(const QDateTime &date, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
    QCalendar calendar)
{
    const qint64 days = calendarDaysBetween(date, now, zone);
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    // The date is moved to the zone before its day is taken, so the day printed is the one counted
    // above.
    return locale.toString(date.toTimeZone(zone).date(), QStringLiteral("dddd, MMMM d"), calendar);
}

DateSeparator::DateSeparator(QDateTime date, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_date(std::move(date))
    , m_clock(clock)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(dateSeparatorAccessible), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("DateSeparator"));
    setFont(appCaption(this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DateSeparator::setDate(QDateTime date)
{
    if (date == m_date)
        return;
    m_date = std::move(date);
    // The preferred width depends on the label, so the layout has to hear of a new date as well as
    // the repaint.
    updateGeometry();
    update();
}

QString DateSeparator::label() const
{
    return dateSeparatorLabel(m_date, m_clock.now(), locale(), QTimeZone::systemTimeZone());
}

QSize DateSeparator::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {kSeparatorFixedWidth + metrics.horizontalAdvance(label()), metrics.height()};
}

// Leaves no width for the label, which lets the row shrink until the text is elided away.
QSize DateSeparator::minimumSizeHint() const
{
    return {kSeparatorFixedWidth, fontMetrics().height()};
}

void DateSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The label keeps its width and the rules share what is left; when even
    // the label does not fit, the rules vanish and the label is cut short.
    const int textRoom = std::max(0, width() - kSeparatorFixedWidth);
    const QString text = metrics.elidedText(label(), Qt::ElideRight, textRoom);
    const int textWidth = std::min(metrics.horizontalAdvance(text), textRoom);
    // At width 400 with a 60 pixel label, the fixed parts take 88 and each rule gets (400 - 88 -
    // 60) / 2 = 126. The text then starts at 170 and the second rule runs from 250 to 376, 24
    // short of the edge. Below 88 the result can be negative, so the rules are drawn only above
    // zero.
    const int ruleWidth = (width() - kSeparatorFixedWidth - textWidth) / 2;
    const int ruleY = height() / 2;
    const QColor border = stoneColor(StoneColor::border, *this);
    const int leadingRuleX = kSeparatorSidePadding;
    const int textX = leadingRuleX + ruleWidth + kSeparatorSpacing + kSeparatorLabelPadding;
    const int trailingRuleX = textX + textWidth + kSeparatorLabelPadding + kSeparatorSpacing;
    if (ruleWidth > 0) {
        painter.fillRect(QRect(leadingRuleX, ruleY, ruleWidth, 1), border);
        painter.fillRect(QRect(trailingRuleX, ruleY, ruleWidth, 1), border);
    }
    painter.setPen(stoneColor(StoneColor::textSecondary, *this));
    painter.drawText(QRect(textX, 0, textWidth, height()), Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace quorell
