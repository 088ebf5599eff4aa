#pragma once

namespace quorell::fake::demo {

struct DemoAssets;

// The planning board's rendering as a real picture, so its thumbnail shows a
// preview in the library's grid and in the thread's asset card.
void seedDemoAssetPreviews(DemoAssets &assets);

} // namespace quorell::fake::demo
