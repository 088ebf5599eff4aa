#pragma once

#include <QtWidgets/QAbstractButton>

namespace quorell {

struct Role;

// One agent of the fan-out form: its face and name, and a check mark once
// chosen; the whole row takes the click. A role at the limit is dimmed and
// says why. Object name "asset-fanout-agent-" and the role id.
class AssetFanoutAgentRow final : public QAbstractButton
{
    Q_OBJECT

public:
    AssetFanoutAgentRow(const Role &role, bool chosen, bool atLimit, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorell
