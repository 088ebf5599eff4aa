#pragma once

#include "base/ref/Required.h"
#include "ui/assets/AssetLibraryDetailPane.h"
#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <utility>

class QDialog;
class QLineEdit;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;

namespace quorell {

class AssetDetailView;
class AssetDownloadBanner;

// The page of one wyrle's assets: the toolbar (layout, Sort, Filter, search,
// "New Asset…"), the asset area, the inspector of the selected asset, the
// window-modal open asset with its "Done", the download banner, and the
// sheets and dialogs the page model asks for. Sheets and dialogs show above
// the open asset while one is open.
class AssetLibraryView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        AssetLibraryPageModel::Services page;
        // The creation sheet of "New Asset…".
        Required<QDialog *(const AssetCreationSheetRequest &request, QWidget *parent)> makeCreationSheet;
        // The sheets of the send, share, propose and deck export requests.
        AssetCardViews views;
    };

    AssetLibraryView(Services services, AssetLibraryPageModel::Inputs inputs, QWidget *parent = nullptr);
    ~AssetLibraryView() override;

    AssetLibraryPageModel &model() { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeToolbar();
    void showContent();
    void showInspector();
    // The detail pane of an asset in the inspector or the open asset.
    AssetLibraryDetailPane detailPane(AssetDetailStyle style);
    // File > Send To acts on the command target while the content shows.
    void publishSendCommands();
    void showBanners();
    void showOpenAsset();
    // The open asset stands over the asset area, inside the window, clear of
    // the inspector where the window is wide enough and otherwise over as
    // little of it as it can: never over the inspector's close button.
    void placeOpenAsset();
    void showPreview();
    void showExporter();
    void presentCreation();
    void presentRequest(AssetLibraryPageModel::Field field);
    void presentAgentReference();
    void presentProposalDeletion();
    void presentProposalDeletionFailure();
    // Where sheets and dialogs go: above the open asset while one is open.
    QWidget *presenter();
    // An asset opened or closed: what shows above one goes above the other.
    void rehomeRoutedPresentations();
    void openSheet(QDialog *sheet, std::function<void()> onClosed);

    Services m_services;
    AssetLibraryPageModel *m_model;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_states = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_loadFailure = nullptr;
    QWidget *m_content = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_inspector = nullptr;
    QWidget *m_closeInspector = nullptr;
    QVBoxLayout *m_inspectorLayout = nullptr;
    QPointer<AssetDetailView> m_inspectorPane;
    AssetDownloadBanner *m_banner = nullptr;
    QPointer<QDialog> m_openAsset;
    QPointer<AssetDownloadBanner> m_openAssetBanner;
    QPointer<QDialog> m_preview;
    QPointer<QDialog> m_creationSheet;
    QPointer<QDialog> m_agentReferenceSheet;
    QPointer<QDialog> m_deletionQuestion;
    QPointer<QDialog> m_deletionFailure;
    QHash<int, QPointer<QDialog>> m_requestSheets;
};

} // namespace quorell
