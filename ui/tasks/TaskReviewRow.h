#pragma once

#include "ui/tasks/AccessibleActionRow.h"
#include "viewmodels/tasks/TaskReviewRows.h"

#include <functional>

class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace quorell {

// A task pinned for today whose pin is up for review, with "Keep for today"
// and "Not today" beside its texts, or under them when the row is too
// narrow. Its buttons are inert while the task saves; the context menu and
// the accessible actions offer the same two. Object name
// "task-review:<task id>".
class TaskReviewRow final : public AccessibleActionRow
{
    Q_OBJECT

public:
    using Fields = TaskReviewRowFields;

    struct Callbacks
    {
        std::function<void()> onKeep;
        std::function<void()> onClear;
    };

    explicit TaskReviewRow(Callbacks callbacks, QWidget *parent = nullptr);

    const Fields &fields() const { return m_fields; }
    void setFields(Fields fields);

    // "Keep for today" and "Not today", as the row's context menu.
    QMenu &contextMenu() const { return *m_menu; }
    // Whether the buttons stand under the texts.
    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void arrange(int width);

    Callbacks m_callbacks;
    QWidget *m_content;
    QBoxLayout *m_arrangement;
    QWidget *m_texts;
    QLabel *m_title;
    QLabel *m_caption;
    QWidget *m_buttons;
    QPushButton *m_keep;
    QPushButton *m_clear;
    QMenu *m_menu;
    Fields m_fields;
};

} // namespace quorell
