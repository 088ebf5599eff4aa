#include "ui/assets/handoff/FanoutDispatchTimelineRow.h"

#include "viewmodels/assets/handoff/AssetFanoutStatusRequest.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

FanoutDispatchTimelineRow::FanoutDispatchTimelineRow(Inputs inputs, StatusSheets statusSheets, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_statusSheets(std::move(statusSheets))
{
    setObjectName(QStringLiteral("asset-fanout-card"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(m_inputs.viewModel.headline(), this));
}

FanoutDispatchTimelineRow::~FanoutDispatchTimelineRow() = default;

} // namespace quorell
