#pragma once

#include "models/timeline/DispatchRows.h"
#include "models/workspace/Role.h"
#include "ui/shell/PresentedDialog.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class AssetFittingRow;
struct AssetFanoutStatusRequest;

// The timeline card of an asset fanned out to several agents: what was
// sent, to whom, whether the source was reviewed, shortcuts to the source
// asset and the implementation brief, and for the person who made it the
// "Agents' Status" sheet, presented by the card. Object name
// "asset-fanout-card".
class FanoutDispatchTimelineRow final : public QWidget
{
    Q_OBJECT

public:
    using OpenAsset = std::function<void(const QString &assetId)>;

    // What opening the status sheet needs; made once per account.
    struct StatusSheets
    {
        // The identity service's user signed in now; none when nobody is.
        std::function<std::optional<QString>()> currentFirebaseUserID;
        // A window-modal status sheet for the request over the card's roles.
        std::function<QDialog *(const AssetFanoutStatusRequest &request, const QList<Role> &roles, QWidget *parent)>
            make;
    };

    struct Inputs
    {
        FanoutDispatchTimelineViewModel viewModel{};
        // The wyrle's agents, naming the children.
        QList<Role> roles{};
        QString wyrleId{};
        // The signed-in person's backend id.
        std::optional<QString> currentUserId{};
        // Absent: the two asset buttons are not shown.
        OpenAsset onOpenAsset{};
    };

    FanoutDispatchTimelineRow(Inputs inputs, StatusSheets statusSheets, QWidget *parent = nullptr);
    ~FanoutDispatchTimelineRow() override;

    const FanoutDispatchTimelineViewModel &viewModel() const { return m_inputs.viewModel; }
    const Inputs &inputs() const { return m_inputs; }

    // The children's names in order ("Agent" for an unknown role), joined with ", ".
    static QString agentNames(const FanoutDispatchTimelineViewModel &viewModel, const QList<Role> &roles);

    // At accessibility text sizes the buttons always stack.
    void setUsesAccessibilityTextSize(bool accessibilitySize);
    bool isStacked() const;
    // The status sheet up now, if any.
    QDialog *statusSheet() const { return m_statusSheet.dialog(); }

private:
    void openStatus();

    Inputs m_inputs;
    StatusSheets m_statusSheets;
    AssetFittingRow *m_buttons;
    PresentedDialog m_statusSheet;
};

} // namespace quorell
