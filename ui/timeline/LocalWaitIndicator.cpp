/*
 * Shows a turning status ring beside a text label and announces the text when the indicator
 * appears. The label is made first because its font sets the ring's height in the row. The
 * announcement hangs on the show event, so it speaks whatever text the label holds at that moment.
 */
#include "ui/timeline/LocalWaitIndicator.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/StatusRing.h"
#include "ui/timeline/BaselineStatusRing.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

LocalWaitIndicator::LocalWaitIndicator(const QString &text, const Clock &clock, AccessibilityAnnouncer &announcer,
    QWidget *parent)
    : QWidget(parent)
    , m_announcer(announcer)
    , m_text(timelineRowLabel(appSubheadline(this), StoneColor::text))
{
    setObjectName(QStringLiteral("LocalWaitIndicator"));
    m_text->setObjectName(QStringLiteral("local-wait-text"));
    m_text->setText(text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // This call fills m_ring, so the ring can be set turning only after it.
    row->addWidget(baselineStatusRing(clock, m_text->font(), m_ring), 0, Qt::AlignTop);
    row->addWidget(m_text, 0, Qt::AlignTop);
    row->addStretch(1);
    m_ring->setTurning(true);
}

QString LocalWaitIndicator::text() const
{
    return m_text->text();
}

void LocalWaitIndicator::setText(const QString &text)
{
    // Changing the text announces nothing by itself; the new text is spoken when the indicator is
    // next shown.
    m_text->setText(text);
}

void LocalWaitIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimised is not the indicator appearing.
    if (!event->spontaneous())
        m_announcer.announce(m_text->text());
}

} // namespace quorell
