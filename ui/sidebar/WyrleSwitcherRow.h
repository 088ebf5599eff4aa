#pragma once

#include "ui/sidebar/SidebarButton.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>

class QLabel;
class QMenu;
class QMimeData;

namespace quorell {

class ActivityDot;
class ConversationActivityCaption;
class OneLineText;
class SymbolMark;
class WaitingMark;
class WyrleIcon;
class WyrleSwitcherListModel;

// One wyrle of the switcher's list: icon, name, its current activity, the
// unread dot and the check mark of the selected wyrle. Pressing it selects
// the wyrle. A wyrle that is not a default one can be dragged (its id as
// text) and has a context menu, and the same entries as accessibility
// actions; every row takes dropped text and highlights while a drag is over
// it. Rows are kept by index and refilled when the list's fields change.
class WyrleSwitcherRow final : public SidebarButton
{
    Q_OBJECT

public:
    static constexpr qreal radius = 8;

    WyrleSwitcherRow(WyrleSwitcherListModel &model, int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    QString wyrleId() const { return m_wyrleId; }
    // Reads the model's fields at the row's index again.
    void refresh();

    bool isDropTarget() const;
    // What a drag of the row carries; none for a default wyrle.
    QMimeData *dragPayload() const;
    // The context menu, not yet shown; none for a default wyrle. It has no
    // parent and deletes itself when closed.
    QMenu *makeContextMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void moveTo(int targetIndex);

    WyrleSwitcherListModel &m_model;
    const int m_index;
    QString m_wyrleId;
    QPoint m_pressPosition;
    WyrleIcon *m_icon;
    OneLineText *m_name = nullptr;
    QLabel *m_wrappingName = nullptr;
    QWidget *m_activityLine;
    WaitingMark *m_waiting;
    ConversationActivityCaption *m_caption;
    ActivityDot *m_unreadDot;
    SymbolMark *m_checkmark;
};

} // namespace quorell
