/*
 * Converts a wyrle's app bindings, the accounts they may use and the body that changes a binding
 * to and from JSON. Bindings and the reply that holds them go through the field lists of
 * WyrleAppBindingFields.h. The account choice is read by hand because one default depends on
 * another field, and the change body is only ever written.
 */
#include "models/workspace/WyrleAppBinding.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/WyrleAppBindingFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

WyrleAppBinding WyrleAppBinding::fromJson(const json::Reader &r)
{
    return json::readFields<WyrleAppBinding>(r);
}
QJsonObject WyrleAppBinding::toJson() const
{
    return json::writeFields(*this);
}

// Written by hand: whether a token connected the account falls back on the provider.
ConnectedAccountChoice ConnectedAccountChoice::fromJson(const json::Reader &r)
{
    // connectedWithToken is left out here because its fallback needs the provider, which has to be
    // read first. Without the key, "figma" gives true and "Figma" false.
    ConnectedAccountChoice choice{
        .id = r.required<QString>("id"),
        .provider = r.required<QString>("provider"),
        .displayName = r.required<QString>("display_name"),
        .externalLogin = r.optional<QString>("external_login"),
        .status = r.required<QString>("status"),
    };
    // Figma accounts are the ones connected by a personal access token.
    choice.connectedWithToken = r.valueOr<bool>("connected_with_token", choice.provider == QLatin1String("figma"));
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
    // Written even when it was derived from the provider, so the next read finds the key and no
    // longer needs the fallback.
    w.always("connected_with_token", connectedWithToken);
    return w.object();
}

QJsonObject WyrleAppChoice::toJson() const
{
    json::Writer w;
    w.always("connected_account_id", connectedAccountId);
    w.whenPresent("expected_connected_account_id", expectedConnectedAccountId);
    w.always("access_mode", accessMode);
    // A set with no fields present still goes out, as {}.
    w.always("resource_config", resourceConfig);
    return w.object();
}

WyrleConnectedApps WyrleConnectedApps::fromJson(const json::Reader &r)
{
    return json::readFields<WyrleConnectedApps>(r);
}

QJsonObject WyrleConnectedApps::toJson() const
{
    return json::writeFields(*this);
}

qint64 WyrleConnectedApps::membersWithAccountOf(const QString &provider) const
{
    // A missing map and a provider missing from the map both give 0; a caller that must tell them
    // apart has to look at membersWithAccount itself. With {"slack": 3}, "slack" gives 3 and
    // "Slack" gives 0.
    return membersWithAccount ? membersWithAccount->value(provider, 0) : 0;
}

} // namespace quorell
