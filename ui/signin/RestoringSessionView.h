#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class PrimaryButton;
class SessionKeepingModel;

// The window's content while the start restores the stored session: its
// background alone while that is quick, and while the keyring refuses to
// give the session up, in the middle of the window, what is wrong (the
// keyring's own sentence says what to do), that the person is still signed
// in, and "Try Again".
class RestoringSessionView final : public QWidget
{
    Q_OBJECT

public:
    explicit RestoringSessionView(SessionKeepingModel &model, QWidget *parent = nullptr);

private:
    void follow();

    SessionKeepingModel &m_model;
    QWidget *m_column;
    QLabel *m_heading;
    QLabel *m_message;
    PrimaryButton *m_tryAgain;
};

} // namespace quorell
