#pragma once

#include "models/connectedapps/AppMetadata.h"
#include "ui/connectedapps/ConnectedAppSignInProblemPresenter.h"
#include "ui/signin/AddProviderKeySheetFactory.h"
#include "viewmodels/connectedapps/ConnectedAppsActions.h"
#include "viewmodels/connections/WyrleConnectionsPageModel.h"

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace quorell {

struct ProviderAccount;
struct Wyrle;

// What a wyrle's Connections page is made with: its model's services, the
// wyrle's connected-apps model, and the pages and sheets it opens.
struct WyrleConnectionsPageServices
{
    WyrleConnectionsPageModel::Dependencies page;
    // The one connected-apps model of the wyrle, made once for the page.
    std::function<std::shared_ptr<WyrleConnectedAppsModel>(const QString &wyrleId)> makeConnectedApps;
    ConnectedAppSignInProblemPresenter::MakeTokenSheet makeTokenSheet;
    // An app's detail page, over the page's model.
    std::function<QWidget *(const Wyrle &wyrle, const AppMetadata &app, std::shared_ptr<WyrleConnectedAppsModel> model,
        ConnectedAppStartSignIn startSignIn)>
        makeAppDetail;
    // The wyrle's MCP servers and its workspace MCP keys, each the root page
    // of a settings sheet.
    std::function<QWidget *(const Wyrle &wyrle)> makeMCPServers;
    std::function<QWidget *(const Wyrle &wyrle)> makeWorkspaceMCPKeys;
    MakeAddProviderKeySheet makeAddProviderKeySheet;
    // The key editor of an AI connection, window-modal over parent, not yet
    // open; onComplete runs once its change was saved.
    std::function<QDialog *(const ProviderAccount &account, std::function<void()> onComplete, QWidget *parent)>
        makeEditProviderKeySheet;
    // Opens the Claude tools of the account in the wyrle over a row.
    std::function<QDialog *(QWidget &over, const Wyrle &wyrle, const QString &accountId)> openClaudeTools;
    // Below this width the rows stack their parts.
    int compactWidth = 480;
};

} // namespace quorell
