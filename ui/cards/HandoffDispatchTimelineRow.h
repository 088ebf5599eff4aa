#pragma once

#include "models/timeline/DispatchRows.h"

#include <QtWidgets/QWidget>

#include <functional>

class QUrl;

namespace quorell {

class AssetFittingRow;

// The row of an asset handed off to one agent: "Sent to agent", whether the
// source was approved or only proposed, and shortcuts to the source asset,
// the implementation brief and the destination turn. Keeps nothing.
class HandoffDispatchTimelineRow final : public QWidget
{
    Q_OBJECT

public:
    using OpenTurn = std::function<void(const QString &turnId)>;
    using OpenAsset = std::function<void(const QString &assetId)>;
    using OpenURL = std::function<void(const QUrl &url)>;

    // Empty callbacks are absent: without onOpenAsset an asset opens by its
    // deep link through openURL (the desktop's URL handling when empty).
    HandoffDispatchTimelineRow(HandoffDispatchTimelineViewModel viewModel, OpenTurn onOpenTurn = {},
        OpenAsset onOpenAsset = {}, OpenURL openURL = {}, QWidget *parent = nullptr);

    const HandoffDispatchTimelineViewModel &viewModel() const { return m_viewModel; }

    // At accessibility text sizes the buttons always stack.
    void setUsesAccessibilityTextSize(bool accessibilitySize);

    static QString accessibilityLabel(bool sourceReviewed);
    bool isStacked() const;

private:
    void openAsset(const QString &assetId);

    HandoffDispatchTimelineViewModel m_viewModel;
    OpenTurn m_onOpenTurn;
    OpenAsset m_onOpenAsset;
    OpenURL m_openURL;
    AssetFittingRow *m_buttons;
};

} // namespace quorell
