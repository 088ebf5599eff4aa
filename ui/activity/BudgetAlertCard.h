#pragma once

#include "models/activity/ActivityResponse.h"

#include <QtWidgets/QAbstractButton>

#include <functional>

class QLabel;

namespace quorell {

// An AI connection whose spending crossed a budget alert threshold. The whole
// card is a button.
class BudgetAlertCard final : public QAbstractButton
{
    Q_OBJECT

public:
    BudgetAlertCard(ActivityBudgetAlert alert, std::function<void()> action, QWidget *parent = nullptr);

    // The provider's display name and " Budget Alert".
    static QString title(const ActivityBudgetAlert &alert);
    // "Threshold of 80% reached ($42.50 / $50.00)": whole percent, amounts
    // with two decimals, no grouping, always a dollar sign.
    static QString subtitle(const ActivityBudgetAlert &alert);

    const ActivityBudgetAlert &alert() const { return m_alert; }
    void setAlert(const ActivityBudgetAlert &alert);
    void setAction(std::function<void()> action);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ActivityBudgetAlert m_alert;
    std::function<void()> m_action;
    QLabel *m_title;
    QLabel *m_subtitle;
};

} // namespace quorell
