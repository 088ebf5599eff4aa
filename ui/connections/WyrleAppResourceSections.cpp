#include "ui/connections/WyrleAppResourceSections.h"

#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/WyrleAppDetailModel.h"

namespace quorell {

WyrleConnectedAppsModel &WyrleAppSectionContext::apps() const
{
    return page.apps();
}

std::optional<WyrleAppBinding> WyrleAppSectionContext::binding() const
{
    return page.binding();
}

void addSlackAnswerSections(SettingsForm &form, const WyrleAppSectionContext &)
{
    form.addSection(QStringLiteral("Summary Channels"));
}

void addGoogleDriveSection(SettingsForm &form, const WyrleAppSectionContext &)
{
    form.addSection(QStringLiteral("Files"));
}

void addNotionSections(SettingsForm &form, const WyrleAppSectionContext &,
    const std::function<void(SettingsForm &form)> &addSavedDocuments)
{
    form.addSection(QStringLiteral("Pages"));
    addSavedDocuments(form);
    form.addSection(QStringLiteral("Task Databases"));
}

void addGitHubSection(SettingsForm &form, const WyrleAppSectionContext &)
{
    form.addSection(QStringLiteral("Repositories"));
}

} // namespace quorell
