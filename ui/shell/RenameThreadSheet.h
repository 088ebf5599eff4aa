#pragma once

#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;

namespace quorell {

// The small sheet in which a thread gets a new title. It hands the draft on
// exactly as typed and closes; the presenter does the renaming. Rename is
// offered only while the trimmed draft is not empty.
class RenameThreadSheet final : public QDialog
{
    Q_OBJECT

public:
    // `title` is the current title, empty when the thread has none.
    explicit RenameThreadSheet(const QString &title, QWidget *parent = nullptr);

    bool canRename() const;
    // Does nothing unless `canRename`; else emits `renamed` once and closes.
    void rename();

Q_SIGNALS:
    void renamed(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_field;
    QPushButton *m_renameButton;
    bool m_renamed = false;
};

} // namespace quorell
