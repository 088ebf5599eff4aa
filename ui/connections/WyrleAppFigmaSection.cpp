#include "ui/connections/WyrleAppFigmaSection.h"

#include "ui/connections/WyrleAppResourceSections.h"
#include "ui/settings/SettingsForm.h"

namespace quorell {

void addFigmaSection(SettingsForm &form, const WyrleAppSectionContext &)
{
    form.addSection(QStringLiteral("Files and Projects"));
}

} // namespace quorell
