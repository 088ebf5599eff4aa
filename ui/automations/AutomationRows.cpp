/*
 * Factory functions for the form rows and editors of the automation pages, plus the one way to
 * write model text into such an editor without setting off its change handlers.
 */
#include "ui/automations/AutomationRows.h"

#include "ui/design/Typography.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace quorell {

QWidget *automationLabelledRow(const QString &title, QLabel *&value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLabel(title, row);
    name->setTextFormat(Qt::PlainText);
    line->addWidget(name);
    line->addStretch(1);
    value = new QLabel(row);
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setWordWrap(true);
    line->addWidget(value, 1);
    return row;
}

QPushButton *automationLinkRow(const QString &title, const QString &value, QWidget *parent)
{
    auto *row = new QPushButton(parent);
    row->setFlat(true);
    // In a dialog, an auto-default button can be pressed by Return; this row opens a page only
    // when it is activated itself.
    row->setAutoDefault(false);
    row->setAccessibleName(title);
    row->setCursor(Qt::PointingHandCursor);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLabel(title, row);
    name->setTextFormat(Qt::PlainText);
    line->addWidget(name, 1);
    // A value of "3" reads "3  ›", an empty one just "›". Callers that change the value later must
    // add the arrow themselves.
    auto *trailing = new QLabel(value.isEmpty() ? QStringLiteral("›") : value + QStringLiteral("  ›"), row);
    trailing->setObjectName(QStringLiteral("automation-link-value"));
    trailing->setTextFormat(Qt::PlainText);
    line->addWidget(trailing);
    // The button's size hint comes from its own text and icon, both unset here, and ignores the
    // labels laid inside it, so the height is taken from the title.
    row->setMinimumHeight(name->sizeHint().height() + 8);
    return row;
}

// The height is fixed, not a lower bound: 72 gives 72 + 24 = 96 pixels.
QPlainTextEdit *automationEditor(const QString &accessibleName, int minimumHeight, QWidget *parent)
{
    auto *editor = new QPlainTextEdit(parent);
    editor->setAccessibleName(accessibleName);
    editor->setPlaceholderText(accessibleName);
    editor->setFont(appBody(parent));
    // A few lines more than asked, then it scrolls: the form stays in view.
    editor->setFixedHeight(minimumHeight + minimumHeight / 3);
    // Tab moves on to the next control instead of typing a tab character.
    editor->setTabChangesFocus(true);
    return editor;
}

void syncAutomationEditor(QPlainTextEdit &editor, const QString &text)
{
    if (editor.toPlainText() == text)
        return;
    // Blocks signals until the function returns, so textChanged handlers do not see this text as
    // typing.
    const QSignalBlocker quiet(editor);
    editor.setPlainText(text);
}

} // namespace quorell
