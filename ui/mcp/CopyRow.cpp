/*
 * Lays out a title, an optional value and a copy button whose look follows a CopyFeedback. A click
 * runs performCopy(), and the feedback's changed signal leads to showFeedback(), which reads
 * copied() afresh; the row keeps no copied flag of its own.
 */
#include "ui/mcp/CopyRow.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/mcp/WorkspaceMCPText.h"
#include "viewmodels/mcp/CopyFeedback.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

namespace quorell {

// Without a shown value m_value stays null, and so does what valueLabel() returns.
CopyRow::CopyRow(const QString &title, const std::optional<QString> &shown, std::function<void()> copy, Clock &clock,
    QWidget *parent)
    : QWidget(parent)
    , m_feedback(new CopyFeedback(std::move(copy), clock, this))
    , m_button(new QToolButton)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    QLabel *titleLabel = mcpText(title);
    titleLabel->setWordWrap(false);
    layout->addWidget(titleLabel);
    if (shown) {
        m_value = new MiddleElidedLabel(*shown);
        m_value->setObjectName(QStringLiteral("copyRowValue"));
        m_value->setFont(mcpMonospace(appFootnote(this)));
        m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The primary selection would hold the key unconcealed.
        m_value->setTextInteractionFlags(Qt::NoTextInteraction);
        layout->addWidget(m_value, 1);
    } else {
        // With no value to take the slack, the stretch keeps the button at the right edge.
        layout->addStretch(1);
    }
    m_button->setObjectName(QStringLiteral("copyRowButton"));
    m_button->setAutoRaise(true);
    // The fixed 32 pixels keep the row from shifting when the icon changes.
    m_button->setFixedWidth(24 + 8);
    m_button->setAccessibleName(QStringLiteral("Copy ") + title);
    m_button->setToolTip(QStringLiteral("Copy ") + title);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, m_feedback, &CopyFeedback::performCopy);
    connect(m_feedback, &CopyFeedback::changed, this, &CopyRow::showFeedback);
    // The icon is drawn in a fixed ink, so a new colour scheme needs it drawn again.
    followColorScheme(*m_button, [this](ColorScheme) { showFeedback(); });
}

bool CopyRow::showsCopied() const
{
    return m_feedback->copied();
}

// The accessible name stays the same in both states; the description alone tells a screen reader
// that the copy happened.
void CopyRow::showFeedback()
{
    const bool copied = m_feedback->copied();
    const QColor ink = copied ? stoneColor(StoneColor::textTertiary, *this) : stoneColor(StoneColor::accent, *this);
    m_button->setIcon(symbolIcon(copied ? u"checkmark" : u"doc.on.doc", ink));
    m_button->setAccessibleDescription(copied ? QStringLiteral("Copied") : QString());
}

} // namespace quorell
