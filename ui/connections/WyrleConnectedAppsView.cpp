/*
 * Builds the Connections page once, then keeps it in step with the page model. The model and its
 * inner apps model publish the name of a changed field, and two handlers in the constructor pick
 * the refresh method that rereads the model and updates the widgets. Connection rows are matched
 * by account id and made or retired as accounts come and go, while app rows are made once and only
 * reordered. User actions travel back through callbacks that hold the model by QPointer, so a late
 * call does nothing once the model is gone. Sheets are held by QPointer too, and a non-null one
 * blocks a second.
 */
#include "ui/connections/WyrleConnectedAppsView.h"

#include "ui/connections/WyrleAIConnectionRow.h"
#include "ui/connections/WyrleAppRow.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/settings/OpensListRow.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/design/ModelErrorAlert.h"
#include "viewmodels/connections/WyrleConnectionsPageModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A row that says what did not load, with "Try Again".
QWidget *connectionsFailureRow(const QString &text, const QString &name, std::function<void()> retry)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    auto *button = new SecondaryButton(QStringLiteral("Try Again"), 7);
    // The button's name is derived from the row's, so "wyrleConnectionsAIFailed" gives
    // "wyrleConnectionsAIFailedRetry".
    button->setObjectName(name + QStringLiteral("Retry"));
    // The row is the context object, so the connection and the stored callback end with it.
    QObject::connect(button, &QPushButton::clicked, row, std::move(retry));
    layout->addWidget(label, 1);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

// A spinner row that is built once; the refresh methods only show or hide it.
QWidget *connectionsLoadingRow(const QString &name)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(new SmallSpinner, 0, Qt::AlignCenter);
    return row;
}

// Lays the kept rows out again in order, a hairline between each two.
void relayoutConnectionRows(QVBoxLayout &layout, const QList<QWidget *> &rows, QList<QWidget *> &hairlines)
{
    // Deleting a layout item does not delete its widget, so the rows survive as children of the
    // list and can be added again below.
    while (QLayoutItem *item = layout.takeAt(0))
        delete item;
    // Hidden at once because deleteLater waits for the event loop, and until then the old lines
    // would still be drawn over the new layout.
    for (QWidget *hairline : std::as_const(hairlines)) {
        hairline->hide();
        hairline->deleteLater();
    }
    hairlines.clear();
    for (QWidget *row : rows) {
        // The count is zero only before the first row, so three rows give row, line, row, line,
        // row: two hairlines and none at the edges.
        if (layout.count() > 0) {
            auto *hairline = new StoneHairline(layout.parentWidget());
            layout.addWidget(hairline);
            hairlines.append(hairline);
        }
        layout.addWidget(row);
        // App rows are created hidden, so being laid out is what brings them into view.
        row->show();
    }
}

} // namespace

// The relay's callbacks read m_model when they are called, not when they are stored. The member is
// still unset while the relay is constructed and gets its value in the body, so neither callback
// may run before that.
WyrleConnectedAppsView::WyrleConnectedAppsView(Wyrle wyrle, WyrleConnectionsPageServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_showingRelay(*this, {.shown = [this] { m_model->shown(); }, .hidden = [this] { m_model->hidden(); }})
{
    setObjectName(QStringLiteral("WyrleConnectedAppsView"));
    setWindowTitle(QStringLiteral("Connections"));
    // Copied first because the call below moves the wyrle, and the order in which arguments are
    // evaluated is not fixed.
    const QString wyrleId = wyrle.id;
    m_model =
        new WyrleConnectionsPageModel(std::move(wyrle), m_services.makeConnectedApps(wyrleId), m_services.page, this);

    // The build methods read m_model, so the model must exist by now. The order of the sections
    // here is their order on the page. The MCP footer is set once, while the other two footers are
    // set again on each refresh.
    auto *form = new SettingsForm(this);
    m_aiSection = form->addSection(QStringLiteral("AI connections"));
    buildAIConnections(*m_aiSection);
    m_appsSection = form->addSection(QStringLiteral("Apps"));
    buildApps(*m_appsSection);
    buildMCP(*form->addSection({}, m_model->mcpFooter()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // Connected after the widgets exist, since the refresh methods use them without null checks.
    connect(&m_model->apps(), &WyrleConnectedAppsModel::changed, this, [this](WyrleConnectedAppsModel::Field field) {
        using F = WyrleConnectedAppsModel::Field;
        switch (field) {
        case F::apps:
        case F::loadFailed:
        case F::changingProviders:
            refreshApps();
            break;
        case F::providerAccounts:
        case F::providerAccountsLoadFailed:
        case F::changingAccounts:
            refreshAIConnections();
            break;
        }
    });
    connect(m_model, &WyrleConnectionsPageModel::changed, this, [this](WyrleConnectionsPageModel::Field field) {
        using F = WyrleConnectionsPageModel::Field;
        switch (field) {
        case F::counts:
            refreshCounts();
            break;
        case F::claudeTools:
            refreshAIConnections();
            break;
        case F::errorMessage:
            refreshError();
            break;
        case F::signedInApp:
            refreshSignedInApp();
            break;
        case F::replacingKeyOf:
            refreshKeyReplacement();
            break;
        // Nothing on this page is redrawn for this field.
        case F::choosePhases:
            break;
        }
    });
    // The handlers run only on changes, so the state the model already holds is drawn once here.
    refreshAIConnections();
    refreshApps();
    refreshCounts();
}

WyrleConnectedAppsView::~WyrleConnectedAppsView() = default;

// Adds the button, loading, failure and list rows. The connection rows themselves come from
// refreshAIConnections, because the accounts are known only after a load. The button's row is not
// part of the switching between states and stays in place through all of them.
void WyrleConnectedAppsView::buildAIConnections(SettingsFormSection &section)
{
    m_addButton = new QPushButton(QStringLiteral("Add AI Connection…"));
    m_addButton->setObjectName(QStringLiteral("wyrleConnectionsAddAI"));
    m_addButton->setFlat(true);
    // Inside a dialog a push button is auto-default, and pressing Enter elsewhere could then click
    // it.
    m_addButton->setAutoDefault(false);
    // The icon's colour depends on the scheme, so it is made in the callback rather than once.
    followColorScheme(*m_addButton, [this](ColorScheme scheme) {
        m_addButton->setIcon(symbolIcon(u"plus.circle.fill", stoneColor(StoneColor::accent, scheme)));
    });
    connect(m_addButton, &QPushButton::clicked, this, &WyrleConnectedAppsView::presentAddSheet);
    auto *addRow = new QWidget;
    auto *addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 2, 0, 2);
    addLayout->addWidget(m_addButton);
    addLayout->addStretch(1);
    section.addRow(addRow);
    m_aiLoading = connectionsLoadingRow(QStringLiteral("wyrleConnectionsAILoading"));
    section.addRow(m_aiLoading);
    m_aiFailed = connectionsFailureRow(QStringLiteral("AI connections couldn't load."),
        QStringLiteral("wyrleConnectionsAIFailed"), [this] { m_model->retryAIConnections(); });
    section.addRow(m_aiFailed);
    m_aiList = new QWidget;
    m_aiList->setObjectName(QStringLiteral("wyrleConnectionsAIList"));
    m_aiLayout = new QVBoxLayout(m_aiList);
    m_aiLayout->setContentsMargins(0, 0, 0, 0);
    m_aiLayout->setSpacing(0);
    section.addRow(m_aiList);
}

void WyrleConnectedAppsView::buildApps(SettingsFormSection &section)
{
    m_appsLoading = connectionsLoadingRow(QStringLiteral("wyrleConnectionsAppsLoading"));
    section.addRow(m_appsLoading);
    m_appsFailed = connectionsFailureRow(QStringLiteral("Apps couldn't load."),
        QStringLiteral("wyrleConnectionsAppsFailed"), [this] { m_model->retryApps(); });
    section.addRow(m_appsFailed);
    m_appList = new QWidget;
    m_appList->setObjectName(QStringLiteral("wyrleConnectionsAppList"));
    m_appLayout = new QVBoxLayout(m_appList);
    m_appLayout->setContentsMargins(0, 0, 0, 0);
    m_appLayout->setSpacing(0);
    // The catalogue is known up front, so each app gets its row now, before anything has loaded.
    // The rows stay hidden and outside the layout until refreshApps places them.
    for (const AppMetadata &app : AppMetadata::catalog()) {
        auto *row = new WyrleAppRow(app, *m_model, m_services, m_appList);
        row->hide();
        m_appRows.insert(app.id, row);
    }
    section.addRow(m_appList);
}

void WyrleConnectedAppsView::buildMCP(SettingsFormSection &section)
{
    const Wyrle &wyrle = m_model->wyrle();
    // The callback may be held longer than the model lives; the QPointer turns null with the model
    // and the call then does nothing.
    const QPointer<WyrleConnectionsPageModel> model(m_model);
    const auto reloadCounts = [model] {
        if (model)
            model->reloadCounts();
    };
    // The value starts empty and is filled by refreshCounts. The factory and the wyrle are
    // captured by value, so opening the list does not reach back into this view, and an empty
    // factory yields a blank widget.
    m_servers = new OpensListRow(QStringLiteral("MCP Servers"), {}, reloadCounts,
        [make = m_services.makeMCPServers, wyrle]() -> QWidget * { return make ? make(wyrle) : new QWidget; });
    m_servers->setObjectName(QStringLiteral("wyrleConnectionsMCPServers"));
    section.addRow(m_servers);
    m_keys = new OpensListRow(QStringLiteral("Workspace MCP Keys"), {}, reloadCounts,
        [make = m_services.makeWorkspaceMCPKeys, wyrle]() -> QWidget * { return make ? make(wyrle) : new QWidget; });
    m_keys->setObjectName(QStringLiteral("wyrleConnectionsMCPKeys"));
    section.addRow(m_keys);
}

// Null before the first opening and again once the dialog is destroyed, because the member is a
// QPointer. The three getters below work the same way.
QDialog *WyrleConnectedAppsView::addSheet() const
{
    return m_addSheet;
}

QDialog *WyrleConnectedAppsView::editKeySheet() const
{
    return m_editSheet;
}

SettingsSheet *WyrleConnectedAppsView::signedInSheet() const
{
    return m_signedInSheet;
}

QMessageBox *WyrleConnectedAppsView::errorAlert() const
{
    return m_errorAlert;
}

QStringList WyrleConnectedAppsView::shownAccountIds() const
{
    QStringList ids;
    // Tests the list's own hidden flag, so the answer does not depend on the page being on screen.
    // The test is needed because rows stay in the layout when refreshAIConnections hides the list
    // and returns early.
    if (m_aiList->isHidden())
        return ids;
    for (int i = 0; i < m_aiLayout->count(); ++i) {
        // Hairlines share the layout with the rows; the cast fails for them and they are skipped.
        if (auto *row = qobject_cast<WyrleAIConnectionRow *>(m_aiLayout->itemAt(i)->widget()))
            ids.append(row->account().id);
    }
    return ids;
}

QStringList WyrleConnectedAppsView::shownAppIds() const
{
    QStringList ids;
    if (m_appList->isHidden())
        return ids;
    for (int i = 0; i < m_appLayout->count(); ++i) {
        if (auto *row = qobject_cast<WyrleAppRow *>(m_appLayout->itemAt(i)->widget()))
            ids.append(row->app().id);
    }
    return ids;
}

// Matches rows to accounts by id. With rows A, B, C and accounts C, A, D, the rows of C and A are
// reused, D gets a new one, B is left over and retired, and the layout becomes C, A, D.
void WyrleConnectedAppsView::refreshAIConnections()
{
    const WyrleConnectedAppsModel &apps = m_model->apps();
    const std::optional<WyrleProviderAccounts> &accounts = apps.providerAccounts();
    // Exactly one of the three is visible. Accounts win over the failure flag, so a failed load
    // does not replace a list that is already there.
    m_aiList->setVisible(accounts.has_value());
    m_aiFailed->setVisible(!accounts && apps.providerAccountsLoadFailed());
    m_aiLoading->setVisible(!accounts && !apps.providerAccountsLoadFailed());
    m_aiSection->setFooter(m_model->aiConnectionsFooter().value_or(QString()));
    // Existing rows stay in m_aiRows and are reused when accounts return.
    if (!accounts)
        return;
    QHash<QString, WyrleAIConnectionRow *> kept;
    QList<QWidget *> ordered;
    const QPointer<WyrleConnectionsPageModel> model(m_model);
    for (const WyrleProviderAccount &account : accounts->accounts) {
        // The first account with an id wins. A repeat would find its row already taken, get a
        // second one, and push the first out of the kept map.
        if (kept.contains(account.id))
            continue;
        // Taking the row out of the map means that whatever remains after the loop belongs to
        // accounts that are gone.
        WyrleAIConnectionRow *row = m_aiRows.take(account.id);
        if (!row) {
            // The row outlives this publish, so its actions keep a copy of the id instead of a
            // reference into the model's list.
            const QString accountId = account.id;
            const WyrleAIConnectionRow::Actions actions{
                .setOn =
                    [model, accountId](bool on) {
                        if (model)
                            model->turnAIConnection(accountId, on);
                    },
                .replaceKey =
                    [model, accountId] {
                        if (!model || !model->apps().providerAccounts())
                            return;
                        // Looks the account up at the time of the click, so the model gets its
                        // current data; if the account has left the list, nothing happens.
                        for (const WyrleProviderAccount &shown : model->apps().providerAccounts()->accounts) {
                            if (shown.id == accountId)
                                return model->replaceKey(shown);
                        }
                    },
                .openClaudeTools = [open = m_services.openClaudeTools, model, accountId](QWidget &over) -> QDialog * {
                    return open && model ? open(over, model->wyrle(), accountId) : nullptr;
                },
            };
            row = new WyrleAIConnectionRow(m_model->wyrle().name, account, actions, m_aiList);
            // resizeEvent tells rows only when the width class flips, so a new row must be given
            // the current one here.
            row->setCompact(m_compact);
        }
        row->update(account, m_model->claudeToolsOf(account.id), apps.changingAccounts().contains(account.id));
        kept.insert(account.id, row);
        ordered.append(row);
    }
    // Rows of connections that left the list go with their dialogs.
    for (WyrleAIConnectionRow *gone : std::as_const(m_aiRows)) {
        // Deletion is deferred because this refresh may have been set off by the row's own signal,
        // which must be able to return first.
        gone->hide();
        gone->deleteLater();
    }
    // Replaced only after the loop above, which needs the old map to find the leftover rows.
    m_aiRows = std::move(kept);
    relayoutConnectionRows(*m_aiLayout, ordered, m_aiHairlines);
}

void WyrleConnectedAppsView::refreshApps()
{
    const WyrleConnectedAppsModel &apps = m_model->apps();
    const bool loaded = apps.apps().has_value();
    // The same choice of one state out of three as for the connections: loaded apps stay visible
    // even if the failure flag is set.
    m_appList->setVisible(loaded);
    m_appsFailed->setVisible(!loaded && apps.loadFailed());
    m_appsLoading->setVisible(!loaded && !apps.loadFailed());
    m_appsSection->setFooter(m_model->appsFooter().value_or(QString()));
    if (!loaded)
        return;
    QList<QWidget *> ordered;
    for (const AppMetadata &app : m_model->orderedApps()) {
        // Relies on orderedApps() returning only catalogue apps, since those are the only ids
        // buildApps gave a row.
        WyrleAppRow *row = m_appRows.value(app.id);
        row->refresh();
        ordered.append(row);
    }
    relayoutConnectionRows(*m_appLayout, ordered, m_appHairlines);
}

void WyrleConnectedAppsView::refreshCounts()
{
    m_servers->setValue(m_model->serversText());
    m_keys->setValue(m_model->keysText());
}

void WyrleConnectedAppsView::refreshError()
{
    followModelErrorAlert(m_errorAlert, *this,
        {.objectName = QStringLiteral("wyrleConnectionsErrorAlert"), .title = QStringLiteral("AI Connections")},
        m_model->errorMessage(), [model = QPointer(m_model)] {
            if (model)
                model->dismissError();
        });
}

void WyrleConnectedAppsView::refreshSignedInApp()
{
    const std::optional<AppMetadata> &app = m_model->signedInApp();
    // A cleared app opens nothing, and a sign-in that completes while a sheet is open does not
    // open another.
    if (!app || m_signedInSheet)
        return;
    const auto &makeDetail = m_services.makeAppDetail;
    const Wyrle wyrle = m_model->wyrle();
    // Shared ownership keeps the apps model alive for as long as the factory below is held,
    // whatever happens to the page model.
    const std::shared_ptr<WyrleConnectedAppsModel> model = m_model->sharedApps();
    const ConnectedAppStartSignIn startSignIn = m_model->startSignInFor(*app);
    const QPointer<WyrleConnectionsPageModel> page(m_model);
    m_signedInSheet = openSettingsSheet(
        *this,
        [makeDetail, wyrle, app = *app, model, startSignIn]() -> QWidget * {
            return makeDetail ? makeDetail(wyrle, app, model, startSignIn) : new QWidget;
        },
        [page] {
            if (page)
                page->dismissSignedInApp();
        });
    m_signedInSheet->setObjectName(QStringLiteral("wyrleConnectionsSignedInSheet"));
}

void WyrleConnectedAppsView::refreshKeyReplacement()
{
    const std::optional<ProviderAccount> &account = m_model->replacingKeyOf();
    // Without a factory no sheet opens at all; there is no blank fallback as there is for the app
    // detail.
    if (!account || m_editSheet || !m_services.makeEditProviderKeySheet)
        return;
    const QPointer<WyrleConnectionsPageModel> model(m_model);
    QDialog *sheet = m_services.makeEditProviderKeySheet(
        *account,
        [model] {
            if (model)
                model->reloadAIConnections();
        },
        this);
    // QDialog emits finished for accept and reject alike, so both end the replacement in the
    // model. The sheet is still emitting at this point, hence deleteLater. The model is the
    // context, so the connection ends with it.
    connect(sheet, &QDialog::finished, m_model, [this, sheet] {
        sheet->deleteLater();
        m_model->dismissKeyReplacement();
    });
    m_editSheet = sheet;
    // Returns at once, unlike exec, so the model's change handler that led here is not held up.
    sheet->open();
}

void WyrleConnectedAppsView::presentAddSheet()
{
    if (m_addSheet)
        return;
    auto *sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("wyrleConnectionsAddSheet"));
    // Closing destroys the dialog, which clears m_addSheet and lets the button open a new one.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    const QPointer<WyrleConnectionsPageModel> model(m_model);
    // The dialog can be closed and destroyed before the content reports completion, so it is
    // guarded separately from the model.
    const QPointer<QDialog> host(sheet);
    layout->addWidget(m_services.makeAddProviderKeySheet({
                                                             .onComplete =
                                                                 [model, host] {
                                                                     if (model)
                                                                         model->reloadAIConnections();
                                                                     // The content closes its sheet once the connection is saved.
                                                                     if (host)
                                                                         host->accept();
                                                                 },
                                                             .onAccountCreated =
                                                                 [model](const QString &accountId) {
                                                                     // Only informs the model; the sheet stays open until
                                                                     // onComplete accepts it or the user closes it.
                                                                     if (model)
                                                                         model->aiConnectionCreated(accountId);
                                                                 },
                                                         },
        sheet));
    m_addSheet = sheet;
    sheet->open();
}

// The limit itself counts as wide: with a compactWidth of 600, a width of 599 is compact and 600
// is not.
bool WyrleConnectedAppsView::isCompact() const
{
    return width() < m_services.compactWidth;
}

void WyrleConnectedAppsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool compact = isCompact();
    // Most resizes stay on one side of the limit and need no work on the rows.
    if (compact == m_compact)
        return;
    // Stored as well as passed on, because refreshAIConnections reads it for rows created later.
    m_compact = compact;
    for (WyrleAIConnectionRow *row : std::as_const(m_aiRows))
        row->setCompact(compact);
}

} // namespace quorell
