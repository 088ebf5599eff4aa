#pragma once

#include "models/connectedapps/AppMetadata.h"
#include "models/workspace/Wyrle.h"
#include "ui/connections/WyrleAppDetailServices.h"

#include <QtWidgets/QWidget>

#include <memory>

namespace quorell {

class SettingsForm;
class WyrleConnectedAppsModel;

// The page of one connected app in one wyrle, the root of its own
// SettingsSheet: which account the wyrle uses, how far its agents may act,
// the app's resource sections, how many members have an account and Stop
// Using. Every change goes to the connections page's model, which it shares.
class WyrleAppDetailView final : public QWidget
{
    Q_OBJECT

public:
    WyrleAppDetailView(Wyrle wyrle, AppMetadata app, std::shared_ptr<WyrleConnectedAppsModel> model,
        WyrleAppSignInStarter startSignIn, WyrleAppDetailServices services, QWidget *parent = nullptr);
    ~WyrleAppDetailView() override;

private:
    Wyrle m_wyrle;
    AppMetadata m_app;
    std::shared_ptr<WyrleConnectedAppsModel> m_model;
    WyrleAppSignInStarter m_startSignIn;
    WyrleAppDetailServices m_services;
    SettingsForm *m_form;
};

} // namespace quorell
