/*
 * Forms the visible face of the recipient chip from parts that are all created once and placed in
 * a single row. setRecipient() then switches their visibility and content, so following a new
 * recipient builds no widgets. RecipientPicker uses it both as a plain label and as the face of
 * its menu chip.
 */
#include "ui/composer/RecipientChipLabel.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/AgentFace.h"
#include "ui/design/ScaledLength.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/sidebar/SymbolMark.h"
#include "viewmodels/composer/ComposerInputs.h"

#include <QtWidgets/QHBoxLayout>

namespace quorell {

namespace {

constexpr int recipientChipMinimumHeight = 28;

} // namespace

RecipientChipLabel::RecipientChipLabel(int iconSize, QWidget *parent)
    : QWidget(parent)
    , m_peopleFrame(new QWidget(this))
    , m_face(new AgentFace(AgentFaceLook{}, iconSize, this))
    , m_name(new OneLineText(this))
    , m_chevron(new SymbolMark(QStringLiteral("chevron.down"), StoneColor::textSecondary,
          qRound(scaledLength(this, 9, TextStyle::caption2)), this))
{
    setObjectName(QStringLiteral("RecipientChipLabel"));
    setMinimumHeight(recipientChipMinimumHeight);
    // The chip takes no more width than its hint but may be squeezed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    // Same side as the agent's face, so swapping one for the other leaves the name where it was.
    m_peopleFrame->setFixedSize(iconSize, iconSize);
    auto *peopleLayout = new QHBoxLayout(m_peopleFrame);
    peopleLayout->setContentsMargins(0, 0, 0, 0);
    peopleLayout->addWidget(new SymbolMark(QStringLiteral("person.2"), StoneColor::textTertiary,
                                qRound(scaledLength(this, 15, TextStyle::footnote)), m_peopleFrame),
        0, Qt::AlignCenter);
    hideFromAccessibility(*m_peopleFrame);

    m_name->setObjectName(QStringLiteral("recipient-name"));
    m_name->setFont(appFont(this, TextStyle::footnote, FontWeight::semibold));
    m_name->setColor(StoneColor::textTertiary);
    // The parts stay silent because RecipientPicker puts the accessible name and description on
    // the chip as a whole.
    hideFromAccessibility(*m_name);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_peopleFrame, 0, Qt::AlignVCenter);
    layout->addWidget(m_face, 0, Qt::AlignVCenter);
    layout->addWidget(m_name, 1, Qt::AlignVCenter);
    layout->addWidget(m_chevron, 0, Qt::AlignVCenter);
}

void RecipientChipLabel::setRecipient(const ComposerRecipient &recipient)
{
    m_peopleFrame->setVisible(recipient.toPeople);
    m_face->setVisible(!recipient.toPeople);
    // Set even while the face is hidden. Without an agent the look goes back to the default, so
    // the previous agent's face can't linger.
    m_face->setLook(recipient.agent ? AgentFaceLook::of(*recipient.agent) : AgentFaceLook{});
    m_name->setText(recipient.agentName);
    // The same test by which RecipientPicker chooses its menu form, so the chevron appears just
    // when there is a menu.
    m_chevron->setVisible(!recipient.agents.isEmpty());
}

} // namespace quorell
