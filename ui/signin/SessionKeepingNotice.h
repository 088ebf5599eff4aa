#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class SecondaryButton;
class SessionKeepingModel;

// The window's notice, above its content, that the keyring refused the
// session (the stored one cannot be read yet, or this one will not be there
// at the next start): what that means, why (the keyring's sentence) and
// "Try Again". Hidden while the model has nothing to say.
class SessionKeepingNotice final : public QWidget
{
    Q_OBJECT

public:
    explicit SessionKeepingNotice(SessionKeepingModel &model, QWidget *parent = nullptr);

private:
    void follow();

    SessionKeepingModel &m_model;
    QLabel *m_heading;
    QLabel *m_message;
    SecondaryButton *m_tryAgain;
};

} // namespace quorell
