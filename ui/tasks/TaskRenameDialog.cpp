/*
 * Asks for a new title and passes the typed text to a callback. renamedTaskTitle decides whether a
 * text is acceptable, both for enabling "Rename" and again when it is clicked, so the two cannot
 * disagree.
 */
#include "ui/tasks/TaskRenameDialog.h"

#include "ui/design/Typography.h"
#include "viewmodels/tasks/TaskDetailActions.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

TaskRenameDialog::TaskRenameDialog(const QString &title, std::function<void(const QString &)> onRename, QWidget *parent)
    : QDialog(parent)
    , m_onRename(std::move(onRename))
{
    setObjectName(QStringLiteral("TaskRenameDialog"));
    setWindowTitle(QStringLiteral("Rename Task"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(320);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("Rename Task"), this);
    heading->setFont(appHeadline(this));
    column->addWidget(heading);
    m_field = new QLineEdit(title, this);
    m_field->setObjectName(QStringLiteral("task-rename-title"));
    m_field->setPlaceholderText(QStringLiteral("Title"));
    m_field->setAccessibleName(QStringLiteral("Title"));
    // With the old title selected, typing replaces it at once.
    m_field->selectAll();
    column->addWidget(m_field);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("task-rename-cancel"));
    // Leaves "Rename" as the default button, so Enter in the field confirms.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_rename = new QPushButton(QStringLiteral("Rename"), this);
    m_rename->setObjectName(QStringLiteral("task-rename-confirm"));
    m_rename->setDefault(true);
    connect(m_rename, &QPushButton::clicked, this, [this] {
        // A text that renamedTaskTitle rejects neither reaches the callback nor closes the dialog.
        // The result is used only as a test: the callback receives the raw field text.
        if (!renamedTaskTitle(m_field->text()))
            return;
        if (m_onRename)
            m_onRename(m_field->text());
        accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(m_rename);
    column->addLayout(buttons);

    const auto follow = [this] { m_rename->setEnabled(renamedTaskTitle(m_field->text()).has_value()); };
    connect(m_field, &QLineEdit::textChanged, this, follow);
    // The field got its title before textChanged was connected, so this first call sets the
    // button's state for the initial text. It needs m_rename to exist already.
    follow();
}

} // namespace quorell
