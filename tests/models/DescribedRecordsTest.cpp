#include "tests/support/DescribedRecordCheck.h"

#include "models/activity/ActivityResponse.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetEnums.h"
#include "models/assets/AssetUploadCapabilities.h"
#include "models/assets/ImplementationBrief.h"
#include "models/chat/AgentTask.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/MessageDetails.h"
#include "models/chat/RunRecords.h"
#include "models/chat/TokenUsage.h"
#include "models/common/AnyJSONValue.h"
#include "models/connectedapps/GooglePickerFile.h"
#include "models/memory/Memory.h"
#include "models/memory/MemoryProposalAccessKey.h"
#include "models/slack/SlackAnswers.h"
#include "models/slack/SlackDraft.h"
#include "models/slack/SlackMention.h"
#include "models/tasks/AutomationGrant.h"
#include "models/tasks/CreateTasksFromSource.h"
#include "models/tasks/ExecutionSpec.h"
#include "models/tasks/ScheduledTask.h"
#include "models/tasks/SharedProposal.h"
#include "models/tasks/SurfaceArtifact.h"
#include "models/tasks/TaskMention.h"
#include "models/workspace/ClaudeUsageLimits.h"
#include "models/workspace/KeyQuestion.h"
#include "models/workspace/MCPServer.h"
#include "models/workspace/Members.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "models/workspace/Role.h"
#include "models/workspace/SlackChannelList.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Usage.h"
#include "models/workspace/User.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"
#include "models/workspace/Wyrle.h"
#include "models/workspace/WyrleAppBinding.h"
#include "models/workspace/WyrleAppResources.h"
#include "models/workspace/WyrleMCPServer.h"
#include "models/workspace/WyrleProviderAccounts.h"

namespace quorell {

// The field types with rules of their own.
template <JSONNullReading nullReading>
struct test::Sample<AnyJSON<nullReading>>
{
    static AnyJSON<nullReading> make(int salt)
    {
        return {.value = typename AnyJSON<nullReading>::Object{{QStringLiteral("k"), {.value = qint64(salt)}}}};
    }
};
template <>
struct test::Sample<AssetType>
{
    static AssetType make(int) { return {.rawValue = QStringLiteral("document")}; }
};
template <>
struct test::Sample<BriefSourceAsset>
{
    static BriefSourceAsset make(int)
    {
        return {.id = QStringLiteral("asset-1"), .assetId = QStringLiteral("asset-1"), .title = QStringLiteral("Deck")};
    }
};
// A design token is given a new identity at each read, so only an empty list
// of them reads back equal.
template <>
struct test::Sample<QList<BriefDesignToken>>
{
    static QList<BriefDesignToken> make(int) { return {}; }
};
template <>
struct test::Sample<ClaudeUsageLimits>
{
    static ClaudeUsageLimits make(int salt)
    {
        return {.fiveHour = ClaudeLimitWindow{.utilization = 0.5, .resetsAt = sampleOf<QDateTime>(salt)}};
    }
};
template <>
struct test::Sample<ConnectedAccountChoice>
{
    static ConnectedAccountChoice make(int)
    {
        return {.id = QStringLiteral("acct"),
            .provider = QStringLiteral("figma"),
            .displayName = QStringLiteral("Ada"),
            .status = QStringLiteral("active"),
            .connectedWithToken = true};
    }
};

namespace {

template <typename T>
class DescribedModelRecord : public ::testing::Test
{
};
TYPED_TEST_SUITE_P(DescribedModelRecord);

TYPED_TEST_P(DescribedModelRecord, readsWhatItWritesAndNamesEachMissingKey)
{
    test::checkDescribedRecord<TypeParam>();
}
REGISTER_TYPED_TEST_SUITE_P(DescribedModelRecord, readsWhatItWritesAndNamesEachMissingKey);

// Every record of this layer that describes its fields, by area.
using ActivityRecords = ::testing::Types<ActivityBudgetAlert>;
INSTANTIATE_TYPED_TEST_SUITE_P(Activity, DescribedModelRecord, ActivityRecords);

using AssetsRecords =
    ::testing::Types<AssetImportProvenance, AssetUploadCapabilities, BriefTarget, ImplementationBrief>;
INSTANTIATE_TYPED_TEST_SUITE_P(Assets, DescribedModelRecord, AssetsRecords);

using ChatRecords = ::testing::Types<AgentTask, ChatMessage, FileAttachmentDetail, ParsedImage, ToolCallDetail,
    RunArtifact, TokenUsage>;
INSTANTIATE_TYPED_TEST_SUITE_P(Chat, DescribedModelRecord, ChatRecords);

using ConnectedappsRecords = ::testing::Types<GooglePickerFile>;
INSTANTIATE_TYPED_TEST_SUITE_P(Connectedapps, DescribedModelRecord, ConnectedappsRecords);

using MemoryRecords = ::testing::Types<Memory, MemoryProposalAccessKey>;
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, DescribedModelRecord, MemoryRecords);

using SlackRecords = ::testing::Types<SlackAnswers, SlackAnswerAgent, SlackAnsweringWyrle, SlackDraft, SlackDraftResult,
    SlackMention, SlackMentions, SlackTaskMessage>;
INSTANTIATE_TYPED_TEST_SUITE_P(Slack, DescribedModelRecord, SlackRecords);

using TasksRecords = ::testing::Types<GrantItem, GrantHoldings::Removed, GrantHoldings, AutomationInfo,
    CreateTasksFromSourceResponse, ToolPlanStep, ExecutionSpecDTO, ScheduledTaskLastRun, ScheduledTask,
    SharedProposalAssignment, SharedProposalContent, SharedProposalApprover, SharedProposalResponse,
    SharedProposalViewer, SharedProposal, PendingSharedProposal, SharedProposalAgentStart, SurfaceArtifact, TaskMention,
    TaskMentionsIncomplete, TaskMentions>;
INSTANTIATE_TYPED_TEST_SUITE_P(Tasks, DescribedModelRecord, TasksRecords);

using WorkspaceRecords = ::testing::Types<ClaudeLimitWindow, KeyQuestion, MCPTool, MCPServer, MCPTestResult,
    WyrleMember, WyrleInvite, ActivityWyrleInvite, ThreadParticipant, ProviderAccount, ModelMetadata, RolePersona,
    RoleSettings, Role, SlackChannelList::Channel, SlackChannelList, ThreadStructuredPreview, ClaudeFolder,
    ThreadClaude, ClaudeContext, BudgetResponse, UserProfile, UserSettings, UserStats, WorkspaceMCPTokenMetadata,
    WorkspaceMCPToolCall, MintWorkspaceMCPTokenResponse, WyrleSettings, WyrleAppBinding, WyrleConnectedApps,
    WyrleAppResources::DriveFile, WyrleAppResources::FigmaFolder, WyrleAppResources::LinearTeam,
    WyrleAppResources::SlackChannel, WyrleAppResources::NotionPage, WyrleAppResources::NotionTaskDatabase,
    WyrleAppResources, WyrleMCPServer, WyrleMCPServers, WyrleProviderAccount, WyrleProviderAccounts>;
INSTANTIATE_TYPED_TEST_SUITE_P(Workspace, DescribedModelRecord, WorkspaceRecords);

} // namespace
} // namespace quorell
