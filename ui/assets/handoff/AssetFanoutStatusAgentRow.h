#pragma once

#include "api/assets/AssetFanoutRecords.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// One agent of the status sheet: its name and status, then "Open Thread"
// when it has a thread and "Stop" while it runs a turn. Object name
// "asset-fanout-status-" and the role id.
class AssetFanoutStatusAgentRow final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> openThread;
        std::function<void()> stop;
    };

    // stopDisabled: a stop is already running.
    AssetFanoutStatusAgentRow(const AssetsAPI::FanoutChild &agent, const QString &name, bool stopDisabled,
        Actions actions, QWidget *parent = nullptr);
};

} // namespace quorell
