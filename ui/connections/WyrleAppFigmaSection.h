#pragma once

namespace quorell {

class SettingsForm;
struct WyrleAppSectionContext;

// Figma's files and projects, which save their own changes: a failure
// raises the page's alert, "use a token" signs the bound account in again
// with a personal access token.
void addFigmaSection(SettingsForm &form, const WyrleAppSectionContext &context);

} // namespace quorell
