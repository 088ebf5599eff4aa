#pragma once

#include "models/timeline/DispatchRows.h"
#include "models/workspace/Role.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QDialog;

namespace quorell {

struct AssetFanoutStatusRequest;

// The timeline card of an asset fanned out to several agents: what was
// sent, to whom, whether the source was reviewed, shortcuts to the source
// asset and the implementation brief, and for the person who made it the
// "Agents' Status" sheet. Object name "asset-fanout-card".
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

private:
    Inputs m_inputs;
    StatusSheets m_statusSheets;
};

} // namespace quorell
