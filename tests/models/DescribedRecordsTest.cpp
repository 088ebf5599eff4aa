#include "tests/support/DescribedRecordCheck.h"

#include "models/activity/ActivityResponseFields.h"
#include "models/assets/AssetFields.h"
#include "models/assets/AssetEnums.h"
#include "models/assets/AssetUploadCapabilitiesFields.h"
#include "models/assets/ImplementationBriefFields.h"
#include "models/chat/AgentTaskFields.h"
#include "models/chat/ChatMessageFields.h"
#include "models/chat/MessageDetailsFields.h"
#include "models/chat/RunRecordsFields.h"
#include "models/chat/TokenUsageFields.h"
#include "models/common/AnyJSONValue.h"
#include "models/connectedapps/GooglePickerFileFields.h"
#include "models/memory/MemoryFields.h"
#include "models/memory/MemoryProposalAccessKeyFields.h"
#include "models/slack/SlackAnswersFields.h"
#include "models/slack/SlackDraftFields.h"
#include "models/slack/SlackMentionFields.h"
#include "models/tasks/AutomationGrantFields.h"
#include "models/tasks/CreateTasksFromSourceFields.h"
#include "models/tasks/ExecutionSpecFields.h"
#include "models/tasks/ScheduledTaskFields.h"
#include "models/tasks/SharedProposalFields.h"
#include "models/tasks/SurfaceArtifactFields.h"
#include "models/tasks/TaskMentionFields.h"
#include "models/workspace/ClaudeUsageLimitsFields.h"
#include "models/workspace/KeyQuestionFields.h"
#include "models/workspace/MCPServerFields.h"
#include "models/workspace/MembersFields.h"
#include "models/workspace/ProviderAccountFields.h"
#include "models/workspace/ProviderInitializationStatusFields.h"
#include "models/workspace/RoleFields.h"
#include "models/workspace/SlackChannelListFields.h"
#include "models/workspace/ThreadFields.h"
#include "models/workspace/UsageFields.h"
#include "models/workspace/UserFields.h"
#include "models/workspace/WorkspaceMCPTokenMetadataFields.h"
#include "models/workspace/WyrleFields.h"
#include "models/workspace/WyrleAppBindingFields.h"
#include "models/workspace/WyrleAppResourcesFields.h"
#include "models/workspace/WyrleMCPServerFields.h"
#include "models/workspace/WyrleProviderAccountsFields.h"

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
