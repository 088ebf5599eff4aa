#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class MobileChatsRootModel;

// The row of the selected wyrle's places under the chats tab's overview:
// Tasks, People, Assets, Connections, Automations and Memory, each opening
// its page over the overview.
class MobileChatsPlacesRow final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileChatsPlacesRow(MobileChatsRootModel &model, QWidget *parent = nullptr);
};

} // namespace quorell
