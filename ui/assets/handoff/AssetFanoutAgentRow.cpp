/*
 * Builds a checkable button from a face, a name label and, when chosen, a check mark; the button
 * itself paints nothing but the keyboard focus ring. The chosen and limit states are read once, in
 * the constructor, so showing a change of either takes a new row, which
 * AssetFanoutSheet::rebuildAgents makes.
 */
#include "ui/assets/handoff/AssetFanoutAgentRow.h"

#include "models/workspace/Role.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/AgentFace.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/assets/handoff/AssetFanoutTexts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr int kFanoutAgentFaceSide = 24;

} // namespace

AssetFanoutAgentRow::AssetFanoutAgentRow(const Role &role, bool chosen, bool atLimit, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("asset-fanout-agent-") + role.id);
    setCheckable(true);
    setChecked(chosen);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(role.name);
    setAccessibleDescription(atLimit ? assetfanout::limitHint() : QString());
    setToolTip(atLimit ? assetfanout::limitHint() : QString());
    setEnabled(!atLimit);

    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(12);
    auto *face = new AgentFace(AgentFaceLook::of(role), kFanoutAgentFaceSide, this);
    // The face lets mouse events through to the button, as the name and the check mark do, so the
    // row stays one click target.
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(face, 0, Qt::AlignVCenter);
    QLabel *name = timelineRowLabel(appBody(this), atLimit ? StoneColor::textTertiary : StoneColor::text, this);
    name->setObjectName(QStringLiteral("name"));
    name->setText(role.name);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(name, 1);
    line->addSpacing(12);
    // A click flips the button's own checked state but neither adds nor removes this label; the
    // mark follows only when the row is built again.
    if (chosen) {
        QLabel *check = symbolLabel(u"checkmark", TextStyle::body, StoneColor::accent, this);
        check->setObjectName(QStringLiteral("checkmark"));
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Assistive technology already gets the choice from the button's checked state.
        hideFromAccessibility(*check);
        line->addWidget(check, 0, Qt::AlignVCenter);
    }
}

void AssetFanoutAgentRow::paintEvent(QPaintEvent *)
{
    // The face, name and check mark paint themselves on the row's surface.
    if (!showsKeyboardFocus(*this))
        return;
    QPainter painter(this);
    paintFocusRing(painter, QRectF(rect()), 6, *this);
}

} // namespace quorell
