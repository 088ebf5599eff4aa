#pragma once

#include "models/workspace/WorkspaceTab.h"
#include "ui/settings/LegalPage.h"

#include <QtWidgets/QWidget>

#include <optional>

class QStackedWidget;

namespace quorell {

class InfoDictionary;

// The About pane: the running build (version, build, the development slot
// with its invite hint) and links to the legal pages and the typography
// credits, each pushed over the pane with a Done button that returns. Made
// for a legal page, it pushes that page at once.
class AboutSettingsPane final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        const InfoDictionary &info;
        MakeLegalPage makeLegalPage;
        // Where the typography credits read the font licence.
        QString resourceFolder;
    };

    AboutSettingsPane(const Services &services, std::optional<LegalPage> initialPage, QWidget *parent = nullptr);

    // The legal page a request opens the pane on: terms or privacy, else none.
    static std::optional<LegalPage> initialPageFor(const std::optional<WorkspaceTabType> &request);

    // The page on top, the pane's own form when nothing is pushed.
    QWidget *currentPage() const;

private:
    void push(QWidget *content, const QString &title);
    void pop();

    MakeLegalPage m_makeLegalPage;
    QString m_resourceFolder;
    QStackedWidget *m_stack;
};

} // namespace quorell
