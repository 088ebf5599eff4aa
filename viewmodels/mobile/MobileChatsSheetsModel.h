#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/providers/AddProviderKeyRequest.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/shell/ThreadActionTarget.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class MobileChatsViewModel;
class TaskGroup;

// One presentation of the agent editor sheet.
struct MobileChatsEditAgentRequest
{
    QString wyrleId{};
    QString roleId{};
    AnalyticsEntryPoint entryPoint = AnalyticsEntryPoint::unknown;

    const QString &id() const { return roleId; }
    friend bool operator==(const MobileChatsEditAgentRequest &, const MobileChatsEditAgentRequest &) = default;
};

// The sheets over the chats tab of the narrow layout, without painting:
// which of the AI-connection, agent editor, rename and proposal sheets is
// asked for, and what opens and closes them. A sheet the person opens or
// closes counts as a change of the tab's screen; one a link opens does not.
// Made by the tab's root model, which it shares the chats view model and
// the running work with. Main thread only.
class MobileChatsSheetsModel final : public QObject
{
    Q_OBJECT

public:
    using EditAgentRequest = MobileChatsEditAgentRequest;

    struct Dependencies
    {
        MobileChatsViewModel &chats;
        AnalyticsService &analytics;
        // The tab's running work: a rename, a new wyrle and a reload of the
        // AI connections run in it.
        TaskGroup &tasks;
        // The tab's screen changed.
        std::function<void()> countScreenChange;
        // Reports the screen the tab shows now.
        std::function<void(AnalyticsEntryPoint)> reportVisibleScreen;
    };

    enum class Field {
        addProviderKeyRequest,
        editProviderKeyAccount,
        editAgentRequest,
        threadToRename,
        threadToShare,
    };
    Q_ENUM(Field)

    explicit MobileChatsSheetsModel(Dependencies dependencies, QObject *parent = nullptr);

    const std::optional<AddProviderKeyRequest> &addProviderKeyRequest() const { return m_addProviderKeyRequest; }
    const std::optional<ProviderAccount> &editProviderKeyAccount() const { return m_editProviderKeyAccount; }
    const std::optional<EditAgentRequest> &editAgentRequest() const { return m_editAgentRequest; }
    const std::optional<ThreadActionTarget> &threadToRename() const { return m_threadToRename; }
    const std::optional<ThreadActionTarget> &threadToShare() const { return m_threadToShare; }

    // --- The AI-connection sheets ---
    void presentAddProviderKey(const AddProviderKeyRequest &request);
    void presentEditProviderKey(const ProviderAccount &account);
    void finishAddProviderKey(bool added);
    void finishEditProviderKey();

    // --- The agent editor ---
    void presentAgentEditor(const EditAgentRequest &request);
    // Its window first came on screen.
    void agentEditorShown();
    // It closed: cancelled, finished, or dismissed by the person.
    void cancelAgentEditor();
    void finishAgentEditor();
    void dismissAgentEditor();

    // --- The thread sheets, asked for from the overview and the toolbar ---
    void requestRename(const Thread &thread);
    // The rename sheet's commit, and its close without one.
    void commitRename(const ThreadActionTarget &target, const QString &title);
    void dismissRename();
    void shareAsProposal(const Thread &thread);
    void dismissShare();

    // --- The create-wyrle sheet ---
    void createWyrleSheetShown();
    void wyrleCreated(const Wyrle &wyrle);
    void dismissCreateWyrle();

    // --- What a link opens, no change of screen ---
    void openFromLink(const AddProviderKeyRequest &request);
    void openFromLink(const ProviderAccount &account);
    void openFromLink(const EditAgentRequest &request);

Q_SIGNALS:
    void changed(MobileChatsSheetsModel::Field field);

private:
    Dependencies m_deps;
    FieldNotifier<MobileChatsSheetsModel, Field> m_notifier{*this, &MobileChatsSheetsModel::changed};

    std::optional<AddProviderKeyRequest> m_addProviderKeyRequest;
    std::optional<ProviderAccount> m_editProviderKeyAccount;
    std::optional<EditAgentRequest> m_editAgentRequest;
    std::optional<ThreadActionTarget> m_threadToRename;
    std::optional<ThreadActionTarget> m_threadToShare;
};

} // namespace quorell
