#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;

namespace quorell {

// A masked one-line field for a key or token: its title, the prompt as
// placeholder, and nothing else; pasting works as in any field. Copying
// out of it does not, as in every masked field.
class SecureFieldWithPaste final : public QWidget
{
    Q_OBJECT

public:
    SecureFieldWithPaste(const QString &label, const QString &prompt, QWidget *parent = nullptr);

    QString label() const;
    // Retitles the field, for one whose secret changes kind.
    void setLabel(const QString &label);
    QString text() const;
    // Emits nothing: the owner already knows.
    void setText(const QString &text);
    QLineEdit *editor() const { return m_field; }

Q_SIGNALS:
    // Each edit the person makes, pastes included.
    void textEdited(const QString &text);

private:
    QLabel *m_title;
    QLineEdit *m_field;
};

} // namespace quorell
