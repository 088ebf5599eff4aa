#pragma once

#include "viewmodels/chat/EditableTask.h"

#include <QtWidgets/QWidget>

class QLineEdit;

namespace quorell {

class PlainSymbolButton;

// One task of a paused turn in the steering overlay: a tick to toggle and its
// title to edit on one line. A ticked task's title is dimmed and struck
// through. It reports edits; its owner keeps the task and sets it back.
class EditableTaskRow final : public QWidget
{
    Q_OBJECT

public:
    explicit EditableTaskRow(const EditableTask &task, QWidget *parent = nullptr);

    void setCompleted(bool completed);
    bool isCompleted() const { return m_completed; }
    QLineEdit *titleField() const { return m_title; }

Q_SIGNALS:
    void toggleRequested();
    void titleEdited(const QString &title);

private:
    bool m_completed = false;
    PlainSymbolButton *m_toggle;
    QLineEdit *m_title;
};

} // namespace quorell
