#pragma once

#include "models/timeline/AssetTimelineCardViewModel.h"

#include <QtWidgets/QWidget>

namespace quorell {

// One quiet outlined line for an asset entry whose proposal was deleted,
// with the asset's title when known. Offers nothing.
class AssetProposalDeletedTimelineRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumRowWidth = 640;

    explicit AssetProposalDeletedTimelineRow(AssetTimelineCardViewModel viewModel, QWidget *parent = nullptr);

    const AssetTimelineCardViewModel &viewModel() const { return m_viewModel; }

    static QString accessibilityLabel(const AssetTimelineCardViewModel &viewModel);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AssetTimelineCardViewModel m_viewModel;
};

} // namespace quorell
