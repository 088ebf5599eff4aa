#pragma once

#include <QtWidgets/QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace quorell {

// A caption over a text field in its box: one line, or, multi-line, a field
// that wraps and grows from one to four lines. Edits go out as textEdited;
// setText from the owner emits nothing.
class AgentLabelledField final : public QWidget
{
    Q_OBJECT

public:
    AgentLabelledField(const QString &label, const QString &placeholder, bool multiline, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // The QLineEdit or QPlainTextEdit the person types in.
    QWidget *editor() const;

Q_SIGNALS:
    void textEdited(const QString &text);

private:
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_lines = nullptr;
};

} // namespace quorell
