/*
 * Turns a backend message into the display form by reading its loosely typed metadata. Small
 * helpers take entries out of the map, treating a missing key or another type as absence instead
 * of an error, and fromChatMessage puts their results together with the fields it copies straight
 * over. Lists follow two policies: thoughts and tool calls are dropped whole when one element has
 * the wrong type, while generated files and recovery actions lose just the bad entries. Lists held
 * in optionals are absent rather than empty.
 */
#include "models/chat/EnhancedChatMessage.h"

#include "models/chat/ChatMessage.h"

#include "base/json/RawValue.h"
#include "models/memory/MemoryProposalAccessKey.h"
#include "models/text/AgentMarkupSanitizer.h"

#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <algorithm>

namespace quorell {

namespace {

using Metadata = QMap<QString, AnyCodable>;

// Returns a pointer into the map itself, so nothing is copied, but the pointer is good only while
// the map lives unchanged. Null stands for both a missing key and a value of another type.
template <typename T>
const T *mappedValueAs(const Metadata &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    return it == dictionary.cend() ? nullptr : std::get_if<T>(&it.value().value);
}

// No conversion is done: a number 5 under the key gives none, while an empty text is still a text.
std::optional<QString> mappedText(const Metadata &dictionary, const QString &key)
{
    const QString *text = mappedValueAs<QString>(dictionary, key);
    return text ? std::optional(*text) : std::nullopt;
}

// "role_name", else a name for a message written through a workspace key.
std::optional<QString> mappedAgentName(const Metadata &metadata)
{
    // An empty "role_name" is present too, so it wins and "via_key" is not looked at.
    if (std::optional<QString> name = mappedText(metadata, QStringLiteral("role_name")))
        return name;
    const auto *viaKey = mappedValueAs<AnyCodable::Object>(metadata, QStringLiteral("via_key"));
    if (!viaKey)
        return std::nullopt;
    return accessKeyDisplayName(mappedText(*viaKey, QStringLiteral("label")));
}

// Only an array of nothing but texts counts; an empty one gives none.
std::optional<QStringList> mappedThoughts(const Metadata &metadata)
{
    const auto *elements = mappedValueAs<AnyCodable::Array>(metadata, QStringLiteral("thoughts"));
    if (!elements || elements->isEmpty())
        return std::nullopt;
    QStringList thoughts;
    for (const AnyCodable &element : *elements) {
        const QString *text = std::get_if<QString>(&element.value);
        // One odd element voids the list: "a", 1, "b" gives none, not "a", "b".
        if (!text)
            return std::nullopt;
        thoughts.append(*text);
    }
    return thoughts;
}

// Crosses from the metadata's value type to the one ToolCallDetail holds by way of JSON, the form
// both can handle.
AnyCodableValue untypedValue(const AnyCodable &value)
{
    return AnyCodableValue::fromJson(value.toJson());
}

// A status text decides over the result: it is lowercased because the raw strings match by exact
// case, so "Failed" reads as failed, and an unknown word reads as completed. Without one, a result
// means completed and no result pending.
ToolCallDetail::Status mappedToolStatus(const AnyCodable::Object &call, bool hasResult)
{
    using Status = ToolCallDetail::Status;
    if (const std::optional<QString> status = mappedText(call, QStringLiteral("status")))
        return json::fromRawValue<Status>(status->toLower()).value_or(Status::completed);
    return hasResult ? Status::completed : Status::pending;
}

// Every element must be a dictionary, or there are none. Ids count every
// element, skipped ones included, so they stay put when one is dropped.
std::optional<QList<ToolCallDetail>> mappedToolCalls(const QString &messageId, const Metadata &metadata)
{
    const auto *elements = mappedValueAs<AnyCodable::Array>(metadata, QStringLiteral("tool_calls"));
    const auto isDictionary = [](const AnyCodable &e) { return std::holds_alternative<AnyCodable::Object>(e.value); };
    // Checked up front because std::get below throws on another type. An empty array passes this
    // test and comes out as none at the end.
    if (!elements || !std::all_of(elements->cbegin(), elements->cend(), isDictionary))
        return std::nullopt;
    QList<ToolCallDetail> calls;
    for (qsizetype i = 0; i < elements->size(); ++i) {
        const auto &call = std::get<AnyCodable::Object>(elements->at(i).value);
        std::optional<QString> name = mappedText(call, QStringLiteral("name"));
        // With message id "m1" and an unnamed second element, the first and third calls become
        // "m1-tool-0" and "m1-tool-2".
        if (!name)
            continue;
        QMap<QString, AnyCodableValue> args;
        if (const auto *argsObject = mappedValueAs<AnyCodable::Object>(call, QStringLiteral("args"))) {
            for (auto it = argsObject->cbegin(); it != argsObject->cend(); ++it)
                args.insert(it.key(), untypedValue(it.value()));
        }
        std::optional<AnyCodableValue> result;
        // The key's presence is what counts: even a null value sets result and so makes a call
        // without a status completed.
        if (const auto found = call.constFind(QStringLiteral("result")); found != call.cend())
            result = untypedValue(found.value());
        calls.append(ToolCallDetail{
            .id = messageId + QStringLiteral("-tool-") + QString::number(i),
            .name = std::move(*name),
            .args = std::move(args),
            .result = result,
            .error = mappedText(call, QStringLiteral("error")),
            .status = mappedToolStatus(call, result.has_value()),
        });
    }
    return calls.isEmpty() ? std::nullopt : std::optional(calls);
}

// The dictionaries of an array, others skipped; anything but an array gives none.
QList<AnyCodable::Object> mappedDictionaries(const Metadata &metadata, const QString &key)
{
    QList<AnyCodable::Object> dictionaries;
    if (const auto *elements = mappedValueAs<AnyCodable::Array>(metadata, key)) {
        for (const AnyCodable &element : *elements) {
            if (const auto *dictionary = std::get_if<AnyCodable::Object>(&element.value))
                dictionaries.append(*dictionary);
        }
    }
    return dictionaries;
}

std::optional<QList<GeneratedFile>> mappedGeneratedFiles(const Metadata &metadata)
{
    QList<GeneratedFile> files;
    for (const AnyCodable::Object &file : mappedDictionaries(metadata, QStringLiteral("generated_files"))) {
        std::optional<QString> id = mappedText(file, QStringLiteral("id"));
        std::optional<QString> name = mappedText(file, QStringLiteral("name"));
        if (!id || !name)
            continue;
        std::optional<QUrl> url;
        // Text that does not parse strictly costs the file just its link; the file itself stays
        // listed.
        if (const std::optional<QString> urlText = mappedText(file, QStringLiteral("url"))) {
            const QUrl parsed(*urlText, QUrl::StrictMode);
            if (parsed.isValid())
                url = parsed;
        }
        const bool isImage = mappedText(file, QStringLiteral("kind")) == QLatin1String("image");
        files.append(GeneratedFile{.id = std::move(*id),
            .name = std::move(*name),
            .url = std::move(url),
            .kind = isImage ? GeneratedFile::Kind::image : GeneratedFile::Kind::file});
    }
    return files.isEmpty() ? std::nullopt : std::optional(files);
}

QList<ProviderRecoveryAction> mappedRecoveryActions(const Metadata &metadata)
{
    QList<ProviderRecoveryAction> actions;
    for (const AnyCodable::Object &dictionary : mappedDictionaries(metadata, QStringLiteral("recovery_actions"))) {
        // fromDictionary reads a QJsonObject, so the entry is turned back into JSON and passes the
        // same checks as in listFrom.
        const QJsonObject json = AnyCodable{dictionary}.toJson().toObject();
        if (std::optional<ProviderRecoveryAction> action = ProviderRecoveryAction::fromDictionary(json))
            actions.append(std::move(*action));
    }
    return actions;
}

std::optional<QList<FileAttachmentDetail>> mappedAttachments(const ChatMessage &message)
{
    const QStringList ids = message.fileAttachmentIds();
    if (ids.isEmpty())
        return std::nullopt;
    QList<FileAttachmentDetail> attachments;
    // The message gives just ids, so the id doubles as the name, and size, type and URL stay
    // absent.
    for (const QString &id : ids)
        attachments.append(FileAttachmentDetail{.id = id, .name = id});
    return attachments;
}

} // namespace

EnhancedChatMessage EnhancedChatMessage::fromChatMessage(const ChatMessage &message)
{
    // Missing metadata becomes an empty map, so the helpers need no separate case for it. This
    // local outlives the calls below, which hold pointers into it.
    const Metadata metadata = message.metadata.value_or(Metadata());
    // An absent flag compares unequal to true and counts as plain text.
    const bool isSealed = message.isEncrypted == true;
    // Designated initializers must keep the order in which the struct declares its fields. Those
    // not named, such as cost, images and the origin's sender name, keep their defaults. Metadata
    // is mapped for a sealed message too; just the content is treated differently.
    return EnhancedChatMessage{
        .id = message.id,
        .threadId = message.threadId,
        .role = message.role,
        // Sealed text is never shown, so it is kept as it came.
        .content = isSealed ? message.content : sanitizeAgentMarkup(message.content, false),
        .agentRole = mappedAgentName(metadata),
        .model = message.metadataText(QStringLiteral("model")),
        .provider = message.metadataText(QStringLiteral("provider_used")),
        .tokens = message.tokenUsage ? message.tokenUsage->totalTokens : std::nullopt,
        .thoughts = mappedThoughts(metadata),
        .toolCalls = mappedToolCalls(message.id, metadata),
        .attachments = mappedAttachments(message),
        .generatedFiles = mappedGeneratedFiles(metadata),
        .createdAt = message.createdAt,
        .origin = MessageOrigin{.authorId = message.authorId,
            .authorType = message.authorType,
            .isTrustedTaskSource = message.metadataFlag(QStringLiteral("_quorell_agent_source_v1")),
            .parentMessageId = message.parentMessageId},
        .isIntermediate = message.isIntermediate(),
        .isError = message.metadataFlag(QStringLiteral("is_error")),
        .recoveryActions = mappedRecoveryActions(metadata),
        .errorCode = message.metadataText(QStringLiteral("error_code")),
        .failedProvider = message.metadataText(QStringLiteral("failed_provider")),
        .turnId = message.turnId(),
        .agentRunId = message.metadataText(QStringLiteral("agent_run_id")),
        .isStopLine = message.metadataFlag(QStringLiteral("is_local_cancelled")),
        .stopLine = message.metadataText(QStringLiteral("stop_line")),
        .isEncrypted = isSealed,
    };
}

} // namespace quorell
