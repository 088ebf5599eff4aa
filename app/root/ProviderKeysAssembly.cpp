#include "app/root/ProviderKeysAssembly.h"

#include "localagent/service/LocalAgentService.h"
#include "services/place/PlaceStore.h"
#include "services/place/WyrleOrder.h"
#include "services/workspace/WorkspaceStore.h"
#include "services/analytics/AnalyticsService.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "ui/aiconnections/ProviderKeysView.h"

#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A window-modal sheet around content made for it.
QDialog *providerKeysSheet(const QString &name, QWidget *parent, const std::function<QWidget *(QWidget *)> &content)
{
    auto *sheet = new QDialog(parent);
    sheet->setObjectName(name);
    sheet->setWindowModality(Qt::WindowModal);
    if (content) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content(sheet));
    }
    return sheet;
}

} // namespace

QWidget *makeProviderKeysPage(const ProviderKeysPageServices &s, QWidget *parent)
{
    LocalAgentService &agent = s.localAgent;
    const MakeAddProviderKeySheet makeContent = s.makeAddSheetContent;
    return new ProviderKeysView(
        {
            .model = {
                .accounts = s.accounts,
                .wyrleApps = s.wyrleApps,
                .analytics = s.analytics,
                .setupAnalytics = s.analytics,
                .clock = s.clock,
                .identityUserId = s.identityUserId,
                .hasClaudeAccountBoundHere = [&agent](const QList<ProviderAccount> &accounts) {
                    return agent.hasClaudeAccountBoundToThisMac(accounts);
                },
                .clearRelayWanted = [&agent] { agent.clearRelayWanted(); },
            },
            .orderedWyrles = [&workspace = s.workspace, &place = s.place] {
                return sortWyrlesByOrder(workspace.wyrles(), place.wyrleOrder());
            },
            .observeWyrles = [&workspace = s.workspace, &place = s.place](const QObject *context,
                                 std::function<void()> onChange) {
                QObject::connect(&workspace, &WorkspaceStore::changed, context, [onChange](WorkspaceStore::Field field) {
                    if (field == WorkspaceStore::Field::wyrles)
                        onChange();
                });
                QObject::connect(&place, &PlaceStore::changed, context, onChange);
            },
            .analytics = s.analytics,
            .notifications = s.notifications,
            .status = {.accounts = s.accounts, .localTransport = s.localProviderProbe, .clock = s.clock},
            .makeAddSheet = [makeContent](AddProviderKeySheetArguments arguments, QWidget *over) {
                return providerKeysSheet(QStringLiteral("AddProviderKeySheet"), over,
                    [makeContent, arguments = std::move(arguments)](QWidget *sheet) {
                        return makeContent(arguments, sheet);
                    });
            },
            .makeEditSheet = [](const ProviderAccount &account, std::function<void()> onComplete, QWidget *over) {
                QDialog *sheet = providerKeysSheet(QStringLiteral("EditProviderKeySheet"), over, {});
                sheet->setProperty("account", QVariant::fromValue(account));
                sheet->setProperty("onComplete", QVariant::fromValue(std::move(onComplete)));
                return sheet;
            },
            .makeClaudeSheet = [](const ProviderAccount &account, QWidget *over) {
                QDialog *sheet = providerKeysSheet(QStringLiteral("ClaudeAccountSheet"), over, {});
                sheet->setProperty("account", QVariant::fromValue(account));
                return sheet;
            },
        },
        parent);
}

} // namespace quorell
