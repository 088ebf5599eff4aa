/*
 * Shows a spinner or a failure row in the middle of the page and has a failure spoken. One flag
 * picks between the two through apply(). m_shownOnce splits the speaking: before the first show
 * setLoadFailed() stays silent and showEvent() reports the failure; afterwards setLoadFailed()
 * reports it itself.
 */
#include "ui/workspace/WyrleListPlaceholder.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

// The announcer is held by reference and has to outlive this widget.
WyrleListPlaceholder::WyrleListPlaceholder(AccessibilityAnnouncer &announcer, bool loadFailed,
    std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_announcer(announcer)
    , m_loadFailed(loadFailed)
{
    setObjectName(QStringLiteral("WyrleListPlaceholder"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    m_spinner = new SmallSpinner(this);
    m_spinner->setAccessibleName(QStringLiteral("Loading your wyrles"));
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_failure = new QWidget(this);
    auto *failure = new QHBoxLayout(m_failure);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(12);
    auto *text = new QLabel(QStringLiteral("Couldn't load your wyrles."), m_failure);
    text->setTextFormat(Qt::PlainText);
    text->setFont(appFootnote(text));
    setStoneRole(*text, QPalette::WindowText, StoneColor::error);
    failure->addWidget(text);
    auto *retry = new SecondaryButton(QStringLiteral("Try again"), 6, m_failure);
    // The click changes nothing here by itself: the failure row stays until setLoadFailed(false)
    // is called.
    connect(retry, &QAbstractButton::clicked, this, [onRetry = std::move(onRetry)] {
        if (onRetry)
            onRetry();
    });
    failure->addWidget(retry);
    layout->addWidget(m_failure, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    apply();
}

void WyrleListPlaceholder::setLoadFailed(bool failed)
{
    // A repeated failure is spoken again only if false was set in between.
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    apply();
    if (failed && m_shownOnce)
        m_announcer.announce(QStringLiteral("Couldn't load your wyrles"));
}

void WyrleListPlaceholder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back to the page later does not repeat the announcement.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_loadFailed)
        m_announcer.announce(QStringLiteral("Couldn't load your wyrles"));
}

void WyrleListPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

void WyrleListPlaceholder::apply()
{
    // The two are opposites, so exactly one takes up room in the layout, and the stretches above
    // and below keep it centred.
    m_spinner->setVisible(!m_loadFailed);
    m_failure->setVisible(m_loadFailed);
}

} // namespace quorell
