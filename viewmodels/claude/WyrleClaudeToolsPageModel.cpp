/*
 * Connects the page to a ClaudeToolsModel: it starts reads and changes there and turns their
 * outcomes into an error message or an announcement. Reads run in m_reads and end with the page,
 * while changes go through startChange, which shares ownership of the tools model and looks at the
 * page again once the server has answered. What the tools model holds is not copied; its changed
 * signal is passed on as Field::tools. The page's own state is the typed host, the folder waiting
 * for confirmation and the current error.
 */
#include "viewmodels/claude/WyrleClaudeToolsPageModel.h"

#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/notify/NotificationBus.h"
#include "base/text/Whitespace.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/claude/ClaudeToolsPageTexts.h"
#include "viewmodels/connections/ClaudeToolsBackend.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// Has to equal the key the tools model lists in changing() while the allowance changes; otherwise
// canAddHost would stay true during such a change.
const QString claudeToolsPageAllowanceKey = QStringLiteral("allowance");

// The model takes its backend by reference, so the deleter captures the shared pointer to keep the
// backend alive until the model has been deleted. The backend must not be null, as it is
// dereferenced here.
std::shared_ptr<ClaudeToolsModel> makeClaudeToolsModel(const QString &wyrleId, const QString &accountId,
    std::shared_ptr<ClaudeToolsBackend> backend, NotificationBus &notifications)
{
    auto *model = new ClaudeToolsModel(wyrleId, accountId, *backend, notifications);
    // The backend goes with the last holder of the model.
    return std::shared_ptr<ClaudeToolsModel>(model, [backend = std::move(backend)](ClaudeToolsModel *m) { delete m; });
}

} // namespace

// m_tools is built from the members m_wyrleId and m_notifications, since the wyrleId parameter has
// already been moved from. Both members must therefore be declared before m_tools.
WyrleClaudeToolsPageModel::WyrleClaudeToolsPageModel(QString wyrleId, QString wyrleName, QString accountId,
    Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_wyrleId(std::move(wyrleId))
    , m_wyrleName(std::move(wyrleName))
    , m_notifications(dependencies.notifications)
    , m_announcer(dependencies.announcer)
    , m_tools(makeClaudeToolsModel(m_wyrleId, accountId, std::move(dependencies.backend), m_notifications))
{
    // A running change can keep the tools model alive after the page is gone; with this as the
    // context, Qt drops the connection together with the page.
    connect(m_tools.get(), &ClaudeToolsModel::changed, this, [this] { m_notifier.notify(Field::tools); });
}

WyrleClaudeToolsPageModel::~WyrleClaudeToolsPageModel()
{
    m_appearanceLoad.cancel();
}

bool WyrleClaudeToolsPageModel::isBusy(const QString &key) const
{
    return m_tools->changing().contains(key);
}

// A field with only spaces or tabs counts as empty. The allowance key blocks adding while another
// allowance change is still running.
bool WyrleClaudeToolsPageModel::canAddHost() const
{
    return !isBusy(claudeToolsPageAllowanceKey) && !text::trimSpacesAndTabs(m_newHost).isEmpty();
}

void WyrleClaudeToolsPageModel::shown()
{
    m_appearanceLoad.cancel();
    // Not the model's own: a closed page's model takes its reads along.
    m_appearanceLoad = m_reads.startNow([tools = m_tools.get()](CancellationToken) -> QCoro::Task<void> {
        // The lambda holds a plain pointer, so m_reads has to end its tasks before m_tools lets go
        // of the model.
        auto load = tools->load();
        co_await std::move(load);
    });
    // Dropping the earlier subscription first keeps a second shown without hidden from reloading
    // twice for one change.
    QObject::disconnect(m_useChanges);
    m_useChanges = m_notifications.observe<AIConnectionUseChanged>(this, [this](const AIConnectionUseChanged &change) {
        // Changes that name no wyrle never concern this page.
        if (change.wyrleId == m_wyrleId)
            reload();
    });
}

void WyrleClaudeToolsPageModel::hidden()
{
    m_appearanceLoad.cancel();
    QObject::disconnect(m_useChanges);
}

// Rereads the settings only, unlike the load on appearance. The handle is not kept, so hidden
// cancels the appearance load but not this.
void WyrleClaudeToolsPageModel::reload()
{
    m_reads.startNow([tools = m_tools.get()](CancellationToken) -> QCoro::Task<void> {
        auto reload = tools->reloadSettings();
        co_await std::move(reload);
    });
}

// Rereads one part and leaves the rest alone, as retryThreads and retryAlways do for theirs. No
// result comes back here: the page hears of it through the tools model's changed signal.
void WyrleClaudeToolsPageModel::retryAllowance()
{
    m_reads.startNow([tools = m_tools.get()](CancellationToken) -> QCoro::Task<void> {
        auto load = tools->loadAllowance();
        co_await std::move(load);
    });
}

void WyrleClaudeToolsPageModel::retryThreads()
{
    m_reads.startNow([tools = m_tools.get()](CancellationToken) -> QCoro::Task<void> {
        auto load = tools->loadThreads();
        co_await std::move(load);
    });
}

void WyrleClaudeToolsPageModel::retryAlways()
{
    m_reads.startNow([tools = m_tools.get()](CancellationToken) -> QCoro::Task<void> {
        auto load = tools->loadAlways();
        co_await std::move(load);
    });
}

// The change gets the tools model, which stays alive for the whole run, and a page that may be
// gone after any wait. It must test the page after each co_await before touching it.
template <typename Change>
void WyrleClaudeToolsPageModel::startChange(Change change)
{
    // Detached and holding the model: the change ends on the server even
    // once the page closed.
    startTaskNow(
        [tools = m_tools, page = Page(this), change = std::move(change)](CancellationToken) -> QCoro::Task<void> {
            auto work = change(tools, page);
            co_await std::move(work);
        });
}

// For changes that only succeed or fail: false shows the general error, true speaks the
// announcement, and an empty announcement makes success silent. Changes with more outcomes, such
// as addHost and turnOffDontAsk, use startChange directly.
void WyrleClaudeToolsPageModel::runBoolChange(std::function<QCoro::Task<bool>(ClaudeToolsModel &)> change,
    QString announcement)
{
    startChange([change = std::move(change), announcement = std::move(announcement)](Tools tools,
                    Page page) -> QCoro::Task<void> {
        auto work = change(*tools);
        const bool done = co_await std::move(work);
        if (!page)
            co_return;
        if (!done)
            page->showError(claudetoolstexts::changeFailed());
        else if (!announcement.isEmpty())
            page->announce(announcement);
    });
}

// There is room for one message: a newer error replaces the one still shown, and dismissError
// clears it.
void WyrleClaudeToolsPageModel::showError(const QString &message)
{
    m_notifier.assign(m_errorMessage, message, Field::errorMessage);
}

void WyrleClaudeToolsPageModel::announce(const QString &text)
{
    m_announcer.announce(text);
}

// Turning on is sent at once. Turning off only stores the folder and sends nothing until
// confirmTurnOff; cancelTurnOff forgets it. A second folder switched off before that takes the
// first one's place.
void WyrleClaudeToolsPageModel::switchFolder(const ClaudeFolder &folder, bool on)
{
    if (!on) {
        m_notifier.assign(m_turningOff, folder, Field::turningOff);
        return;
    }
    runBoolChange([folder](ClaudeToolsModel &tools) { return tools.setFolder(folder, true); }, QString());
}

void WyrleClaudeToolsPageModel::confirmTurnOff()
{
    // The first confirmation clears the folder, so a repeated one finds none and sends nothing.
    if (!m_turningOff)
        return;
    // Copied before the next line clears the optional, which destroys the folder it holds.
    const ClaudeFolder folder = *m_turningOff;
    m_notifier.assign(m_turningOff, std::nullopt, Field::turningOff);
    runBoolChange([folder](ClaudeToolsModel &tools) { return tools.setFolder(folder, false); }, QString());
}

void WyrleClaudeToolsPageModel::cancelTurnOff()
{
    m_notifier.assign(m_turningOff, std::nullopt, Field::turningOff);
}

// The empty announcement means that only a failure is told; setDeveloperTools and the folder
// switches do the same.
void WyrleClaudeToolsPageModel::setDontAsk(bool on)
{
    runBoolChange([on](ClaudeToolsModel &tools) { return tools.setDontAsk(on); }, QString());
}

void WyrleClaudeToolsPageModel::setDeveloperTools(bool on)
{
    runBoolChange([on](ClaudeToolsModel &tools) { return tools.setDeveloperTools(on); }, QString());
}

void WyrleClaudeToolsPageModel::setNewHost(const QString &text)
{
    m_notifier.assign(m_newHost, text, Field::newHost);
}

// Checks canAddHost itself, so a call with a blank field or during an allowance change does
// nothing. The typed text is captured by value because the field can be edited while the server
// answers.
void WyrleClaudeToolsPageModel::addHost()
{
    if (!canAddHost())
        return;
    startChange([typed = m_newHost](Tools tools, Page page) -> QCoro::Task<void> {
        auto add = tools->addHost(typed);
        const ClaudeToolsModel::HostAddResult result = co_await std::move(add);
        if (!page)
            co_return;
        // A refused host returns before the field is cleared, so the person can correct what they
        // typed.
        if (const std::optional<QString> problem = claudetoolstexts::hostProblem(result, typed)) {
            page->showError(*problem);
            co_return;
        }
        // What the person typed since stays.
        if (page->m_newHost == typed)
            page->setNewHost(QString());
        // Speaks the normalised host, or the typed text when normalising gives none.
        page->announce(ClaudeToolsModel::normalizedNetworkHost(typed).value_or(typed) + QStringLiteral(" allowed"));
    });
}

void WyrleClaudeToolsPageModel::removeHost(const QString &host)
{
    runBoolChange([host](ClaudeToolsModel &tools) { return tools.removeHost(host); },
        host + QStringLiteral(" removed"));
}

// The thread is captured by value, since the caller's reference need not last until the server
// answers. Its title is read after the wait, and a thread without one is announced as "Untitled".
void WyrleClaudeToolsPageModel::turnOffDontAsk(const ClaudeDontAskThread &thread)
{
    startChange([thread](Tools tools, Page page) -> QCoro::Task<void> {
        auto turnOff = tools->turnOffDontAsk(thread.threadId);
        const ClaudeToolsModel::DontAskOffResult result = co_await std::move(turnOff);
        if (!page)
            co_return;
        switch (result) {
        case ClaudeToolsModel::DontAskOffResult::turnedOff:
            page->announce(QString::fromUtf8("Don’t Ask turned off in ") + claudetoolstexts::threadTitle(thread));
            break;
        // Nothing changed and nothing failed, so this outcome is neither announced nor shown as an
        // error.
        case ClaudeToolsModel::DontAskOffResult::alreadyOff:
            break;
        case ClaudeToolsModel::DontAskOffResult::failed:
            page->showError(claudetoolstexts::changeFailed());
            break;
        }
    });
}

// The label is worked out before the change starts, so it doesn't depend on the permission still
// being listed afterwards. Removing the command "npm test" announces "Removed npm test"; a
// permission of another kind announces "Removed Edit files".
void WyrleClaudeToolsPageModel::removeAlways(const ClaudeStandingPermission &permission)
{
    runBoolChange([permission](ClaudeToolsModel &tools) { return tools.removeAlways(permission); },
        QStringLiteral("Removed ") + claudetoolstexts::approvalLabel(permission));
}

void WyrleClaudeToolsPageModel::dismissError()
{
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
}

} // namespace quorell
