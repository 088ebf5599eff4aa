/*
 * Paints a task's context as coloured segments on a single line and keeps them current as time
 * passes. redraw() works the segments out from the context and the clock, and text(), the size
 * hints and the painting read that one list. A new context, or showing the widget, leads to a
 * redraw and then to followTime(), which starts or stops a repeating wait. Hiding or destroying
 * the widget cancels that wait.
 */
#include "ui/tasks/TaskContextLine.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace quorell {

namespace {

const QString contextLineSeparator = QStringLiteral(" · ");

StoneColor contextSegmentInk(TaskContextSegment::Kind kind)
{
    switch (kind) {
    case TaskContextSegment::Kind::overdue:
        return StoneColor::error;
    case TaskContextSegment::Kind::agent:
        return StoneColor::accent;
    // These kinds take the same ink as the separators.
    case TaskContextSegment::Kind::plain:
    case TaskContextSegment::Kind::pin:
        break;
    }
    return StoneColor::textTertiary;
}

} // namespace

TaskContextLine::TaskContextLine(TaskContext context, TaskTimeSource time, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_time(std::move(time))
{
    setObjectName(QStringLiteral("TaskContextLine"));
    setFont(appSubheadline(this));
    // Ignored lets a layout make the line narrower than its text, which paintEvent() then cuts.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    redraw();
}

TaskContextLine::~TaskContextLine()
{
    m_ticks.cancel();
}

void TaskContextLine::setContext(TaskContext context)
{
    if (context == m_context)
        return;
    m_context = std::move(context);
    redraw();
    followTime();
}

QString TaskContextLine::text() const
{
    QStringList texts;
    for (const TaskContextSegment &segment : m_segments)
        texts.append(segment.text);
    return texts.join(contextLineSeparator);
}

QSize TaskContextLine::sizeHint() const
{
    // text() leaves out the pin symbol, so one font height is added to the width for it.
    return {fontMetrics().horizontalAdvance(text()) + fontMetrics().height(), fontMetrics().height()};
}

QSize TaskContextLine::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void TaskContextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    // Centres the text vertically: at height 20, with a font height of 16 and an ascent of 12, the
    // baseline is 2 + 12 = 14.
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    const int right = width();
    int x = 0;
    // Draws at x and moves x on. False means that there was no room or the text was cut, and the
    // painting then stops, so nothing follows an ellipsis.
    const auto drawText = [&](const QString &text, StoneColor ink) {
        const int room = right - x;
        if (room <= 0)
            return false;
        const QString shown =
            metrics.horizontalAdvance(text) > room ? metrics.elidedText(text, Qt::ElideRight, room) : text;
        painter.setPen(stoneColor(ink, *this));
        painter.drawText(x, baseline, shown);
        x += metrics.horizontalAdvance(shown);
        return shown == text;
    };
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        const TaskContextSegment &segment = m_segments[i];
        if (i > 0 && !drawText(contextLineSeparator, StoneColor::textTertiary))
            return;
        if (segment.kind == TaskContextSegment::Kind::pin) {
            const int side = metrics.ascent();
            // The symbol is drawn whole or not at all, and without it the pin's text is left out
            // too.
            if (x + side > right)
                return;
            paintIconSharp(painter, QRectF(x, baseline - side + 1, side, side),
                symbolIcon(u"pin.fill", stoneColor(StoneColor::textTertiary, *this)));
            x += side + metrics.horizontalAdvance(u' ');
        }
        if (!drawText(segment.text, contextSegmentInk(segment.kind)))
            return;
    }
}

void TaskContextLine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Nothing ticks while the line is hidden, so its segments may be out of date by now.
    redraw();
    followTime();
}

void TaskContextLine::hideEvent(QHideEvent *event)
{
    m_ticks.cancel();
    QWidget::hideEvent(event);
}

void TaskContextLine::redraw()
{
    const bool wasEmpty = m_segments.isEmpty();
    QList<TaskContextSegment> segments =
        taskContextSegments(m_context, m_time.now ? m_time.now() : QDateTime::currentDateTimeUtc(),
            m_time.calendar ? m_time.calendar() : TaskCalendar{});
    // Equal segments need no repaint or new layout, which makes the minute's tick cheap.
    if (segments == m_segments)
        return;
    m_segments = std::move(segments);
    setAccessibleName(text());
    updateGeometry();
    update();
    // Sent only when the line goes from empty to filled or back.
    if (wasEmpty != m_segments.isEmpty())
        Q_EMIT emptinessChanged();
}

void TaskContextLine::followTime()
{
    // Only a due date changes with the time of day; the minute counts from
    // the moment the line shows.
    const bool follows = isVisible() && m_context.task.payload.dueDate.has_value() && m_time.sleep;
    if (!follows) {
        m_ticks.cancel();
        return;
    }
    // A running loop is kept: it reads the current context at each tick, so a new context does not
    // restart the minute.
    if (!m_ticks.isFinished() && !m_ticks.isCancelled())
        return;
    m_ticks = startTaskNow(
        [sleep = m_time.sleep, self = QPointer<TaskContextLine>(this)](CancellationToken token) -> QCoro::Task<void> {
            while (self) {
                co_await sleep(redrawInterval, token);
                if (self)
                    self->redraw();
            }
        });
}

} // namespace quorell
