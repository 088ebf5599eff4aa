#pragma once

#include "viewmodels/connections/ResourceChooserModel.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

class WyrleResourcePickers;

// Behind the GitHub repository chooser: every repository the wyrle's
// connection can open (no chosen set) or a set of full names, kept even for
// names the backend no longer lists. Ticking a name while every repository
// is chosen starts a set of that one; emptying the set never turns back
// into every repository.
class RepositoryChooserModel final : public ResourceChooserModel
{
    Q_OBJECT

public:
    // allowed: the wyrle's current allowance; none for every repository.
    RepositoryChooserModel(QString wyrleId, const std::optional<QStringList> &allowed, WyrleResourcePickers &pickers,
        QObject *parent = nullptr);

    bool isLoaded() const override { return m_repositories.has_value(); }
    // As the backend listed them, in its order.
    const std::optional<QStringList> &repositories() const { return m_repositories; }
    const QString &search() const { return m_search; }
    // The listed names containing the search as typed, any case.
    QStringList filtered() const;
    bool everyRepositoryChosen() const { return !m_chosen.has_value(); }
    bool isChosen(const QString &name) const;

    void setSearch(QString search);
    void toggle(const QString &name);
    void chooseEveryRepository();
    // None for every repository, else the chosen names in the user's
    // collation, case aside.
    std::optional<QStringList> answer() const;

protected:
    QCoro::Task<void> fetchList(CancellationToken token) override;

private:
    QString m_wyrleId;
    WyrleResourcePickers &m_pickers;
    std::optional<QStringList> m_repositories;
    std::optional<QSet<QString>> m_chosen;
    QString m_search;
};

} // namespace quorell
