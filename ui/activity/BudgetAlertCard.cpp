/*
 * Lays out a clickable budget alert as a badge, two text lines and a chevron inside a Panel that
 * fills the button. The constructor builds the widgets once and ends with setAlert, where the
 * labels and the accessible name get their text, so a card can later show another alert without a
 * rebuild. A click runs the function m_action holds at that moment, which setAction may have
 * replaced.
 */
#include "ui/activity/BudgetAlertCard.h"

#include "models/providers/ProviderDisplayName.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/FocusRing.h"
#include "ui/design/IconBadge.h"
#include "ui/design/Panel.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

BudgetAlertCard::BudgetAlertCard(ActivityBudgetAlert alert, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_alert(std::move(alert))
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("BudgetAlertCard"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addWidget(
        new IconBadge(QStringLiteral("dollarsign.circle.fill"), 40, stoneColor(StoneColor::textTertiary), content), 0,
        Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = timelineRowLabel(appBodyMedium(this), StoneColor::text, content);
    m_title->setObjectName(QStringLiteral("budgetAlertTitle"));
    m_subtitle = timelineRowLabel(appCaption(this), StoneColor::textTertiary, content);
    m_subtitle->setObjectName(QStringLiteral("budgetAlertSubtitle"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(content);
    const int chevronSide = QFontMetrics(appCaption(this)).height();
    // The pixmap is rendered again in the scheme's colour when this callback runs, while its side
    // was measured from the caption font once, at construction.
    followColorScheme(*chevron, [chevron, chevronSide](ColorScheme scheme) {
        chevron->setPixmap(symbolIcon(u"chevron.right", stoneColor(StoneColor::textSecondary, scheme))
                               .pixmap(chevronSide, chevronSide));
    });
    row->addWidget(chevron, 0, Qt::AlignVCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new Panel(content, 16, 12, this);
    // The panel covers the whole card. With this attribute neither it nor its children receive
    // mouse events, so a press on them lands on the button itself.
    surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(surface);

    connect(this, &QAbstractButton::clicked, this, [this] {
        // An empty function is allowed: the click then does nothing.
        if (m_action)
            m_action();
    });
    setAlert(m_alert);
}

QString BudgetAlertCard::title(const ActivityBudgetAlert &alert)
{
    return providerDisplayName(alert.provider) + QStringLiteral(" Budget Alert");
}

// Usage 1234.5 against a budget of 1000 reads "$1234.50 / $1000.00".
QString BudgetAlertCard::subtitle(const ActivityBudgetAlert &alert)
{
    // The C format: no grouping, a point as the decimal mark, whatever the locale.
    return QStringLiteral("Threshold of %1% reached ($%2 / $%3)")
        .arg(alert.thresholdPercentage)
        .arg(QString::number(alert.usageAtAlert, 'f', 2), QString::number(alert.budgetAmount, 'f', 2));
}

// The accessible name joins both lines because the button has no text of its own to announce.
void BudgetAlertCard::setAlert(const ActivityBudgetAlert &alert)
{
    m_alert = alert;
    m_title->setText(title(m_alert));
    m_subtitle->setText(subtitle(m_alert));
    setAccessibleName(title(m_alert) + QStringLiteral(", ") + subtitle(m_alert));
}

void BudgetAlertCard::setAction(std::function<void()> action)
{
    m_action = std::move(action);
}

// QAbstractButton leaves this method pure virtual, so it has to exist even though nothing is drawn
// without keyboard focus.
void BudgetAlertCard::paintEvent(QPaintEvent *)
{
    if (!showsKeyboardFocus(*this))
        return;
    QPainter painter(this);
    paintFocusRing(painter, QRectF(rect()), 8, *this);
}

} // namespace quorell
