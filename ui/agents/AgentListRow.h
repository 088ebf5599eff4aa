#pragma once

#include "models/workspace/Role.h"

#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>

#include <optional>

class QLabel;
class QMenu;

namespace quorell {

class AgentFace;

// The row of one agent on the agents page: its face, its name over the first
// line of its instructions, and its model line at the trailing edge with a
// chevron while hovered. When the name and the model line do not fit beside
// each other the model line moves up beside the name and the chevron goes.
// Clicking edits (clicked); the context menu holds "Edit…" and "Delete…",
// and screen readers get the action "Delete". Every text is plain.
class AgentListRow final : public QAbstractButton
{
    Q_OBJECT

public:
    AgentListRow(const Role &role, const QString &modelLine, QWidget *parent = nullptr);

    const Role &role() const { return m_role; }
    void setRole(const Role &role, const QString &modelLine);
    // The two-line arrangement is in use.
    bool isStacked() const { return m_stacked; }
    bool isHovered() const { return m_hovered; }
    QMenu &contextMenu() const { return *m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void editRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyTexts();
    void applyColors();
    void placeChildren();
    void setHovered(bool hovered);

    Role m_role;
    QString m_modelLine;
    std::optional<QString> m_instructionLine;
    AgentFace *m_face;
    QLabel *m_name;
    QLabel *m_instruction;
    QLabel *m_model;
    QLabel *m_chevron;
    QMenu *m_menu;
    bool m_hovered = false;
    bool m_stacked = false;
};

} // namespace quorell
