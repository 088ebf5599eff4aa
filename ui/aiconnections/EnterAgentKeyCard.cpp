/*
 * Builds a row of a key symbol, two wrapping lines of text and a button, sets it in a Panel and
 * turns a click into a deep link. The account is kept from construction, and its id becomes a link
 * at the time of the click. The card takes no key itself: it hands the link to the callback and
 * keeps no record of what follows.
 */
#include "ui/aiconnections/EnterAgentKeyCard.h"

#include "models/navigation/DeepLinkTarget.h"
#include "ui/design/Panel.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

EnterAgentKeyCard::EnterAgentKeyCard(const QString &agentName, ProviderAccount account,
    std::function<void(const QUrl &)> openDeepLink, QWidget *parent)
    : QWidget(parent)
    , m_account(std::move(account))
    , m_openDeepLink(std::move(openDeepLink))
{
    setObjectName(QStringLiteral("EnterAgentKeyCard"));
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(symbolLabel(u"key.horizontal", TextStyle::headline, StoneColor::textTertiary, content), 0,
        Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    QLabel *title = timelineRowLabel(appSubheadlineMedium(this), StoneColor::text, content);
    title->setObjectName(QStringLiteral("enter-agent-key-title"));
    // The account parameter has been moved from by now, so the name comes from m_account. An agent
    // "Writer" on an account shown as "Studio" gives "Writer runs on Studio".
    title->setText(agentName + QStringLiteral(" runs on ") + m_account.displayName);
    title->setWordWrap(true);
    texts->addWidget(title);
    QLabel *hint = timelineRowLabel(appFootnote(this), StoneColor::error, content);
    hint->setText(QStringLiteral("Enter this key again to use it."));
    hint->setWordWrap(true);
    texts->addWidget(hint);
    row->addLayout(texts, 1);

    auto *enter = new PrimaryButton(QStringLiteral("Enter Key\u2026"), 8, content);
    enter->setObjectName(QStringLiteral("enter-agent-key-button"));
    enter->setFont(appFootnote(this));
    // The visible label doesn't say which account it is for, so a screen reader gets a fuller
    // name, such as "Enter key for Studio".
    enter->setAccessibleName(QStringLiteral("Enter key for ") + m_account.displayName);
    enter->setAccessibleDescription(QStringLiteral("Opens this AI connection's key settings"));
    connect(enter, &QAbstractButton::clicked, this, &EnterAgentKeyCard::openKeySettings);
    row->addWidget(enter, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Panel(content, 16, 16, this));
}

void EnterAgentKeyCard::openKeySettings()
{
    // Both conditions are needed: an empty optional has no URL to pass, and calling an empty
    // std::function throws std::bad_function_call.
    if (const std::optional<QUrl> url = DeepLinkTarget::editProviderKeyURL(m_account.id); url && m_openDeepLink)
        m_openDeepLink(*url);
}

} // namespace quorell
