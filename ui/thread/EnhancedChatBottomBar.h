#pragma once

class QWidget;

namespace quorell {

class EnhancedChatModel;

// The thread screen's bottom bar over its model: a ThreadBottomBar wired to
// the model's parts and derived values, refreshed when they or the
// streaming sessions move, and deleted with the view model it reads. None
// while the model has no view model or no thread service (signed out).
QWidget *makeEnhancedChatBottomBar(EnhancedChatModel &model, QWidget *parent);

} // namespace quorell
