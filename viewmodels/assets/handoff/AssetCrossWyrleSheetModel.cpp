#include "viewmodels/assets/handoff/AssetCrossWyrleSheetModel.h"

namespace quorell {

AssetCrossWyrleSheetModel::AssetCrossWyrleSheetModel(AssetHandoffSheetRequest request, Services services,
    OnCompleted onCompleted, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_services(std::move(services))
    , m_onCompleted(std::move(onCompleted))
{
}

AssetCrossWyrleSheetModel::~AssetCrossWyrleSheetModel() = default;

std::optional<QString> AssetCrossWyrleSheetModel::progressText(const Coordinator::Phase &) { return std::nullopt; }
QString AssetCrossWyrleSheetModel::wyrleDisplayName(const Wyrle &wyrle) { return wyrle.name; }
QString AssetCrossWyrleSheetModel::disclosureText(AssetCustody) { return {}; }
QString AssetCrossWyrleSheetModel::threadTitle(const Thread &) { return {}; }
QString AssetCrossWyrleSheetModel::confirmationTitle() const { return {}; }
QString AssetCrossWyrleSheetModel::confirmationMessage() const { return {}; }
AssetCrossWyrleSheetModel::Destination AssetCrossWyrleSheetModel::destination() const { return Destination::nothing; }
bool AssetCrossWyrleSheetModel::agentSendsBlocked() const { return false; }
bool AssetCrossWyrleSheetModel::isSendEnabled() const { return false; }
bool AssetCrossWyrleSheetModel::isCancelEnabled() const { return true; }
bool AssetCrossWyrleSheetModel::arePickersEnabled() const { return false; }
bool AssetCrossWyrleSheetModel::isInstructionEnabled() const { return false; }
bool AssetCrossWyrleSheetModel::showsUnfinishedNote() const { return false; }
bool AssetCrossWyrleSheetModel::showsInstructionLimitNote() const { return false; }
bool AssetCrossWyrleSheetModel::canDismissInteractively() const { return true; }
void AssetCrossWyrleSheetModel::appear() {}
void AssetCrossWyrleSheetModel::disappear() {}
void AssetCrossWyrleSheetModel::finish() {}
void AssetCrossWyrleSheetModel::chooseWyrle(const std::optional<QString> &) {}
void AssetCrossWyrleSheetModel::chooseThread(const std::optional<QString> &) {}
void AssetCrossWyrleSheetModel::chooseRole(const std::optional<QString> &) {}
void AssetCrossWyrleSheetModel::editInstruction(const QString &) {}
void AssetCrossWyrleSheetModel::retry() {}
void AssetCrossWyrleSheetModel::startNewRequest() {}
void AssetCrossWyrleSheetModel::copyAndSend() {}
void AssetCrossWyrleSheetModel::cancel() {}

} // namespace quorell
