#pragma once

#include <QtCore/QDateTime>

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// One draft asset in the "Weekly planning" thread: its record for the asset
// routes and the thread event that puts its card in the timeline, made at
// `now` so the card starts open.
void seedDemoAsset(DemoStore &store, DemoAssets &assets, const QDateTime &now);

} // namespace quorell::fake::demo
