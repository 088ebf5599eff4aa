/*
 * Shows one status card to the eye and to a screen reader alike. setInputs() stores the card and
 * its handlers, then refreshes the widgets, the accessible name and hint, and announces an
 * assertive card. isDismissable() and offersRetry() work out what is on offer from those stored
 * inputs, and the buttons' visibility, the accessibility actions, dismiss() and retry() all go by
 * them. The accessible object holds no copy of the card and reads the row whenever it is asked.
 */
#include "ui/timeline/SystemStatusRow.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"

#include "ui/design/Panel.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/RetryButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/SystemStatusRowParts.h"
#include "ui/timeline/SystemStatusRowStyle.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int systemStatusPanelPadding = 16;
constexpr qreal systemStatusPanelRadius = 16;
constexpr int systemStatusDismissSide = 28;
constexpr int systemStatusDismissSymbol = 12;

// actionNames() hands this word out and doAction() compares against it, so both must take it from
// here.
QString systemStatusDismissAction()
{
    return QStringLiteral("Dismiss");
}

QString systemStatusRetryAction()
{
    return QStringLiteral("Retry");
}

// The whole row is one element: its parts are not read one by one.
class SystemStatusRowAccessible final : public QAccessibleWidget
{
public:
    explicit SystemStatusRowAccessible(SystemStatusRow *row)
        : QAccessibleWidget(row, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return row()->status().accessibilityLabel;
        if (kind == QAccessible::Description)
            return row()->accessibilityHint();
        return QAccessibleWidget::text(kind);
    }

    // Its texts are its name, its buttons its actions.
    int childCount() const override { return 0; }
    // Has to agree with the child count of 0 at whatever index, or a screen reader could still
    // reach the labels and buttons, which remain child widgets.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override
    {
        QStringList names;
        if (row()->offersRetry())
            names.append(systemStatusRetryAction());
        if (row()->isDismissable())
            names.append(systemStatusDismissAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        // dismiss() and retry() check for their handler again, since a name read earlier may no
        // longer be on offer. An unknown name does nothing.
        if (name == systemStatusDismissAction())
            row()->dismiss();
        else if (name == systemStatusRetryAction())
            row()->retry();
    }

private:
    SystemStatusRow *row() const { return static_cast<SystemStatusRow *>(widget()); }
};

QAccessibleInterface *systemStatusRowAccessible(const QString &className, QObject *object)
{
    // Qt asks with the meta-object's class name, namespace included, so renaming or moving the
    // class means changing this string too. A null answer leaves other classes to the other
    // factories.
    if (className != QLatin1String("quorell::SystemStatusRow"))
        return nullptr;
    return new SystemStatusRowAccessible(static_cast<SystemStatusRow *>(object));
}

} // namespace

SystemStatusRow::SystemStatusRow(AccessibilityAnnouncer &announcer, QWidget *parent)
    : QWidget(parent)
    , m_announcer(announcer)
    , m_icon(new SystemStatusIcon)
    , m_title(timelineRowLabel(appBodyMedium(this), StoneColor::text))
    , m_badge(new SystemStatusBadge)
    , m_message(timelineRowLabel(appFootnote(this), StoneColor::textTertiary))
    , m_detail(timelineRowLabel(appCaption(this), StoneColor::textSecondary))
    , m_nonDurable(timelineRowLabel(appCaption(this), StoneColor::textTertiary))
    , m_dismiss(new PlainSymbolButton(QStringLiteral("xmark"), systemStatusDismissSymbol, StoneColor::textTertiary,
          QStringLiteral("Dismiss system status")))
    , m_retry(new RetryButton(QStringLiteral("Send this message again"),
          QStringLiteral("Sends the message that didn't go out again."), this))
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(systemStatusRowAccessible), true);
    // The static initializer runs once however many rows are made, so the factory is not installed
    // again. Its value is not needed.
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("SystemStatusRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_title->setObjectName(QStringLiteral("system-status-title"));
    m_message->setObjectName(QStringLiteral("system-status-message"));
    m_detail->setObjectName(QStringLiteral("system-status-detail"));
    m_nonDurable->setObjectName(QStringLiteral("system-status-non-durable"));
    m_dismiss->setObjectName(QStringLiteral("system-status-dismiss"));
    m_dismiss->setAccessibleDescription(QStringLiteral("Dismisses this local status row"));
    m_dismiss->setFixedSize(systemStatusDismissSide, systemStatusDismissSide);
    connect(m_dismiss, &QAbstractButton::clicked, this, &SystemStatusRow::dismiss);
    m_retry->setObjectName(QStringLiteral("system-status-retry"));
    connect(m_retry, &QAbstractButton::clicked, this, &SystemStatusRow::retry);

    // Parts made without a parent get one when their layout joins a widget: the title becomes a
    // child of content once column is added to line. That has to happen before setInputs() shows
    // them, because a parentless widget opens as its own window.
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(m_icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_badge, 0, Qt::AlignTop);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addWidget(m_message);
    column->addWidget(m_detail);
    column->addWidget(m_nonDurable);
    column->addWidget(m_retry, 0, Qt::AlignLeft);
    // The stretch of 1 gives the text column the spare width, which keeps the dismiss button at
    // the far edge.
    line->addLayout(column, 1);
    line->addSpacing(12);
    line->addWidget(m_dismiss, 0, Qt::AlignTop);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(content, systemStatusPanelPadding, systemStatusPanelRadius));
}

void SystemStatusRow::setInputs(const SystemStatusCardViewModel &status, std::optional<std::function<void()>> onDismiss,
    std::optional<std::function<void()>> onRetry)
{
    // The members come first because offersRetry(), isDismissable() and accessibilityHint() below
    // read them. Each call replaces both handlers, so leaving out onRetry takes an earlier retry
    // away.
    m_status = status;
    m_onDismiss = std::move(onDismiss);
    m_onRetry = std::move(onRetry);
    m_retry->setVisible(offersRetry());
    const StoneColor ink = systemStatusInk(status.semanticStatus);
    m_icon->setSymbol(systemStatusSymbol(status.displayState), ink);
    m_title->setText(status.title);
    m_badge->setWord(systemStatusBadgeWord(status.semanticStatus), ink);
    m_message->setText(status.message);
    m_detail->setText(status.detail);
    m_nonDurable->setText(status.nonDurableLabel.value_or(QString()));
    m_nonDurable->setVisible(status.nonDurableLabel.has_value());
    m_dismiss->setVisible(isDismissable());
    setAccessibleName(status.accessibilityLabel);
    setAccessibleDescription(accessibilityHint());
    // Qt 6.4 tells a screen reader nothing of a row that comes: an error or
    // a warning is told as it comes, once.
    if (status.accessibilityPriority == SystemStatusAccessibilityPriority::assertive && status.id != m_toldId) {
        // Only the last told id is kept: assertive cards a, a, b, a are told as a, b, a. A card
        // that is not assertive leaves the id as it was.
        m_toldId = status.id;
        m_announcer.announce(status.accessibilityLabel, AnnouncementPriority::high);
    }
}

bool SystemStatusRow::isDismissable() const
{
    // A missing handler and an empty function both count as none; calling an empty std::function
    // would throw.
    return m_status.canDismiss && m_onDismiss && *m_onDismiss;
}

void SystemStatusRow::dismiss()
{
    if (isDismissable())
        (*m_onDismiss)();
}

bool SystemStatusRow::offersRetry() const
{
    // No flag of the card is asked here, unlike for dismissing: the handler alone decides.
    return m_onRetry && *m_onRetry;
}

void SystemStatusRow::retry()
{
    if (offersRetry())
        (*m_onRetry)();
}

QString SystemStatusRow::accessibilityHint() const
{
    // Passes on only whether there is a handler, since the helper looks at canDismiss itself.
    return systemStatusAccessibilityHint(m_status, m_onDismiss && *m_onDismiss);
}

} // namespace quorell
