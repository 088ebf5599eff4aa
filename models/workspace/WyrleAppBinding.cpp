#include "models/workspace/WyrleAppBinding.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

WyrleAppBinding WyrleAppBinding::fromJson(const json::Reader &r)
{
    return WyrleAppBinding{
        .provider = r.required<QString>("provider"),
        .connectedAccountId = r.required<QString>("connected_account_id"),
        .displayName = r.required<QString>("display_name"),
        .externalLogin = r.optional<QString>("external_login"),
        .accountStatus = r.required<QString>("account_status"),
        .accessMode = r.required<WyrleAppAccessMode>("access_mode"),
        .resourceConfig = r.required<WyrleAppResources>("resource_config"),
    };
}

QJsonObject WyrleAppBinding::toJson() const
{
    json::Writer w;
    w.always("provider", provider);
    w.always("connected_account_id", connectedAccountId);
    w.always("display_name", displayName);
    w.whenPresent("external_login", externalLogin);
    w.always("account_status", accountStatus);
    w.always("access_mode", accessMode);
    w.always("resource_config", resourceConfig);
    return w.object();
}

ConnectedAccountChoice ConnectedAccountChoice::fromJson(const json::Reader &r)
{
    ConnectedAccountChoice choice{
        .id = r.required<QString>("id"),
        .provider = r.required<QString>("provider"),
        .displayName = r.required<QString>("display_name"),
        .externalLogin = r.optional<QString>("external_login"),
        .status = r.required<QString>("status"),
    };
    // Figma accounts are the ones connected by a personal access token.
    choice.connectedWithToken =
        r.valueOr<bool>("connected_with_token", choice.provider == QLatin1String("figma"));
    return choice;
}

QJsonObject ConnectedAccountChoice::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("provider", provider);
    w.always("display_name", displayName);
    w.whenPresent("external_login", externalLogin);
    w.always("status", status);
    w.always("connected_with_token", connectedWithToken);
    return w.object();
}

QJsonObject WyrleAppChoice::toJson() const
{
    json::Writer w;
    w.always("connected_account_id", connectedAccountId);
    w.whenPresent("expected_connected_account_id", expectedConnectedAccountId);
    w.always("access_mode", accessMode);
    w.always("resource_config", resourceConfig);
    return w.object();
}

WyrleConnectedApps WyrleConnectedApps::fromJson(const json::Reader &r)
{
    return WyrleConnectedApps{
        .bindings = r.required<QList<WyrleAppBinding>>("bindings"),
        .accounts = r.required<QList<ConnectedAccountChoice>>("accounts"),
        .keptFromBefore = r.required<bool>("kept_from_before"),
        .membersTotal = r.optional<qint64>("members_total"),
        .membersWithAccount = r.optional<QMap<QString, qint64>>("members_with_account"),
    };
}

QJsonObject WyrleConnectedApps::toJson() const
{
    json::Writer w;
    w.always("bindings", bindings);
    w.always("accounts", accounts);
    w.always("kept_from_before", keptFromBefore);
    w.whenPresent("members_total", membersTotal);
    w.whenPresent("members_with_account", membersWithAccount);
    return w.object();
}

qint64 WyrleConnectedApps::membersWithAccountOf(const QString &provider) const
{
    return membersWithAccount ? membersWithAccount->value(provider, 0) : 0;
}

} // namespace quorell
