#pragma once

#include "localagent/discovery/DetectedLocalProvider.h"
#include "models/providers/OverviewProviderAsk.h"

#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

class QVBoxLayout;

namespace quorell {

// The shared search of model servers on this computer; never throws.
using DetectLocalProviders = std::function<QCoro::Task<QList<DetectedLocalProvider>>()>;

// What the overview's AI-connection prompts do: both hand the app its own
// links, for the connections list and for one connection's key; the connect
// card also offers a model server the search finds (none: it offers none).
struct OverviewProviderAskActions
{
    std::function<void()> openProviderKeys;
    std::function<void(const QUrl &)> openDeepLink;
    DetectLocalProviders detectLocalProviders{};
};

// The prompt card of an ask: the key card for enterKey, the connect card
// (the caller knows no connection can answer) for connect.
QWidget *makeOverviewProviderAskCard(const OverviewProviderAsk &ask, const OverviewProviderAskActions &actions,
    QWidget *parent);

// The overview's place for the prompt, which follows the ask it is given:
// a card only while one is due, made again only when the ask changes.
class OverviewProviderAskLead final : public QWidget
{
    Q_OBJECT

public:
    explicit OverviewProviderAskLead(OverviewProviderAskActions actions, QWidget *parent = nullptr);

    void setAsk(const std::optional<OverviewProviderAsk> &ask);
    QWidget *card() const { return m_card; }

private:
    const OverviewProviderAskActions m_actions;
    QVBoxLayout *m_layout;
    std::optional<OverviewProviderAsk> m_ask;
    QWidget *m_card = nullptr;
};

} // namespace quorell
