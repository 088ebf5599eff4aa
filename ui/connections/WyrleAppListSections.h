#pragma once

namespace quorell {

class SettingsForm;
struct WyrleAppSectionContext;

// Linear's "Teams": Choose Teams… and the chosen teams, with the footnote
// of what they bring into the wyrle.
void addLinearTeamsSection(SettingsForm &form, const WyrleAppSectionContext &context);
// Slack's "Channels": Choose Channels…, the chosen channels and the
// "Direct messages" switch, which shows the stored value until the model
// publishes the change.
void addSlackChannelsSection(SettingsForm &form, const WyrleAppSectionContext &context);

} // namespace quorell
