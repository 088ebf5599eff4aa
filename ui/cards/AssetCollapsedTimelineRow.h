#pragma once

#include "models/timeline/AssetTimelineCardViewModel.h"

#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;

// One line standing for an asset card the timeline keeps collapsed: the
// type's symbol, the asset's name, its proposal or status state and a
// chevron. A tap anywhere on the frame expands the card and says so.
class AssetCollapsedTimelineRow final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int maximumRowWidth = 640;

    AssetCollapsedTimelineRow(AssetTimelineCardViewModel viewModel, std::function<void()> onExpand,
        AccessibilityAnnouncer &announcer, QWidget *parent = nullptr);

    const AssetTimelineCardViewModel &viewModel() const { return m_viewModel; }

    // humanizedSnakeCase of the type, when there is one.
    static std::optional<QString> typeLabel(const AssetTimelineCardViewModel &viewModel);
    // The title, else the type label, else "Asset".
    static QString name(const AssetTimelineCardViewModel &viewModel);
    // The proposal's state first, then the asset's status; none for neither.
    static std::optional<QString> stateText(const AssetTimelineCardViewModel &viewModel);
    static QString accessibilityLabel(const AssetTimelineCardViewModel &viewModel);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void expand();

    AssetTimelineCardViewModel m_viewModel;
    std::function<void()> m_onExpand;
    AccessibilityAnnouncer &m_announcer;
};

} // namespace quorell
