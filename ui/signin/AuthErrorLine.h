#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class AccessibilityAnnouncer;

// One line of error text under a sign-in form: a warning triangle and the
// message, wrapping, in the error colour, read as one element. Shown for
// the first time (made, or shown again after being hidden) it announces the
// message; a new message while it stays on screen is not announced.
class AuthErrorLine final : public QWidget
{
    Q_OBJECT

public:
    AuthErrorLine(const QString &message, AccessibilityAnnouncer &announcer, QWidget *parent = nullptr);

    QString message() const;
    void setMessage(const QString &message);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    AccessibilityAnnouncer &m_announcer;
    QLabel *m_icon;
    QLabel *m_text;
    bool m_announced = false;
};

} // namespace quorell
