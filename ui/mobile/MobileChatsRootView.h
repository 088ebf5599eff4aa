#pragma once

#include "ui/mobile/MobileChatsPageFactory.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QDialog;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace quorell {

class AccessibilityAnnouncer;
class MobileChatsWyrleTitle;
class PresentedDialog;
struct ConversationActivity;

// The first tab of the narrow layout: a stack of pages over the selected
// wyrle's overview, under a header with Back, the wyrle switcher, the
// new-thread and the wyrle-settings buttons; the stack follows the model's
// route, and Back goes through it. Its sheets and alerts are window-modal
// dialogs. Refresh (Ctrl+R) reloads the threads.
class MobileChatsRootView final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        MobileChatsRootModel::Dependencies model;
        MobileChatsPageFactory pages;
        AccessibilityAnnouncer &announcer;
    };

    explicit MobileChatsRootView(Dependencies dependencies, QWidget *parent = nullptr);
    ~MobileChatsRootView() override;

    MobileChatsRootModel &model() const { return *m_model; }

    // The hosting tab root's inputs.
    void setRunningActivity(QHash<QString, ConversationActivity> activity);
    void setSelected(bool selected);
    void setRootTaps(int taps);
    void setTabBarSelections(int selections);

    // The page on top of the stack (the root while nothing is pushed).
    QWidget *topPage() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();
    void syncStack();
    void syncHeader();
    void syncSheets();
    // Presents what make builds for key; shown runs when it first shows.
    void presentMade(PresentedDialog &sheet, const std::optional<QString> &key,
        const MobileChatsPageFactory::MakeSheet &make, std::function<void()> dismissed,
        std::function<void()> shown = {});
    QDialog *makeSwitcherSheet();
    QWidget *makeRoot();
    QWidget *destination(const MobileChatsStackPage &page);

    // The destinations: one builder per kind of page, each an empty page
    // when what it needs is missing. A page's window title is the header's
    // title while it is on top.
    QWidget *placeDestination(MobileWyrlePlace place);
    QWidget *pathDestination(const PathRoute &route);
    QWidget *assetDestination(const Asset &asset);
    QWidget *wyrleSettingsDestination(const Wyrle &wyrle);
    QWidget *settingsMemoryDestination(const Wyrle &wyrle);
    QWidget *threadDestination(const Thread &thread);
    QWidget *draftDestination(const Wyrle &wyrle);
    QWidget *conversationAssetsDestination(const Wyrle &wyrle);
    QWidget *memoryDestination();
    QWidget *overviewRoot();

    Dependencies m_deps;
    MobileChatsRootModel *m_model;
    QWidget *m_header;
    QToolButton *m_back;
    QAbstractButton *m_switcherButton;
    MobileChatsWyrleTitle *m_switcherTitle;
    QToolButton *m_newThread;
    QToolButton *m_wyrleSettings;
    QLabel *m_pageTitle;
    // The asset link's progress.
    QLabel *m_assetStatus;
    QLineEdit *m_search;
    QStackedWidget *m_stack;
    QWidget *m_root = nullptr;
    QString m_rootIdentity;
    // The shown pages above the root, with their identities.
    QList<QWidget *> m_pages;
    QStringList m_pageIdentities;
    std::unique_ptr<PresentedDialog> m_switcherSheet;
    std::unique_ptr<PresentedDialog> m_routeSheet;
    std::unique_ptr<PresentedDialog> m_addProviderKeySheet;
    std::unique_ptr<PresentedDialog> m_editProviderKeySheet;
    std::unique_ptr<PresentedDialog> m_agentEditorSheet;
    std::unique_ptr<PresentedDialog> m_renameSheet;
    std::unique_ptr<PresentedDialog> m_proposalSheet;
    std::unique_ptr<PresentedDialog> m_threadActionAlert;
    std::unique_ptr<PresentedDialog> m_deleteAlert;
    std::unique_ptr<PresentedDialog> m_assetAlert;
};

} // namespace quorell
