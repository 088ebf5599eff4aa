/*
 * Shows a draft's members as a centred, wrapping row of chips, each with a remove button that
 * reports its member through a callback. The chips are made once, from the list given to the
 * constructor.
 */
#include "ui/thread/DraftParticipantChips.h"

#include "ui/design/FlowLayout.h"
#include "ui/design/StonePalette.h"
#include "ui/design/TypographyVariant.h"
#include "ui/thread/ParticipantChip.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace quorell {

DraftParticipantChips::DraftParticipantChips(QList<WyrleMember> members,
    std::function<void(const WyrleMember &)> onRemove, QWidget *parent)
    : QWidget(parent)
    , m_members(std::move(members))
    , m_onRemove(std::move(onRemove))
{
    auto *flowHost = new QWidget(this);
    flowHost->setObjectName(QStringLiteral("draft-participant-flow"));
    flowHost->setMaximumWidth(maxFlowWidth);
    auto *flow = new FlowLayout(8, flowHost);
    for (const WyrleMember &member : std::as_const(m_members))
        flow->addWidget(makeChip(member));

    // The flow takes the width up to its maximum; past that, the stretches on both sides share the
    // remainder and keep it centred.
    auto *centring = new QHBoxLayout(this);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch();
    centring->addWidget(flowHost, 1);
    centring->addStretch();
}

// The chip starts without a parent and gets one when the caller adds it to the flow.
QWidget *DraftParticipantChips::makeChip(const WyrleMember &member)
{
    auto *chip = new ParticipantChip;
    chip->setObjectName(QStringLiteral("draft-participant-chip"));
    chip->setProperty("userId", member.userId);
    chip->addItem(symbolLabel(u"person.fill", TextStyle::caption2, StoneColor::textTertiary));
    chip->addItem(captionLabel(member.displayName(), StoneColor::textTertiary));

    auto *remove = plainSymbolButton(u"xmark.circle.fill", symbolSide(this, TextStyle::caption2),
        StoneColor::textTertiary, QStringLiteral("Remove ") + member.displayName());
    remove->setObjectName(QStringLiteral("draft-participant-remove"));
    // The member is captured by value, as the reference ends with this call. A click changes
    // neither m_members nor the chips, and onRemove must be callable.
    connect(remove, &QToolButton::clicked, this, [this, member] { m_onRemove(member); });
    chip->addItem(remove);
    return chip;
}

} // namespace quorell
