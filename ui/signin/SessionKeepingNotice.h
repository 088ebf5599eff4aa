#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class SecondaryButton;
class SessionKeepingModel;

// The signed-in window's notice, above its content, that the session will not
// be there at the next start: why (the keyring's sentence) and "Try Again".
// Hidden while the model has nothing to say.
class SessionKeepingNotice final : public QWidget
{
    Q_OBJECT

public:
    explicit SessionKeepingNotice(SessionKeepingModel &model, QWidget *parent = nullptr);

private:
    void follow();

    SessionKeepingModel &m_model;
    QLabel *m_message;
    SecondaryButton *m_tryAgain;
};

} // namespace quorell
