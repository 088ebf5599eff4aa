#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/aiconnections/AddProviderKeysCardModel.h"

#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorell {

// The overview's prompt to connect an AI at all, with "Connect…", and a
// model server found on this computer when the caller can open the app's
// links. Empty (and still checking) until it knows it is due. Object name
// "AddProviderKeysCard".
class AddProviderKeysCard final : public QWidget
{
    Q_OBJECT

public:
    // hasUsableProvider: none, the card checks the accounts itself.
    // onOpenDeepLink: none offers no local server.
    AddProviderKeysCard(std::function<void()> onOpenProviderKeys, std::optional<bool> hasUsableProvider,
        std::function<void(const QUrl &)> onOpenDeepLink, AddProviderKeysCardModel::Dependencies dependencies,
        QWidget *parent = nullptr);
    ~AddProviderKeysCard() override;

    AddProviderKeysCardModel &model() const { return *m_model; }

private:
    void connectLocalCandidate();
    void refresh();

    AddProviderKeysCardModel *m_model;
    std::function<void(const QUrl &)> m_onOpenDeepLink;
    QWidget *m_panel;
    QWidget *m_localRow;
    QLabel *m_localTitle;
    QLabel *m_localDetail;
    QWidget *m_localConnect;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
