#pragma once

#include <QtWidgets/QWidget>

#include <limits>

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
    // Along the vertical axis: the fewest and most lines it shows, scrolling
    // beyond them (1 and unbounded by default).
    void setLineLimits(int minimum, int maximum);

Q_SIGNALS:
    // Each edit the person makes.
    void textEdited(const QString &text);

private:
    void fitToLines();

    Axis m_axis;
    QLabel *m_title;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_lines = nullptr;
    int m_minimumLines = 1;
    int m_maximumLines = std::numeric_limits<int>::max();
    bool m_settingText = false;
};

} // namespace quorell
