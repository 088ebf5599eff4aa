#pragma once

#include "models/tasks/TaskItem.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// The labels a task's outside item carries: up to three chips and a "+N"
// menu for the rest, or one "N labels" menu where that row does not fit.
// Choosing a label calls onChoose with its name. Shows nothing without labels.
class TaskLabelsView final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskLabelsView(std::function<void(const QString &name)> onChoose, QWidget *parent = nullptr);

    void setLabels(const QList<TaskLabel> &labels);
    const QList<TaskLabel> &labels() const { return m_labels; }
    // Whether the single menu stands in for the row at the present width.
    bool isCompact() const { return m_compact; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void(const QString &)> m_onChoose;
    QList<TaskLabel> m_labels;
    bool m_compact = false;
};

} // namespace quorell
