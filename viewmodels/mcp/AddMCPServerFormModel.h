#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class Clock;
class MCPServerManager;
struct MCPServer;

// Behind the form that registers a new MCP server for the account. An add
// outlives the form: the task holds the model, so a server the backend made
// after the form was cancelled still reaches onAdded. The token is a secret:
// it goes into the request body and nowhere else.
class AddMCPServerFormModel final : public QObject, public std::enable_shared_from_this<AddMCPServerFormModel>
{
    Q_OBJECT

public:
    struct Dependencies
    {
        MCPServerManager &servers;
        Clock &clock;
    };

    struct Option
    {
        QString label;
        QString wireValue;
    };

    enum class Field { name, serverUrl, transport, authType, authToken, addPhase, failure };
    Q_ENUM(Field)

    static std::shared_ptr<AddMCPServerFormModel> make(Dependencies dependencies,
        std::function<void(const MCPServer &)> onAdded);
    ~AddMCPServerFormModel() override;

    // The "Sign-in" and "Connection" choices, in display order.
    static const QList<Option> &authTypes();
    static const QList<Option> &transports();
    // What the form sends, every text trimmed of spaces and tabs; no
    // "auth_token" for "none".
    static QJsonObject payload(const QString &name, const QString &serverUrl, const QString &transport,
        const QString &authType, const QString &authToken);
    // The footer's sentence for a failed add.
    static QString failureMessage(const std::exception_ptr &error, const QString &sentName);

    const QString &name() const { return m_name; }
    const QString &serverUrl() const { return m_serverUrl; }
    const QString &transport() const { return m_transport; }
    const QString &authType() const { return m_authType; }
    const QString &authToken() const { return m_authToken; }
    void setName(const QString &name);
    void setServerUrl(const QString &serverUrl);
    void setTransport(const QString &transport);
    void setAuthType(const QString &authType);
    void setAuthToken(const QString &authToken);

    ActionPhase addPhase() const { return m_addPhase; }
    const std::optional<QString> &failure() const { return m_failure; }
    // Only while a token is asked for: "Token" or "Key".
    bool asksForToken() const;
    QString tokenTitle() const;
    // Why the typed address cannot be used: not a web address with a host,
    // or plain http for a server that takes a secret. None while it is
    // empty or usable.
    std::optional<QString> addressProblem() const;
    // Name, a usable address and, unless "none", a token; and idle.
    bool canAdd() const;

    // Sends the create request; nothing unless canAdd.
    void add();

Q_SIGNALS:
    void changed(AddMCPServerFormModel::Field field);
    // The server was made and handed to onAdded: the form closes.
    void added();

private:
    AddMCPServerFormModel(Dependencies dependencies, std::function<void(const MCPServer &)> onAdded);

    bool isComplete() const;
    QCoro::Task<void> performAdd(QJsonObject body, QString sentName);
    void setAddPhase(ActionPhase phase);

    Dependencies m_deps;
    std::function<void(const MCPServer &)> m_onAdded;
    QString m_name;
    QString m_serverUrl;
    QString m_transport = QStringLiteral("streamable_http");
    QString m_authType = QStringLiteral("none");
    QString m_authToken;
    ActionPhase m_addPhase = ActionPhase::idle;
    std::optional<QString> m_failure;
    FieldNotifier<AddMCPServerFormModel, Field> m_notifier{*this, &AddMCPServerFormModel::changed};
};

} // namespace quorell
