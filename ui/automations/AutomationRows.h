#pragma once

#include <QtCore/QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace quorell {

// The rows the automation pages share.

// A title with its value at the trailing edge, both plain text; the value's
// label is returned through `value`.
QWidget *automationLabelledRow(const QString &title, QLabel *&value, QWidget *parent);
// A flat row that opens a page: its title, an optional value and "›".
QPushButton *automationLinkRow(const QString &title, const QString &value, QWidget *parent);
// A multi-line plain-text editor at least `minimumHeight` high (a third
// more), named for assistive tools.
QPlainTextEdit *automationEditor(const QString &accessibleName, int minimumHeight, QWidget *parent);
// Sets the editor's text without telling its listeners, only when it differs,
// so the caret and the selection stay while the text is the same.
void syncAutomationEditor(QPlainTextEdit &editor, const QString &text);

} // namespace quorell
