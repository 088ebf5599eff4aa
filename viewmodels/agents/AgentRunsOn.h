#pragma once

#include "models/workspace/ProviderInitializationStatus.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace quorell {

class AgentModelChoices;

// What the "Runs on" row reads of the agent form: the draft's name,
// connection, provider and model, the connection saved on the agent, and
// whether the form is busy with the connection.
struct AgentRunsOnInputs
{
    QString name{};
    std::optional<QString> accountId{};
    QString provider{};
    QString model{};
    std::optional<QString> savedAccountId{};
    bool turningOn = false;

    bool operator==(const AgentRunsOnInputs &) const = default;
};

// One item of the menu; accountId names the connection, modelId is none for
// the one item of a connection without models.
struct AgentRunsOnEntry
{
    QString title{};
    QString accountId{};
    std::optional<QString> modelId{};
    bool selected = false;
    bool enabled = true;

    bool operator==(const AgentRunsOnEntry &) const = default;
};

// One connection's items under its header.
struct AgentRunsOnGroup
{
    QString title{};
    QList<AgentRunsOnEntry> entries{};

    bool operator==(const AgentRunsOnGroup &) const = default;
};

// A note under the menu; warning ones are drawn in the error colour.
struct AgentRunsOnNote
{
    enum class Kind { offHereSavesOn, savedOffHere, modelMissing, chatUnverified, nothingOnHere };

    Kind kind = Kind::offHereSavesOn;
    QString text{};
    bool warning = false;

    bool operator==(const AgentRunsOnNote &) const = default;
};

namespace agentrunson {

// The display name of a provider slug (compared lowercased); none for a slug
// the table does not hold. The agent rows use it too.
std::optional<QString> providerDisplayName(QStringView slug);
bool isChatSupportUnverified(QStringView provider);
bool isModelListExempt(QStringView provider);

// The draft's connection's name, else the provider's name, else the slug
// in words ("my_server" -> "My Server").
QString providerName(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs);
// "model label · provider", the label alone or the provider alone.
QString menuTitle(const QString &model, const QList<ModelMetadata> &models, const QString &providerName);
// The pull-down's title: "Choose a connection" while no connection is chosen.
QString buttonTitle(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs);
// Connections on here first, then those off here, in list order.
QList<AgentRunsOnGroup> menuGroups(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs);
// A model missing from a complete catalogue; false without a catalogue.
bool isModelMissing(const QString &model, const QString &provider, const std::optional<QList<ModelMetadata>> &models);
// The notes whose condition holds, in order.
QList<AgentRunsOnNote> notes(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs);
// The turn-on button of the saved connection that is off here: its title,
// none while no such button shows.
std::optional<QString> turnOnTitle(const AgentModelChoices &choices, const AgentRunsOnInputs &inputs);

} // namespace agentrunson

} // namespace quorell
