#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class PrimaryButton;
class TextLinkButton;

// The layout of a status line whose stop was not confirmed: a bar in the
// error colour beside "Your stop wasn't confirmed", the sentence that the
// agent may still be working, and Stop again and Details.
class TurnStatusLineWarning final : public QWidget
{
    Q_OBJECT

public:
    explicit TurnStatusLineWarning(QWidget *parent = nullptr);

    void present(const QString &agentName, bool stopAgain, bool details);

Q_SIGNALS:
    void stopAgainClicked();
    void detailsClicked();

private:
    QLabel *m_sentence;
    PrimaryButton *m_stopAgain;
    TextLinkButton *m_details;
};

} // namespace quorell
