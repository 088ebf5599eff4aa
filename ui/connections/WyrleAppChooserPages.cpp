/*
 * Builds the page for a chooser from the page model's present binding and wires its answer back to
 * the matching save call on that model. Repositories come first because they do not need a
 * binding; the others get an empty page without one. The answer callbacks hold the model through a
 * QPointer and do nothing once it is gone. Except for repositories they also carry the account the
 * page was opened for, so a save names that account even if the binding has changed since.
 */
#include "ui/connections/WyrleAppChooserPages.h"

#include "ui/connections/WyrleAppDetailServices.h"
#include "ui/connections/WyrlePageChooser.h"
#include "ui/connections/WyrleRepositoryChooser.h"
#include "ui/connections/WyrleSlackChannelChooser.h"
#include "ui/connections/WyrleTeamChooser.h"
#include "ui/connections/WyrleTaskDatabaseChooser.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

QString wyrleAppChooserTitle(WyrleAppChooser chooser)
{
    // There is no default case, so a compiler that checks enum switches can point at a chooser
    // added without a title. A value outside the enum gets an empty title.
    switch (chooser) {
    case WyrleAppChooser::repositories:
        return QStringLiteral("Repositories");
    case WyrleAppChooser::teams:
        return QStringLiteral("Teams");
    case WyrleAppChooser::channels:
        return QStringLiteral("Channels");
    case WyrleAppChooser::replyChannels:
        return QStringLiteral("Reply Channels");
    case WyrleAppChooser::summaryChannels:
        return QStringLiteral("Summary Channels");
    case WyrleAppChooser::pages:
        return QStringLiteral("Pages");
    case WyrleAppChooser::taskDatabases:
        return QStringLiteral("Task Databases");
    }
    return {};
}

// What a chooser that needs the binding shows without one.
QWidget *wyrleAppEmptyChooserPage(WyrleAppChooser chooser)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("wyrleAppEmptyChooser"));
    page->setWindowTitle(wyrleAppChooserTitle(chooser));
    return page;
}

} // namespace

QWidget *makeWyrleAppChooserPage(WyrleAppChooser chooser, WyrleAppDetailModel &page,
    const WyrleAppDetailServices &services)
{
    // A copy taken at opening: the page starts from these values, and a later change of the
    // binding does not alter them.
    const std::optional<WyrleAppBinding> binding = page.binding();
    const QString wyrleId = page.wyrle().id;
    const QPointer<WyrleAppDetailModel> model(&page);
    if (chooser == WyrleAppChooser::repositories) {
        // Opens without a binding too, with every repository chosen.
        return new WyrleRepositoryChooser(
            wyrleId, binding ? binding->resourceConfig.allowedRepos : std::nullopt,
            [model](std::optional<QStringList> repositories) {
                if (model)
                    model->saveRepositories(std::move(repositories));
            },
            services.pickers);
    }
    if (!binding)
        return wyrleAppEmptyChooserPage(chooser);
    const QString account = binding->connectedAccountId;
    // Refers into the local binding and ends with this call, which is why the callbacks capture
    // account by value instead of reading it from here.
    const WyrleAppResources &resources = binding->resourceConfig;
    const NotionPickerServices notion{.pickers = services.pickers,
        .clock = services.clock,
        .announcer = services.announcer};
    switch (chooser) {
    case WyrleAppChooser::pages:
        // The optional is handed over as it is, so no stored list stays distinct from an empty
        // one. Task databases, teams and channels turn both cases into an empty list.
        return new WyrlePageChooser(
            {.wyrleId = wyrleId,
                .accountId = account,
                .pages = resources.pages,
                .onLoadFailed = page.appsReloader(),
                .onDone =
                    [model, account](std::optional<QList<WyrleAppResources::NotionPage>> pages) {
                        if (model)
                            model->savePages(account, std::move(pages));
                    }},
            notion);
    case WyrleAppChooser::taskDatabases:
        return new WyrleTaskDatabaseChooser(
            {.wyrleId = wyrleId,
                .accountId = account,
                .chosen = resources.taskDatabases.value_or(QList<WyrleAppResources::NotionTaskDatabase>{}),
                .onDone =
                    [model, account](QList<WyrleAppResources::NotionTaskDatabase> databases) {
                        if (model)
                            model->saveTaskDatabases(account, std::move(databases));
                    }},
            notion);
    case WyrleAppChooser::teams:
        return new WyrleTeamChooser(
            wyrleId, account, resources.teams.value_or(QList<WyrleAppResources::LinearTeam>{}),
            [model, account](QList<WyrleAppResources::LinearTeam> teams) {
                if (model)
                    model->saveTeams(account, std::move(teams));
            },
            services.pickers);
    case WyrleAppChooser::channels:
    case WyrleAppChooser::replyChannels:
    case WyrleAppChooser::summaryChannels: {
        // Picks the stored list by reference, without copying it: replyChannels fails the first
        // test and passes the second, and summaryChannels is what remains.
        const std::optional<QList<WyrleAppResources::SlackChannel>> &chosen = chooser == WyrleAppChooser::channels
            ? resources.channels
            : chooser == WyrleAppChooser::replyChannels ? resources.replyChannels
                                                        : resources.summaryChannels;
        // The three kinds share one page type, so the title tells them apart for the reader and
        // the captured chooser tells saveChannels() which list to replace.
        return new WyrleSlackChannelChooser(
            wyrleId, account, wyrleAppChooserTitle(chooser), chosen.value_or(QList<WyrleAppResources::SlackChannel>{}),
            [model, chooser, account](QList<WyrleAppResources::SlackChannel> channels) {
                if (model)
                    model->saveChannels(chooser, account, std::move(channels));
            },
            services.pickers);
    }
    // Answered before the switch; named here so that the switch covers the whole enum.
    case WyrleAppChooser::repositories:
        break;
    }
    return wyrleAppEmptyChooserPage(chooser);
}

} // namespace quorell
