/*
 * Fills the Notion part of an app's detail page: the pages the wyrle uses, whatever
 * addSavedDocuments adds, then the task databases. Each of the two sections made here pairs shown,
 * a text of the state its rows stand for, with build, which makes the rows from the binding as it
 * is at that moment. A click opens a chooser or the save page, starts sign-in, or hands a change
 * to the page model; changed rows follow once the apps model publishes. The callbacks keep the
 * context by reference, so it has to outlive the sections.
 */
#include "ui/connections/WyrleAppResourceSections.h"

#include "ui/connections/NotionSharedPages.h"
#include "ui/connections/WyrleAppBoundSection.h"
#include "ui/connections/WyrleAppSectionRows.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "models/workspace/NotionPageList.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"
#include "viewmodels/connections/WyrleAppSectionTexts.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace quorell {

namespace {

SavedDocumentSource notionPageSource(const QString &id, const QString &title)
{
    return SavedDocumentSource{.provider = QStringLiteral("notion"), .id = id, .name = title};
}

// The "+" line keeps "no list chosen" apart from "an empty list chosen", which draw different
// rows. With status connected and account a1, no list gives "connected", "a1"; an empty list gives
// "connected", "a1", "+"; a page then adds its id and title. Without a binding the text is empty.
QString notionPagesShown(const WyrleAppSectionContext &context)
{
    const std::optional<WyrleAppBinding> binding = context.binding();
    if (!binding)
        return {};
    QStringList shown{binding->accountStatus, binding->connectedAccountId};
    if (const auto &pages = binding->resourceConfig.pages) {
        shown << QStringLiteral("+");
        for (const WyrleAppResources::NotionPage &page : *pages)
            shown << page.id + u'\t' + page.title;
    }
    return shown.join(u'\n');
}

// Draws one of three forms: a signed-out account, the chosen pages, or the list of all shared
// pages. Without a binding it adds neither rows nor a footer.
void addNotionPagesRows(SettingsFormSection &rows, const WyrleAppSectionContext &context,
    std::shared_ptr<QPointer<NotionSharedPages>> sharedPages)
{
    const std::optional<WyrleAppBinding> binding = context.binding();
    if (!binding)
        return;
    // This refers into the local binding, so it ends with this call. Click handlers must read the
    // binding again rather than capture it.
    const std::optional<QList<WyrleAppResources::NotionPage>> &pages = binding->resourceConfig.pages;
    // Set ahead of the early returns, so all three forms carry the footer.
    setWyrleAppFooter(rows, {appsections::notionPagesFooter(context.wyrle, pages)});
    if (binding->accountStatus != QLatin1String("connected")) {
        QLabel *text = timelineRowLabel(appBody(&rows), StoneColor::text, &rows);
        text->setText(QStringLiteral("Notion signed this account out."));
        auto *again = new QPushButton(QStringLiteral("Sign In Again"), &rows);
        again->setObjectName(QStringLiteral("wyrle-app-notion-sign-in"));
        again->setAutoDefault(false);
        again->setAccessibleName(QStringLiteral("Sign in to Notion again"));
        QObject::connect(again, &QPushButton::clicked, again, [&context] { context.page.signInAgainToBoundAccount(); });
        rows.addRow(wyrleAppItemRow(text, {again}, QStringLiteral("wyrle-app-notion-signed-out"), rows));
        return;
    }
    // An empty list still counts as chosen: no page rows, but both buttons below. Only an absent
    // list goes on to the shared pages.
    if (pages) {
        for (const WyrleAppResources::NotionPage &page : *pages) {
            QLabel *title = timelineRowLabel(appBody(&rows), StoneColor::text, &rows);
            title->setText(page.title);
            QWidget *row = wyrleAppItemRow(title,
                {wyrleAppSaveToMemoryButton(notionPageSource(page.id, page.title), context, rows)},
                QStringLiteral("wyrle-app-notion-page"), rows);
            // The id tells rows apart where two pages have the same title.
            row->setProperty("pageId", page.id);
            rows.addRow(row);
        }
        QPushButton *choose = wyrleAppSymbolButton(QStringLiteral("Choose Pages…"), QStringLiteral("plus.circle.fill"),
            QStringLiteral("wyrle-app-choose-pages"), rows);
        QObject::connect(choose, &QPushButton::clicked, choose, [&context] { context.choose(WyrleAppChooser::pages); });
        rows.addRow(choose);
        auto *every = new QPushButton(QStringLiteral("Use Every Shared Page"), &rows);
        every->setObjectName(QStringLiteral("wyrle-app-every-shared-page"));
        every->setFlat(true);
        every->setAutoDefault(false);
        QObject::connect(every, &QPushButton::clicked, every, [&context] {
            // Read at the click, not at the draw, so the account and the other resources sent
            // along are the current ones. If the app was unbound meanwhile, nothing is changed.
            const std::optional<WyrleAppBinding> current = context.binding();
            if (!current)
                return;
            // The inner callback owns copies of the provider, account and resources, because
            // current is gone once this handler returns.
            context.page.change(
                [provider = context.app.id, account = current->connectedAccountId,
                    resources = appsections::everySharedPageResources(current->resourceConfig)](
                    WyrleConnectedAppsModel &apps) { return apps.setResources(provider, account, resources); });
        });
        rows.addRow(every);
        return;
    }
    // One list for the section's life: made again on every redraw it would load forever.
    NotionSharedPages *shared = *sharedPages;
    // Null on the first draw that needs the list, and again if the list was deleted, since a
    // QPointer clears itself.
    if (!shared) {
        shared = new NotionSharedPages(
            context.wyrle.id, binding->connectedAccountId,
            [apps = context.page.sharedApps()] { return WyrleConnectedAppsModel::loadHolding(apps); },
            [&context](const NotionPageChoice &page) -> QWidget * {
                // Made without a parent and returned, so the list that asked for it has to take it
                // over. The button is the holder's child and goes with it.
                auto *holder = new QWidget;
                auto *line = new QHBoxLayout(holder);
                line->setContentsMargins(0, 0, 0, 0);
                line->addWidget(wyrleAppSaveToMemoryButton(notionPageSource(page.id, page.title), context, *holder));
                return holder;
            },
            context.services.pickers);
        shared->setObjectName(QStringLiteral("wyrle-app-notion-shared-pages"));
        *sharedPages = shared;
    } else {
        // The kept list may date from another account, so each redraw tells it which one is bound
        // now.
        shared->setAccountId(binding->connectedAccountId);
    }
    rows.addRow(shared);
    // Qt hides a widget when its parent changes, as happens to the kept list before a redraw, so
    // it must be shown again explicitly.
    shared->show();
    QPushButton *some = wyrleAppSymbolButton(QStringLiteral("Use Only Some Pages…"),
        QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("wyrle-app-some-pages"), rows);
    QObject::connect(some, &QPushButton::clicked, some, [&context] { context.choose(WyrleAppChooser::pages); });
    rows.addRow(some);
}

} // namespace

void addNotionSections(SettingsForm &form, const WyrleAppSectionContext &context,
    const std::function<void(SettingsForm &form)> &addSavedDocuments)
{
    // Two layers on purpose: the shared pointer gives the build callback one slot that lasts from
    // draw to draw, and the QPointer in it turns null when the list's parent deletes it.
    auto sharedPages = std::make_shared<QPointer<NotionSharedPages>>();
    auto *pages = new WyrleAppBoundSection(QStringLiteral("Pages"),
        {.shown = [&context] { return notionPagesShown(context); },
            .build =
                [&context, sharedPages](SettingsFormSection &rows) {
                    // The kept list moves to the new section before the old one goes.
                    if (*sharedPages)
                        (*sharedPages)->setParent(rows.parentWidget());
                    addNotionPagesRows(rows, context, sharedPages);
                }},
        nullptr);
    addWyrleAppBoundSection(form, context, pages);
    addSavedDocuments(form);

    auto *databases = new WyrleAppBoundSection(QStringLiteral("Task Databases"),
        {.shown =
                [&context] {
                    const std::optional<WyrleAppBinding> binding = context.binding();
                    if (!binding)
                        return QString();
                    // The access mode is part of the text because the footer depends on it: a
                    // change of mode with the same databases must still give a different text. An
                    // absent list and an empty one read the same here, as they also draw the same
                    // rows.
                    QStringList shown{QString::number(static_cast<int>(binding->accessMode))};
                    for (const auto &database :
                        binding->resourceConfig.taskDatabases.value_or(QList<WyrleAppResources::NotionTaskDatabase>{}))
                        shown << database.id + u'\t' + database.name;
                    return shown.join(u'\n');
                },
            .build =
                [&context](SettingsFormSection &rows) {
                    const std::optional<WyrleAppBinding> binding = context.binding();
                    QPushButton *choose = wyrleAppSymbolButton(QStringLiteral("Choose Task Databases…"),
                        QStringLiteral("plus.circle.fill"), QStringLiteral("wyrle-app-choose-task-databases"), rows);
                    QObject::connect(choose, &QPushButton::clicked, choose,
                        [&context] { context.choose(WyrleAppChooser::taskDatabases); });
                    rows.addRow(choose);
                    // Without a binding the section still stands, with the choose button, no
                    // databases and the read-only footer.
                    const QList<WyrleAppResources::NotionTaskDatabase> databases = binding
                        ? binding->resourceConfig.taskDatabases.value_or(QList<WyrleAppResources::NotionTaskDatabase>{})
                        : QList<WyrleAppResources::NotionTaskDatabase>{};
                    for (const auto &database : databases) {
                        QLabel *name = timelineRowLabel(appBody(&rows), StoneColor::text, &rows);
                        name->setObjectName(QStringLiteral("wyrle-app-task-database"));
                        name->setText(database.name);
                        rows.addRow(name);
                    }
                    setWyrleAppFooter(rows,
                        {appsections::taskDatabasesFooter(context.wyrle, !databases.isEmpty(),
                            binding ? binding->accessMode : WyrleAppAccessMode::readOnly)});
                }},
        nullptr);
    addWyrleAppBoundSection(form, context, databases);
}

} // namespace quorell
