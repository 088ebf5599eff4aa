#pragma once

#include <QtWidgets/QWidget>

class QLineEdit;
class QToolButton;

namespace quorell {

// The sidebar's search field on its rounded background: a magnifying glass,
// the field ("Search threads") and, while it holds text, a button that
// closes the whole search. Escape in the field closes it too. The owner
// holds the text and whether the field should have the focus.
class ThreadSearchFieldRow final : public QWidget
{
    Q_OBJECT

public:
    explicit ThreadSearchFieldRow(QWidget *parent = nullptr);

    QString text() const;
    // The owner's text; sends no textEdited.
    void setText(const QString &text);
    // Focuses the field, now or as soon as it is shown; false takes the
    // focus away from it.
    void setFocused(bool focused);

    QLineEdit &field() const { return *m_field; }

Q_SIGNALS:
    void textEdited(const QString &text);
    // Escape in the field, or the close button.
    void closeRequested();
    // The field gained or lost the focus; not when only the window did.
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void focusField();
    void showCloseButton();

    QLineEdit *m_field;
    QToolButton *m_close;
    bool m_wantsFocus = false;
};

} // namespace quorell
