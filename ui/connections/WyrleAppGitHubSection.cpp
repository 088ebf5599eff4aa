/*
 * Builds the Repositories section for GitHub from a function that turns the stored repositories
 * into a string and one that makes the rows. Both read the binding anew through
 * gitHubRepositories. Nothing is saved here: the choose button asks for the repositories chooser,
 * and the optional link row opens a GitHub page.
 */
#include "ui/connections/WyrleAppResourceSections.h"

#include "ui/connections/WyrleAppBoundSection.h"
#include "ui/connections/WyrleAppSectionRows.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"
#include "viewmodels/connections/WyrleAppSectionTexts.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace quorell {

namespace {

// Gives nullopt for an unbound app as well as for a binding without a list; an empty list is
// passed on as a list.
std::optional<QStringList> gitHubRepositories(const WyrleAppSectionContext &context)
{
    const std::optional<WyrleAppBinding> binding = context.binding();
    return binding ? binding->resourceConfig.allowedRepos : std::nullopt;
}

} // namespace

void addGitHubSection(SettingsForm &form, const WyrleAppSectionContext &context)
{
    // Worked out once, when the section is added, and copied into the build function, so each
    // build uses the same address.
    const std::optional<QUrl> installation = appsections::gitHubInstallationURL(context.services.gitHubWebHost);
    auto *section = new WyrleAppBoundSection(QStringLiteral("Repositories"),
        {.shown =
                [&context] {
                    const std::optional<QStringList> repositories = gitHubRepositories(context);
                    // The plus sign keeps a list apart from the word for no list: nullopt gives
                    // "every", an empty list "+", and a/x with a/y gives "+a/x", a line break and
                    // "a/y".
                    return repositories ? QStringLiteral("+") + repositories->join(u'\n') : QStringLiteral("every");
                },
            .build =
                [&context, installation](SettingsFormSection &rows) {
                    QPushButton *choose = wyrleAppSymbolButton(QStringLiteral("Choose Repositories…"),
                        QStringLiteral("plus.circle.fill"), QStringLiteral("wyrle-app-choose-repositories"), rows);
                    // The click handler holds its own copy of the choose function, so it doesn't
                    // reach into the context.
                    QObject::connect(choose, &QPushButton::clicked, choose,
                        [choose = context.choose] { choose(WyrleAppChooser::repositories); });
                    rows.addRow(choose);
                    // One reading serves both the rows and the footer below. An empty list adds no
                    // row here, not even the text about every repository.
                    const std::optional<QStringList> repositories = gitHubRepositories(context);
                    if (repositories) {
                        for (const QString &name : *repositories)
                            rows.addRow(repositoryLabel(name, rows));
                    } else {
                        rows.addRow(wyrleAppSecondaryText(QStringLiteral("Every repository this account can open"),
                            QStringLiteral("wyrle-app-every-repository"), rows));
                    }
                    // Without an installation address the link row is left out altogether.
                    if (installation) {
                        QPushButton *link = wyrleAppSymbolButton(
                            QStringLiteral("Add an Organization or Repositories on GitHub…"),
                            QStringLiteral("arrow.up.right.square"), QStringLiteral("wyrle-app-github-install"), rows);
                        QObject::connect(link, &QPushButton::clicked, link,
                            [open = context.services.openURL, url = *installation] { open(url); });
                        rows.addRow(link);
                    }
                    setWyrleAppFooter(rows, appsections::repositoriesFooter(context.wyrle, repositories));
                }},
        nullptr);
    addWyrleAppBoundSection(form, context, section);
}

} // namespace quorell
