/*
 * Builds one agent's row entirely in its constructor: a status line on top, then a line of caption
 * buttons chosen from the agent's record. Nothing can be changed afterwards, so a new status needs
 * a new row, which the status sheet makes on each rebuild. Clicks leave through the two callbacks
 * the owner passes in.
 */
#include "ui/assets/handoff/AssetFanoutStatusAgentRow.h"

#include "services/assets/fanout/AssetFanoutStatusPresentation.h"
#include "ui/assets/handoff/AssetFanoutRows.h"
#include "ui/cards/DispatchTimelineRowFrame.h"
#include "ui/cards/AssetFittingRow.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/assets/handoff/AssetFanoutStatusSheetModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetFanoutStatusAgentRow::AssetFanoutStatusAgentRow(const AssetsAPI::FanoutChild &agent, const QString &name,
    bool stopDisabled, Actions actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("asset-fanout-status-") + agent.roleId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    const QString status = fanoutstatus::agentStatusLabel(agent);
    auto *statusLine = new QWidget(this);
    statusLine->setObjectName(QStringLiteral("status-line"));
    statusLine->setAccessibleName(name + QStringLiteral(", ") + status);
    auto *line = new QHBoxLayout(statusLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    QLabel *nameLabel = timelineRowLabel(appBodyMedium(this), StoneColor::text, statusLine);
    nameLabel->setObjectName(QStringLiteral("name"));
    nameLabel->setText(name);
    // The stretch of 1 gives the name all spare width, which pushes the status to the far edge.
    line->addWidget(nameLabel, 1);
    QWidget *statusLabel = assetFanoutSymbolRow(fanoutstatus::agentStatusSymbol(agent), status,
        StoneColor::textTertiary, appCaption(this), QStringLiteral("status"), statusLine);
    line->addWidget(statusLabel, 0, Qt::AlignVCenter);
    column->addWidget(statusLine);

    auto *buttons = new AssetFittingRow(12, this);
    buttons->setObjectName(QStringLiteral("actions"));
    if (agent.threadId) {
        PlainTextButton *open = dispatchCaptionButton(QStringLiteral("open-thread"), QStringLiteral("Open Thread"),
            QStringLiteral("bubble.left.and.text.bubble.right"), StoneColor::accent, buttons);
        open->setAccessibleName(QStringLiteral("Open ") + name + QStringLiteral("'s thread"));
        // Copies just the callback into the lambda, because the constructor's parameter is gone by
        // the time of a click. The callback is called unchecked, so it must not be empty when the
        // agent has a thread.
        connect(open, &QAbstractButton::clicked, this, [openThread = actions.openThread] { openThread(); });
        buttons->addWidget(open);
    }
    if (AssetFanoutStatusSheetModel::canStop(agent)) {
        PlainTextButton *stop = dispatchCaptionButton(QStringLiteral("stop"), QStringLiteral("Stop"),
            QStringLiteral("stop.circle"), StoneColor::error, buttons);
        stop->setAccessibleName(QStringLiteral("Stop ") + name);
        stop->setEnabled(!stopDisabled);
        connect(stop, &QAbstractButton::clicked, this, [stopAgent = actions.stop] { stopAgent(); });
        buttons->addWidget(stop);
    }
    // An agent with no thread that cannot be stopped gets no buttons. Hiding the empty line then
    // also drops the 4 pixels of spacing the column would put above it.
    buttons->setVisible(!buttons->findChildren<QAbstractButton *>().isEmpty());
    column->addWidget(buttons);
}

} // namespace quorell
