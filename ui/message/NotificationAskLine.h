#pragma once

#include "viewmodels/message/NotificationAskLineModel.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// The offer to turn notifications on for the agent that just finished:
// "Get a notification when <agent> finishes?" with "Not now" and "Turn on".
// It shows its model's offer (no offer: it takes no space), tells the model
// each time the offer comes on screen and leaves it, and hands the two
// answers on.
class NotificationAskLine final : public QWidget
{
    Q_OBJECT

public:
    explicit NotificationAskLine(NotificationAskLineModel::Dependencies model, QWidget *parent = nullptr);
    // A line deleted while on screen gets no hide event: its model tells the
    // service it left.
    ~NotificationAskLine() override;

    NotificationAskLineModel &model() { return m_model; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showOffer();
    void applyColours();

    NotificationAskLineModel m_model;
    QWidget *m_card;
    QLabel *m_bell;
    QLabel *m_text;
};

} // namespace quorell
