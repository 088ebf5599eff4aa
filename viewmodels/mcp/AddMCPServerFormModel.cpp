/*
 * Collects the fields of a new MCP server, checks them and sends them in one create request. The
 * setters only store and signal; completeness and address problems are worked out from the fields
 * at each call. add moves the phase from idle to working, fixes the fields in a JSON body and
 * starts performAdd. A success goes to the callback and then to the added signal, a failure
 * becomes a message, and both end by flashing the outcome as a phase.
 */
#include "viewmodels/mcp/AddMCPServerFormModel.h"

#include "api/client/APIError.h"
#include "base/async/TaskHandle.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "models/workspace/MCPServer.h"
#include "services/mcpservers/MCPServerManager.h"

#include <QtCore/QUrl>

namespace quorell {

std::shared_ptr<AddMCPServerFormModel> AddMCPServerFormModel::make(Dependencies dependencies,
    std::function<void(const MCPServer &)> onAdded)
{
    // Shared ownership is required: add calls shared_from_this, which throws when no shared_ptr
    // owns the object.
    return std::shared_ptr<AddMCPServerFormModel>(new AddMCPServerFormModel(dependencies, std::move(onAdded)));
}

AddMCPServerFormModel::AddMCPServerFormModel(Dependencies dependencies, std::function<void(const MCPServer &)> onAdded)
    : m_deps(dependencies)
    , m_onAdded(std::move(onAdded))
{
}

AddMCPServerFormModel::~AddMCPServerFormModel() = default;

const QList<AddMCPServerFormModel::Option> &AddMCPServerFormModel::authTypes()
{
    // The second string of each option is what the body carries as auth_type. payload,
    // asksForToken and tokenTitle compare against these values, so a changed one must change there
    // too.
    static const QList<Option> all{
        {QStringLiteral("None"), QStringLiteral("none")},
        {QStringLiteral("Bearer token"), QStringLiteral("bearer")},
        {QStringLiteral("API key"), QStringLiteral("api_key")},
    };
    return all;
}

const QList<AddMCPServerFormModel::Option> &AddMCPServerFormModel::transports()
{
    static const QList<Option> all{
        {QStringLiteral("SSE"), QStringLiteral("sse")},
        {QStringLiteral("Streamable HTTP"), QStringLiteral("streamable_http")},
    };
    return all;
}

QJsonObject AddMCPServerFormModel::payload(const QString &name, const QString &serverUrl, const QString &transport,
    const QString &authType, const QString &authToken)
{
    QJsonObject body{
        {QStringLiteral("name"), text::trimSpacesAndTabs(name)},
        {QStringLiteral("server_url"), text::trimSpacesAndTabs(serverUrl)},
        {QStringLiteral("transport"), transport},
        {QStringLiteral("auth_type"), authType},
    };
    // A token typed before switching to "none" stays in the form but is left out of the request.
    if (authType != QLatin1String("none"))
        body.insert(QStringLiteral("auth_token"), text::trimSpacesAndTabs(authToken));
    return body;
}

QString AddMCPServerFormModel::failureMessage(const std::exception_ptr &error, const QString &sentName)
{
    const bool nameTaken = readError<bool>(
        error,
        [](const Error &e) {
            // Any other kind of error leaves both pointers null and counts as not taken. A 409
            // with a different message also gets the general text.
            const auto *api = dynamic_cast<const APIError *>(&e);
            const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
            return http && http->statusCode == 409 && http->message == QStringLiteral("mcp_server_name_taken");
        },
        false);
    if (nameTaken)
        return QStringLiteral("You already have a server called \u201C") + sentName
            + QStringLiteral("\u201D. Choose another name.");
    return QStringLiteral("The server couldn't be added. Check the address and sign-in.");
}

void AddMCPServerFormModel::setName(const QString &name)
{
    m_notifier.assign(m_name, name, Field::name);
}

void AddMCPServerFormModel::setServerUrl(const QString &serverUrl)
{
    m_notifier.assign(m_serverUrl, serverUrl, Field::serverUrl);
}

void AddMCPServerFormModel::setTransport(const QString &transport)
{
    m_notifier.assign(m_transport, transport, Field::transport);
}

void AddMCPServerFormModel::setAuthType(const QString &authType)
{
    m_notifier.assign(m_authType, authType, Field::authType);
}

void AddMCPServerFormModel::setAuthToken(const QString &authToken)
{
    m_notifier.assign(m_authToken, authToken, Field::authToken);
}

bool AddMCPServerFormModel::asksForToken() const
{
    return m_authType != QLatin1String("none");
}

QString AddMCPServerFormModel::tokenTitle() const
{
    // Every type but "bearer" gives "Key", even "none", so the title means something only while
    // asksForToken is true.
    return m_authType == QLatin1String("bearer") ? QStringLiteral("Token") : QStringLiteral("Key");
}

std::optional<QString> AddMCPServerFormModel::addressProblem() const
{
    // Trimmed as in payload, so the address checked is the address sent.
    const QString address = text::trimSpacesAndTabs(m_serverUrl);
    // An empty field is no problem to report, which spares an untouched form a complaint;
    // isComplete refuses it separately.
    if (address.isEmpty())
        return std::nullopt;
    // Strict parsing rejects malformed input, where the default mode would try to repair it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Validity alone isn't enough: "server/mcp" parses as a relative URL with neither scheme nor
    // host.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("Enter the server's web address, starting with https://.");
    // A token or key must not cross the network in the clear.
    if (scheme == QLatin1String("http") && asksForToken())
        return QStringLiteral("A server that signs in with a token or key needs an https:// address.");
    return std::nullopt;
}

bool AddMCPServerFormModel::isComplete() const
{
    return !text::trimSpacesAndTabs(m_name).isEmpty() && !text::trimSpacesAndTabs(m_serverUrl).isEmpty()
        && (!asksForToken() || !text::trimSpacesAndTabs(m_authToken).isEmpty()) && !addressProblem();
}

bool AddMCPServerFormModel::canAdd() const
{
    // The phase must be idle, so adding is refused while an outcome is still showing as well as
    // during the request.
    return m_addPhase == ActionPhase::idle && isComplete();
}

void AddMCPServerFormModel::setAddPhase(ActionPhase phase)
{
    m_notifier.assign(m_addPhase, phase, Field::addPhase);
}

void AddMCPServerFormModel::add()
{
    if (!canAdd())
        return;
    // Set before the task starts, so a second press already finds canAdd false.
    setAddPhase(ActionPhase::working);
    m_notifier.assign(m_failure, std::nullopt, Field::failure);
    QJsonObject body = payload(m_name, m_serverUrl, m_transport, m_authType, m_authToken);
    // Read back from the body to get the trimmed name. The failure text needs the name as sent,
    // and m_name can be edited meanwhile.
    QString sentName = body.value(QStringLiteral("name")).toString();
    startTaskNow([self = shared_from_this(), body = std::move(body),
                     sentName = std::move(sentName)](CancellationToken) { return self->performAdd(body, sentName); });
}

// The parameters are taken by value because the coroutine runs on after the call returns, when
// references could dangle.
QCoro::Task<void> AddMCPServerFormModel::performAdd(QJsonObject body, QString sentName)
{
    // Not cancelled with the form: Cancel leaves a request in flight alone,
    // and the shared pointer keeps this alive until it ends.
    std::optional<MCPServer> created;
    std::exception_ptr failure;
    try {
        created = co_await m_deps.servers.create(std::move(body));
    } catch (...) {
        // Only stored here, because co_await isn't allowed inside a catch block and the failed
        // path has to await the flash below.
        failure = std::current_exception();
    }
    if (created) {
        // The callback runs before the signal, so a listener that closes the form on added finds
        // the server already handed over.
        if (m_onAdded)
            m_onAdded(*created);
        Q_EMIT added();
    } else {
        m_notifier.assign(m_failure, failureMessage(failure, sentName), Field::failure);
    }
    // The binding holds the form weakly: once it is gone, the phase reads as idle and writes do
    // nothing.
    const QPointer<AddMCPServerFormModel> self(this);
    Binding<ActionPhase> phase{
        .get = [self] { return self ? self->m_addPhase : ActionPhase::idle; },
        .set =
            [self](const ActionPhase &value) {
                if (self)
                    self->setAddPhase(value);
            },
    };
    const ActionPhase shown = created ? ActionPhase::succeeded : ActionPhase::failed;
    co_await flashActionPhase(std::move(phase), shown, m_deps.clock);
}

} // namespace quorell
