#pragma once

#include <QtCore/QDateTime>

namespace quorell::fake::demo {

struct DemoAssets;

// The rest of the Personal wyrle's library, older than the seeded draft: a
// proposed checklist whose proposal the viewer may delete, and an interview
// whose recording is stored as a chunked payload.
void seedDemoLibraryAssets(DemoAssets &assets, const QDateTime &now);

} // namespace quorell::fake::demo
