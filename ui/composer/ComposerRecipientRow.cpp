/*
 * Lines up the controls for the chosen recipient and fills them from a single set of inputs.
 * setInputs passes each child its part and shows or hides it by whether the matching optional
 * holds a value; the inputs themselves are not stored. The public constructor creates the usage
 * view with the clock and delegates to the private one, which builds the layout. The row's own
 * visibility depends on the send blocker alone.
 */
#include "ui/composer/ComposerRecipientRow.h"

#include "ui/composer/ClaudeComposerChips.h"
#include "ui/composer/ClaudeUsageChip.h"
#include "ui/composer/ClaudeUsageNow.h"
#include "ui/composer/HandoffsMenu.h"
#include "ui/composer/RecipientPicker.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

// Used both as the row's minimum height and as the height handed to the Claude chips, so the two
// stay in step.
constexpr int recipientRowHeight = 28;

} // namespace

ComposerRecipientRow::ComposerRecipientRow(Clock &clock, QWidget *parent)
    : ComposerRecipientRow(new ClaudeUsageNow(&ClaudeUsageChipSlot::composerChip, clock), parent)
{
}

// Takes the usage view over as a child.
ComposerRecipientRow::ComposerRecipientRow(ClaudeUsageNow *usage, QWidget *parent)
    : QWidget(parent)
    , m_picker(new RecipientPicker(this))
    , m_handoffs(new HandoffsMenu(this))
    , m_claudeChips(new ClaudeComposerChips(recipientRowHeight, appCaption(this), this))
    , m_notice(new QLabel(this))
    , m_usage(usage)
{
    m_usage->setParent(this);
    setObjectName(QStringLiteral("ComposerRecipientRow"));
    setMinimumHeight(recipientRowHeight);

    m_notice->setObjectName(QStringLiteral("composer-running-turn-notice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setFont(appCaption(this));
    // At most two lines; the notice takes its room before the hand-off label.
    m_notice->setMaximumHeight(m_notice->fontMetrics().lineSpacing() * 2);
    QSizePolicy noticePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    noticePolicy.setHorizontalStretch(1);
    m_notice->setSizePolicy(noticePolicy);
    // Starts from the label's current palette and replaces only the text colour, leaving the other
    // roles as they are.
    followColorScheme(*m_notice, [label = m_notice](ColorScheme scheme) {
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, stoneColor(StoneColor::textSecondary, scheme));
        label->setPalette(ink);
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);
    layout->addWidget(m_picker, 0, Qt::AlignVCenter);
    layout->addWidget(m_handoffs, 0, Qt::AlignVCenter);
    layout->addWidget(m_claudeChips, 0, Qt::AlignVCenter);
    layout->addWidget(m_notice, 1, Qt::AlignVCenter);
    // While the notice is visible its stretch of 1 claims the free room. When it is hidden the
    // layout ignores it, and this spacer takes the room instead, keeping the usage chip at the
    // trailing end.
    layout->addStretch(0);
    layout->addWidget(m_usage, 0, Qt::AlignVCenter);

    setInputs({});
}

void ComposerRecipientRow::setInputs(const ComposerRecipientRowInputs &inputs)
{
    const ComposerRecipient &recipient = inputs.recipient;
    // Inside the editor card only: a row of its own is never made a window.
    if (parentWidget())
        setVisible(!inputs.hasSendBlocker);
    m_picker->setRecipient(recipient);

    m_handoffs->setVisible(recipient.handoffs.has_value());
    // Also called without hand-offs, with an empty value, so the hidden menu holds nothing of the
    // previous recipient.
    m_handoffs->setHandoffs(recipient.handoffs.value_or(ComposerHandoffs{}));

    m_claudeChips->setVisible(recipient.claude.has_value());
    m_usage->setVisible(recipient.claude.has_value());
    // Without Claude data there is nothing to pass on, so both views are hidden and keep what they
    // were last given.
    if (recipient.claude) {
        m_claudeChips->setClaude(*recipient.claude);
        m_usage->setUsage(recipient.claude->usage);
    }

    // Visibility follows the optional and not the text: a notice that is present but empty would
    // still take its place in the row.
    const std::optional<QString> notice = recipientRowRunningTurnNotice(inputs);
    m_notice->setText(notice.value_or(QString()));
    m_notice->setVisible(notice.has_value());
}

} // namespace quorell
