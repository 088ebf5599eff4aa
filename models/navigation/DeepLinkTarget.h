#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

class QUrl;

namespace quorell {

// What the deep-link parser needs to know of the running application.
struct DeepLinkEnvironment
{
    // The development slot the build names (Info key "QUORELL_DEV_SLOT"):
    // when set to N, the scheme "quorell.devN" is accepted besides "quorell".
    std::optional<int> devSlot{};

    // The slot from the Info key's text: a decimal integer, else none.
    static DeepLinkEnvironment fromDevSlotText(const std::optional<QString> &text);

    bool operator==(const DeepLinkEnvironment &) const = default;
};

// A place in the application that a link, a banner or a notification asks it
// to open. Ids the parser yields are UUIDs in lower case. Compared by case and
// payload.
struct DeepLinkTarget
{
    // Add an AI connection, optionally for one provider (a catalog slug).
    struct AddProviderKey
    {
        std::optional<QString> provider{};
        bool operator==(const AddProviderKey &) const = default;
    };
    // Edit one provider account.
    struct EditProviderKey
    {
        QString accountId{};
        bool operator==(const EditProviderKey &) const = default;
    };
    // Edit one agent of one wyrle.
    struct EditAgent
    {
        QString wyrleId{};
        QString roleId{};
        bool operator==(const EditAgent &) const = default;
    };
    // A thread already loaded; only the app state makes it, never a link.
    struct Thread
    {
        quorell::Thread thread{};
        bool operator==(const Thread &) const = default;
    };
    struct ThreadById
    {
        QString threadId{};
        std::optional<QString> wyrleId{};
        bool operator==(const ThreadById &) const = default;
    };
    // A new assistant thread; the action is "text", "camera" or "photo" as
    // the link carries it, none for any other value.
    struct OmbryNewThread
    {
        std::optional<QString> action{};
        bool operator==(const OmbryNewThread &) const = default;
    };
    // Let the personal assistant use one provider account.
    struct UseAccountForOmbry
    {
        QString accountId{};
        bool operator==(const UseAccountForOmbry &) const = default;
    };
    // The token is a secret: never log it.
    struct AcceptWyrleInvite
    {
        QString token{};
        bool operator==(const AcceptWyrleInvite &) const = default;
    };
    struct Asset
    {
        QString assetId{};
        bool operator==(const Asset &) const = default;
    };
    struct Task
    {
        QString taskId{};
        QString wyrleId{};
        bool operator==(const Task &) const = default;
    };
    struct ConnectedApps
    {
        bool operator==(const ConnectedApps &) const = default;
    };
    struct ProviderKeys
    {
        bool operator==(const ProviderKeys &) const = default;
    };
    struct Budgets
    {
        bool operator==(const Budgets &) const = default;
    };
    struct Usage
    {
        bool operator==(const Usage &) const = default;
    };
    struct Settings
    {
        bool operator==(const Settings &) const = default;
    };
    struct Activity
    {
        bool operator==(const Activity &) const = default;
    };

    using Case =
        std::variant<AddProviderKey, EditProviderKey, EditAgent, Thread, ThreadById, OmbryNewThread, UseAccountForOmbry,
            AcceptWyrleInvite, Asset, Task, ConnectedApps, ProviderKeys, Budgets, Usage, Settings, Activity>;

    Case value;

    // The target a link names, or absent when it is not an application link,
    // names a user, a password or a port, or breaks a rule of its route.
    // Takes the link's text, not a QUrl:
    // scheme and host are compared case-sensitively, and QUrl lowercases them.
    static std::optional<DeepLinkTarget> fromUrl(const QString &url, const DeepLinkEnvironment &environment = {});

    // Links of the "quorell" scheme, or absent when the parser would not take
    // them back.
    static std::optional<QUrl> assetURL(const QString &assetId);
    static std::optional<QUrl> addProviderKeyURL(const std::optional<QString> &provider);
    static std::optional<QUrl> editProviderKeyURL(const QString &accountId);

    bool operator==(const DeepLinkTarget &) const = default;
};

} // namespace quorell
