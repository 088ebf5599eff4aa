#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace quorell {

// "Rename Task": a title field and "Rename", which stays off while the
// field holds only blanks; "Cancel" only closes. Window-modal; object name
// "TaskRenameDialog".
class TaskRenameDialog final : public QDialog
{
    Q_OBJECT

public:
    // onRename gets the title as typed; the caller cleans it up.
    TaskRenameDialog(const QString &title, std::function<void(const QString &typed)> onRename,
        QWidget *parent = nullptr);

    QLineEdit &field() const { return *m_field; }
    QPushButton &renameButton() const { return *m_rename; }

private:
    std::function<void(const QString &)> m_onRename;
    QLineEdit *m_field;
    QPushButton *m_rename;
};

} // namespace quorell
