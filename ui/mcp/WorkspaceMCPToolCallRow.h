#pragma once

#include "models/workspace/WorkspaceMCPTokenMetadata.h"

#include <QtWidgets/QWidget>

namespace quorell {

class MiddleElidedLabel;

// One tool call: its tool on one line in the fixed-width face, a caller's
// line under it.
class WorkspaceMCPToolCallRow final : public QWidget
{
    Q_OBJECT

public:
    WorkspaceMCPToolCallRow(const WorkspaceMCPToolCall &call, const QString &detail, QWidget *parent = nullptr);

    MiddleElidedLabel *toolLabel() const { return m_tool; }

private:
    MiddleElidedLabel *m_tool;
};

} // namespace quorell
