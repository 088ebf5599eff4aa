#pragma once

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// What the deep-link parser needs to know of the running application.
struct DeepLinkEnvironment
{
    // The development slot the build names (Info key "QUORELL_DEV_SLOT"):
    // when set to N, the scheme "quorell.devN" is accepted besides "quorell".
    std::optional<int> devSlot{};
};

// A place in the application that a link asks it to open. Ids are UUIDs in
// lower case. Compared by case and payload.
struct DeepLinkTarget
{
    // Add an AI connection, optionally for one provider.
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
    // Let the personal assistant use one provider account.
    struct UseAccountForOmbry
    {
        QString accountId{};
        bool operator==(const UseAccountForOmbry &) const = default;
    };

    using Case = std::variant<AddProviderKey, EditProviderKey, EditAgent, UseAccountForOmbry>;

    Case value;

    // The target a link names, or absent when it is not an application link
    // or breaks a rule of its route. Takes the link's text, not a QUrl:
    // scheme and host are compared case-sensitively, and QUrl lowercases them.
    static std::optional<DeepLinkTarget> fromUrl(const QString &url,
                                                 const DeepLinkEnvironment &environment = {});

    bool operator==(const DeepLinkTarget &) const = default;
};

} // namespace quorell
