#pragma once

#include "models/workspace/WorkspaceMCPTokenMetadata.h"

#include <QtWidgets/QWidget>

class QColor;

namespace quorell {

class StatusDot;

// One key: its title, the wyrle and what most needs saying under it, and
// its status as a dot.
class WorkspaceMCPKeyRow final : public QWidget
{
    Q_OBJECT

public:
    WorkspaceMCPKeyRow(const WorkspaceMCPTokenMetadata &token, const QString &wyrleName, QWidget *parent = nullptr);

    StatusDot *dot() const { return m_dot; }

private:
    StatusDot *m_dot;
};

// The dot's colour: tertiary for an active key, secondary otherwise.
QColor workspaceMCPKeyStatusColor(const WorkspaceMCPTokenMetadata &token, const QWidget &widget);

} // namespace quorell
