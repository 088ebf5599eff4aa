#pragma once

#include "viewmodels/assets/handoff/AssetAgentSendChoice.h"

#include <QtWidgets/QWidget>

namespace quorell {

class SegmentedPicker;

// "One Agent" / "Several Agents": the switch at the top of the agent-send
// forms, named "Send to" and "asset-agent-send-choice". Disabled while the
// shown form sends. It shows what it is told; a pick is only reported.
class AssetAgentSendChoicePicker final : public QWidget
{
    Q_OBJECT

public:
    explicit AssetAgentSendChoicePicker(AssetAgentSendChoice choice, QWidget *parent = nullptr);

    void setChoice(AssetAgentSendChoice choice);

Q_SIGNALS:
    void picked(AssetAgentSendChoice choice);

private:
    SegmentedPicker *m_segments;
};

} // namespace quorell
