/*
 * Runs one shared check over the record types of the API layer, as a type-parameterized GoogleTest
 * suite. The suite is defined and registered once; the type lists further down then instantiate it
 * under one prefix per area. The fixture holds no state: the check gets only the type and does the
 * rest itself. To cover another record, add it to the list of its area.
 */
#include "tests/support/DescribedRecordCheck.h"

#include "api/assets/AssetAppSendRecordsFields.h"
#include "api/assets/AssetFanoutRecordsFields.h"
#include "api/assets/AssetHandoffRecordsFields.h"
#include "api/assets/AssetRequestsFields.h"
#include "api/assets/AssetTransferRecordsFields.h"
#include "api/assets/ExternalShareRecordsFields.h"
#include "api/authprofile/AuthProfileAPIFields.h"
#include "api/bootstrap/WorkspaceBootstrapAPIFields.h"
#include "api/memory/MemoryAPIFields.h"
#include "api/notifications/NotificationsAPIFields.h"
#include "models/memory/MemoryFields.h"

namespace quorell {

// SAMPLES-BEGIN
// SAMPLES-END

namespace {

// GoogleTest needs a class template as the fixture of a typed suite, even when there is nothing to
// set up.
template <typename T>
class DescribedAPIRecord : public ::testing::Test
{
};
TYPED_TEST_SUITE_P(DescribedAPIRecord);

TYPED_TEST_P(DescribedAPIRecord, readsWhatItWritesAndNamesEachMissingKey)
{
    test::checkDescribedRecord<TypeParam>();
}
// A TYPED_TEST_P has to be listed here as well as defined; GoogleTest stops the program when a
// defined one is left out.
REGISTER_TYPED_TEST_SUITE_P(DescribedAPIRecord, readsWhatItWritesAndNamesEachMissingKey);

// Every record of this layer that describes its fields, by area.
using AssetsRecords = ::testing::Types<AssetsAPI::AppSendResult, AssetsAPI::SlackDraftAnswer, AssetsAPI::FanoutChild,
    AssetsAPI::FanoutResponse, AssetsAPI::SendToAgentResponse, AssetReconciliationFailure, AssetReconciliationResult,
    AssetsAPI::AssetTransfer::File, AssetsAPI::AssetTransfer::Crypto::SourceKey,
    AssetsAPI::AssetTransfer::Crypto::Target, AssetsAPI::AssetTransfer::Crypto, AssetsAPI::AssetTransfer,
    AssetsAPI::TransferUpload, AssetsAPI::ExternalShareDraft::File, AssetsAPI::ExternalShareDraft,
    AssetsAPI::ExternalShareUpload, AssetsAPI::ExternalShareActivation, AssetsAPI::ExternalShareRevocation>;
// The prefix keeps the instances apart, and a type is named by its position: the first record runs
// as Assets/DescribedAPIRecord/0.
INSTANTIATE_TYPED_TEST_SUITE_P(Assets, DescribedAPIRecord, AssetsRecords);

using AuthprofileRecords = ::testing::Types<AuthProfileAPI::KeyFingerprintResponse>;
INSTANTIATE_TYPED_TEST_SUITE_P(Authprofile, DescribedAPIRecord, AuthprofileRecords);

using BootstrapRecords = ::testing::Types<WorkspaceBootstrapAPI::HubSummary>;
INSTANTIATE_TYPED_TEST_SUITE_P(Bootstrap, DescribedAPIRecord, BootstrapRecords);

using MemoryRecords =
    ::testing::Types<MemoryAPI::CreateMemoryRequest, MemoryAPI::UpdateMemoryRequest, MemoryAPI::MemorySearchResponse>;
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, DescribedAPIRecord, MemoryRecords);

using NotificationsRecords =
    ::testing::Types<NotificationsAPI::RegisterDeviceRequest, NotificationsAPI::DeviceRegistrationResponse,
        NotificationsAPI::PushPresenceRequest, NotificationsAPI::PushPresenceResponse,
        NotificationsAPI::NotificationActionRequest, NotificationsAPI::NotificationActionResponse>;
INSTANTIATE_TYPED_TEST_SUITE_P(Notifications, DescribedAPIRecord, NotificationsRecords);

} // namespace
} // namespace quorell
