#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quorell {

// A multi-line monospaced editor for a credentials JSON. A JSON the person
// did not type here (one found on this computer, or filled from a paste) is
// never drawn: a line says what it is, and "Replace" empties it for another.
class CredentialJSONEditor final : public QWidget
{
    Q_OBJECT

public:
    explicit CredentialJSONEditor(const QString &placeholder, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Emits nothing: the owner already knows. A new text hides behind its
    // summary.
    void setText(const QString &text);
    bool isConcealed() const;

    QPlainTextEdit *editor() const { return m_editor; }
    QLabel *summary() const { return m_summary; }
    QPushButton *replaceButton() const { return m_replace; }

Q_SIGNALS:
    // Each edit the person makes, Replace included.
    void textEdited(const QString &text);

private:
    void showConcealed(bool concealed);

    QString m_text;
    QPlainTextEdit *m_editor;
    QWidget *m_summaryRow;
    QLabel *m_summary;
    QPushButton *m_replace;
};

} // namespace quorell
