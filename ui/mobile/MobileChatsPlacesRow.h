#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class MobileChatsPagesModel;
struct Wyrle;

// The row of a wyrle's places under the chats tab's overview: one icon tile
// each for its tasks, memory, agents, people (shared wyrles only), assets,
// connections and automations, opening it over the overview.
class MobileChatsPlacesRow final : public QWidget
{
    Q_OBJECT

public:
    MobileChatsPlacesRow(MobileChatsPagesModel &pages, const Wyrle &wyrle, QWidget *parent = nullptr);
};

} // namespace quorell
