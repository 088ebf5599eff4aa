#pragma once

#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAvailability.h"
#include "models/timeline/AssetTimelineCardViewModel.h"
#include "services/analytics/AttemptVocabulary.h"
#include "ui/cards/AssetCardServices.h"
#include "viewmodels/assets/AssetSheetRequests.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <optional>

class QDialog;
class QUrl;
class QVBoxLayout;

namespace quorell {

// The timeline card of an asset a thread talks about: has its
// AssetDiscussionModel load the asset (again for a new reload token or a
// proposal change naming it) and change its status, shows it through
// AssetDiscussionCard and carries out the rest of what that card reports:
// copying its link, and the five send sheets with the analytics attempt
// each request carries. A placeholder with
// "Open in Assets" stands until the first load succeeds.
class AssetDiscussionTimelineCard final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        AssetTimelineCardViewModel viewModel{};
        bool isSharedWyrle{false};
        qint64 reloadToken{0};
        // Empty: absent.
        std::function<void(const Asset &)> onOpenInLibrary{};
        std::function<void(const QString &assetId)> onOpenAssetId{};
    };
    using OpenURL = std::function<void(const QUrl &url)>;

    // Without openURL, links open through the desktop's URL handling.
    AssetDiscussionTimelineCard(Inputs inputs, const AssetCardServices &services, OpenURL openURL = {},
        QWidget *parent = nullptr);
    ~AssetDiscussionTimelineCard() override;

    // New inputs in place; a changed load key reloads while shown.
    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }

    // "<asset id>:<reload token>:<proposal changes>"
    QString loadKey() const;
    const std::optional<Asset> &asset() const { return m_model->asset(); }
    const AssetAvailability &availability() const { return m_model->availability(); }
    bool isBusy() const { return m_model->isBusy(); }
    const std::optional<QString> &errorMessage() const { return m_model->errorMessage(); }
    // Status actions by status, then the offered send destinations.
    QList<AssetAction> primaryActions(const Asset &asset) const;
    // The request presenting each sheet kind, by AssetSheetRequest's index.
    const std::optional<AssetSheetRequest> &request(std::size_t kind) const { return m_requests.at(kind); }
    std::optional<FeatureAttempt> activeAttempt() const;

    void handleAction(const AssetAction &action, const Asset &asset);
    void beginSend(AssetSendDestination destination, const Asset &asset);
    void openInLibrary();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startLoad();
    void loadSendApps();
    void handleProposalChange(const QStringList &assetIds);
    void setRequest(std::size_t kind, std::optional<AssetSheetRequest> request);
    void presentSheet(std::size_t kind);
    void syncActiveAttempt();
    void openURL(const QUrl &url);
    void scheduleRender();
    void render();
    QWidget *makeAssetContent();
    // What the card shows until its asset is loaded, or when it cannot be.
    QWidget *makeLoadingContent();

    Inputs m_inputs;
    const AssetCardServices &m_services;
    OpenURL m_openURL;
    AssetDiscussionModel *m_model;
    std::array<std::optional<AssetSheetRequest>, 5> m_requests;
    std::array<QPointer<QDialog>, 5> m_sheets;
    std::optional<FeatureAttempt> m_reportedAttempt;
    qint64 m_proposalChanges{0};
    bool m_renderPending{false};
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
};

} // namespace quorell
