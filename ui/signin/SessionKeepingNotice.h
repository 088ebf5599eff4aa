#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class SecondaryButton;
class SessionKeepingModel;

// The window's notice, above its content, that the keyring refused to keep
// the signed-in session for the next start: what that means, why (the
// keyring's sentence) and "Try Again". Hidden while the model has nothing of
// the kind to say; a start that waits for the stored session says so in the
// window itself (RestoringSessionView).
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
