#pragma once

#include <QtWidgets/QWidget>

class QPlainTextEdit;

namespace quorell {

class GrowingTextEdit;

// A captioned text field of the proposal sheets: it grows with its wrapped
// text from the fewest to the most lines it shows, then scrolls. The caption
// is hidden from screen readers, which name the field by the same label. The
// text goes to the owner on every keystroke, untrimmed. A one-line field
// takes no line breaks: Return there is the sheet's confirm.
class ProposalField final : public QWidget
{
    Q_OBJECT

public:
    // An empty prompt shows no placeholder.
    ProposalField(const QString &label, const QString &prompt, int minimumLines, int maximumLines,
        QWidget *parent = nullptr);

    QString text() const;
    // Emits nothing: the owner already knows.
    void setText(const QString &text);
    QPlainTextEdit *editor() const;

Q_SIGNALS:
    void textEdited(const QString &text);
    // Return in a one-line field.
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitBox();

    QWidget *m_box;
    GrowingTextEdit *m_edit;
    int m_minimumLines;
    bool m_settingText = false;
};

} // namespace quorell
