#pragma once

#include <QtWidgets/QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorell {

// The window-modal sheet in which the person gives a key file's passphrase:
// for an export twice, at least 12 characters, which the sheet says; for an
// import once. It hands the passphrase on and stays up until its owner
// closes it, so that a refusal shows in it and the person can try again;
// the fields are emptied whenever it hands one on or closes.
class KeyPassphraseSheet final : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose { exporting, importing };

    // fileName names the file to the person.
    KeyPassphraseSheet(Purpose purpose, const QString &fileName, QWidget *parent = nullptr);

    // Why the last passphrase was refused; nothing clears it.
    void setError(const std::optional<QString> &error);
    // While its owner works with a passphrase the sheet takes no other.
    void setBusy(bool busy);
    bool canSubmit() const;

Q_SIGNALS:
    void submitted(const QString &passphrase);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void done(int result) override;

private:
    void submit();
    void followInput();
    void fitHeight();
    void forgetInput();

    Purpose m_purpose;
    QLineEdit *m_passphrase;
    QLineEdit *m_repeat = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_error;
    QPushButton *m_submit;
    bool m_busy = false;
};

} // namespace quorell
