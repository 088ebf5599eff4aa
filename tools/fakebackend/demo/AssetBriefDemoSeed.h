#pragma once

#include <QtCore/QDateTime>

namespace quorell::fake::demo {

struct DemoAssets;

// An implementation brief of the Studio wyrle's library: a structured
// brief in its description and the Markdown copy of it as its one file.
void seedDemoBriefAsset(DemoAssets &assets, const QDateTime &now);

} // namespace quorell::fake::demo
