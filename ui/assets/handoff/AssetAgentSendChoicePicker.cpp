/*
 * Wraps a segmented picker and translates between its text values and the send choice. A choice
 * goes in through setChoice() as raw text, and a picked segment comes out as the typed picked
 * signal.
 */
#include "ui/assets/handoff/AssetAgentSendChoicePicker.h"

#include "ui/workspace/SegmentedPicker.h"

#include <QtWidgets/QHBoxLayout>

namespace quorell {

AssetAgentSendChoicePicker::AssetAgentSendChoicePicker(AssetAgentSendChoice choice, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("asset-agent-send-choice"));
    setAccessibleName(QStringLiteral("Send to"));
    QList<SegmentedPicker::Segment> segments;
    for (const AssetAgentSendChoice each : {AssetAgentSendChoice::one, AssetAgentSendChoice::several})
        segments.append({assetAgentSendChoiceLabel(each), json::rawValue(each)});
    m_segments = new SegmentedPicker(QStringLiteral("Send to"), segments, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_segments);
    // Set before the connection below, so the starting choice cannot be reported as a pick.
    setChoice(choice);
    connect(m_segments, &SegmentedPicker::picked, this, [this](const QString &value) {
        // A value that matches no choice is dropped without a signal.
        if (const std::optional<AssetAgentSendChoice> picked = json::fromRawValue<AssetAgentSendChoice>(value))
            Q_EMIT this->picked(*picked);
    });
}

void AssetAgentSendChoicePicker::setChoice(AssetAgentSendChoice choice)
{
    m_segments->setValue(json::rawValue(choice));
}

} // namespace quorell
