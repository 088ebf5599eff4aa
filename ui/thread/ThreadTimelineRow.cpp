/*
 * Stacks an optional day separator above a host widget holding the row's current view. The
 * separator is made on the first date and from then on hidden, shown or redated, while setView
 * replaces the whole host. Both sit in one vertical layout, the separator at index 0, so it stays
 * on top whichever came first.
 */
#include "ui/thread/ThreadTimelineRow.h"

#include "ui/focus/FocusHandover.h"
#include "ui/thread/DateSeparator.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr int separatorInset = 12;

} // namespace

QWidget *dateSeparatorInset(QWidget *separator, QWidget *parent)
{
    auto *host = new QWidget(parent);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, separatorInset, 0, separatorInset);
    layout->addWidget(separator);
    return host;
}

ThreadTimelineRow::ThreadTimelineRow(QString id, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_id(std::move(id))
    , m_clock(clock)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ThreadTimelineRow"));
    setProperty("scrollId", m_id);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void ThreadTimelineRow::setId(QString id)
{
    // The scrollId property mirrors m_id, so the two must change together.
    m_id = std::move(id);
    setProperty("scrollId", m_id);
}

void ThreadTimelineRow::setDaySeparator(const std::optional<QDateTime> &date)
{
    if (date && !m_separator) {
        m_separator = new DateSeparator(*date, m_clock, this);
        m_separatorHost = dateSeparatorInset(m_separator, this);
        m_layout->insertWidget(0, m_separatorHost);
    }
    // Without a date the separator stays allocated but hidden, and daySeparator() then returns
    // null.
    m_separatorShown = date.has_value();
    if (m_separatorHost)
        m_separatorHost->setVisible(m_separatorShown);
    if (date)
        m_separator->setDate(*date);
}

void ThreadTimelineRow::setView(QWidget *view, bool leading)
{
    QWidget *const old = std::exchange(m_viewHost, new QWidget(this));
    // Made while the old view still exists, as the old host is deleted only after focus was handed
    // to the new one.
    const FocusHandover focus(old);
    m_view = view;
    auto *line = new QHBoxLayout(m_viewHost);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(view, leading ? 0 : 1, Qt::AlignTop);
    if (leading)
        line->addStretch(1);
    m_layout->addWidget(m_viewHost);
    m_viewHost->show();
    focus.handTo(m_viewHost, nullptr);
    delete old;
}

} // namespace quorell
