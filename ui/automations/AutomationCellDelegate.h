#pragma once

#include <QtWidgets/QStyledItemDelegate>

#include <functional>

namespace quorell {

// The automations table's cells: titles in the primary colour while their
// automation is on, everything else in the tertiary one, "Paused" behind
// its dot; the "On" column's switch and the last column's "Re-authorize"
// button or "Details…" link are painted here and answer a click on them.
class AutomationCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Actions
    {
        // The switch was flipped to isOn.
        std::function<void(const QString &taskId, bool isOn)> setActive;
        // "Re-authorize" (paused) or "Details…".
        std::function<void(const QString &taskId, bool paused)> act;
    };

    explicit AutomationCellDelegate(Actions actions, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    void paintSwitch(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintAction(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintText(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    Actions m_actions;
};

} // namespace quorell
