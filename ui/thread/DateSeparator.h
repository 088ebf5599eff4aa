#pragma once

#include <QtCore/QCalendar>
#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

class QLocale;
class QTimeZone;

namespace quorell {

class Clock;

// "Today", "Yesterday", else the weekday, full month and day of date
// ("Wednesday, March 4"), never a year; days begin in zone.
QString dateSeparatorLabel(const QDateTime &date, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
    QCalendar calendar = QCalendar());

// The labelled rule between a thread's messages of different days: a rule,
// the label, a second rule, the label centred. The label is worked out each
// time it is drawn, in the widget's locale and the system's zone, so "Today"
// turns into "Yesterday" only when the timeline is drawn again.
class DateSeparator final : public QWidget
{
    Q_OBJECT

public:
    DateSeparator(QDateTime date, const Clock &clock, QWidget *parent = nullptr);

    const QDateTime &date() const { return m_date; }
    void setDate(QDateTime date);
    // The label as it would be drawn now.
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDateTime m_date;
    const Clock &m_clock;
};

} // namespace quorell
