#pragma once

#include "models/navigation/SettingsPane.h"
#include "services/analytics/AnalyticsSurface.h"
#include "viewmodels/shell/PathRoute.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <variant>

namespace quorell {

// The wyrle pages that can open in the chats tab of the narrow layout.
enum class MobileWyrlePlace { tasks, people, assets, connectedApps, automations, providerKeys };

// The sheets of the chats tab.
enum class MobileChatsSheetRoute { createWyrle };

// The chats tab's navigation state as one value.
struct MobileChatsRoute
{
    std::optional<QString> wyrleId{};
    std::optional<QString> threadId{};
    std::optional<QString> draftWyrleId{};
    bool showsMemory = false;
    std::optional<MobileWyrlePlace> place{};
    QList<PathRoute> path{};
    std::optional<QString> wyrleSettingsId{};
    std::optional<MobileChatsSheetRoute> sheet{};

    friend bool operator==(const MobileChatsRoute &, const MobileChatsRoute &) = default;
};

// Pages pushed on top of the chats tab outside its path.
struct MobileChatsPushed
{
    // The open thread's assets page.
    bool conversationAssets = false;
    std::optional<QString> assetId{};
    std::optional<QString> automationId{};
    std::optional<QString> taskId{};

    friend bool operator==(const MobileChatsPushed &, const MobileChatsPushed &) = default;
};

// A question asked from a wyrle's overview, waiting for the thread it creates.
struct MobileChatsOverviewAsk
{
    QUuid id{};
    std::optional<QString> wyrleId{};
    // The wyrle navigation generation the ask itself produced.
    quint64 generation = 0;
    quint64 signIn = 0;

    friend bool operator==(const MobileChatsOverviewAsk &, const MobileChatsOverviewAsk &) = default;
};

// What a caller captured before its own asynchronous work: a navigation
// request carrying it is dropped once the tab moved or the account changed.
struct MobileChatsNavigationGuard
{
    quint64 generation = 0;
    quint64 signIn = 0;
};

// What the chats tab reports to analytics as on screen.
class MobileChatsSurface
{
public:
    static MobileChatsSurface surface(AnalyticsSurface surface) { return MobileChatsSurface(surface); }
    static MobileChatsSurface settingsPane(SettingsPane pane) { return MobileChatsSurface(pane); }
    static MobileChatsSurface none() { return MobileChatsSurface(std::monostate{}); }

    std::optional<AnalyticsSurface> analyticsSurface() const;
    std::optional<SettingsPane> pane() const;
    bool isNone() const { return std::holds_alternative<std::monostate>(m_value); }

    friend bool operator==(const MobileChatsSurface &, const MobileChatsSurface &) = default;

private:
    using Value = std::variant<std::monostate, AnalyticsSurface, SettingsPane>;
    explicit MobileChatsSurface(Value value)
        : m_value(value)
    {
    }

    Value m_value;
};

} // namespace quorell
