#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;

// Which GitHub repositories a wyrle's agents may use: every repository the
// wyrle's GitHub connection can open (no list) or only those listed. Loads
// the repositories when shown; Done hands the choice to onDone and closes
// the page, Cancel closes it without an answer.
class WyrleRepositoryChooser final : public QWidget
{
    Q_OBJECT

public:
    using OnDone = std::function<void(std::optional<QStringList> repositories)>;

    // allowedRepositories: the wyrle's current allowance; none for every one.
    WyrleRepositoryChooser(QString wyrleId, std::optional<QStringList> allowedRepositories, OnDone onDone,
        APIClient &api, QWidget *parent = nullptr);
    ~WyrleRepositoryChooser() override;
};

} // namespace quorell
