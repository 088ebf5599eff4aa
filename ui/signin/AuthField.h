#pragma once

#include <QtWidgets/QWidget>

class QAbstractButton;
class QLineEdit;

namespace quorell {

// One input of a sign-in form: a borderless line edit whose placeholder is
// its title and prompt, and, for a password, an eye button that shows or
// masks the text. Revealing only switches the echo mode, so the typed text
// stays. A field starts masked each time it is made. The owner keeps the
// text: it hears textEdited and passes changes back with setText.
class AuthField final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 32;

    AuthField(const QString &placeholder, bool isSecure, QWidget *parent = nullptr);

    QString placeholder() const;
    bool isSecure() const { return m_isSecure; }
    bool isRevealed() const { return m_isRevealed; }
    void setRevealed(bool revealed);

    QString text() const;
    // Emits nothing; keeps the cursor when the text is unchanged.
    void setText(const QString &text);

    // The line edit: for focus, input hints and Return.
    QLineEdit *editor() const { return m_editor; }
    // The eye button; null unless the field is secure.
    QAbstractButton *revealButton() const { return m_reveal; }

Q_SIGNALS:
    // Each edit the person makes.
    void textEdited(const QString &text);
    void returnPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    bool m_isSecure;
    bool m_isRevealed = false;
    QLineEdit *m_editor;
    QAbstractButton *m_reveal = nullptr;
};

} // namespace quorell
