#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quorell {

// A titled text field with a placeholder prompt: one line along the
// horizontal axis; along the vertical one it grows a line at a time with its
// text. It sets no font or style of its own.
class FormTextField final : public QWidget
{
    Q_OBJECT

public:
    enum class Axis { horizontal, vertical };

    FormTextField(const QString &label, const QString &prompt, Axis axis, QWidget *parent = nullptr);

    QString label() const;
    Axis axis() const { return m_axis; }
    QString text() const;
    // Emits nothing: the owner already knows.
    void setText(const QString &text);
    // The editor the person types in: a QLineEdit or a QPlainTextEdit.
    QWidget *editor() const;

Q_SIGNALS:
    // Each edit the person makes.
    void textEdited(const QString &text);

private:
    void fitToLines();

    Axis m_axis;
    QLabel *m_title;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    bool m_settingText = false;
};

} // namespace quorell
