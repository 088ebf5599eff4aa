#pragma once

#include "base/async/TaskHandle.h"

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QHBoxLayout;

namespace quorell {

class ProviderHealthChipViewModel;
class SmallSpinner;
class StatusDot;

// Whether a connection on the person's own machines is usable: a dot alone
// (compact, with the explanation as tooltip) or a labelled pill with the
// explanation below it. Checks once it is shown, then waits for an offline
// computer; hiding or destroying the chip ends the wait. A check under way
// keeps its model alive to its end.
class ProviderHealthChipView final : public QWidget
{
    Q_OBJECT

public:
    ProviderHealthChipView(std::shared_ptr<ProviderHealthChipViewModel> model, bool compact, QWidget *parent = nullptr);
    ~ProviderHealthChipView() override;

    const ProviderHealthChipViewModel &model() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    std::shared_ptr<ProviderHealthChipViewModel> m_model;
    bool m_compact;
    TaskHandle m_task;
    QWidget *m_pill;
    QHBoxLayout *m_pillLayout;
    StatusDot *m_dot;
    SmallSpinner *m_spinner;
    QLabel *m_label = nullptr;
    QLabel *m_caption = nullptr;
};

} // namespace quorell
