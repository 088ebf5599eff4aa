#pragma once

#include "models/timeline/ArtifactCardViewModel.h"
#include "ui/cards/PullRequestChecksRow.h"
#include "ui/message/MessageMedia.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QToolButton;

namespace quorell {

class Clipboard;
class GeneratedFilePreviewPresenter;

// The timeline card of one artifact of a run: a pull request (repository,
// number, CI checks; open, copy link, share) or a generated file (its id and
// link host; an inline picture, or Open, which downloads it with the user's
// sign-in into the card's own preview presenter and shows it in the app).
// Only http(s) links count: any other is treated as no link at all.
class ArtifactCard final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        MessageMedia media;
        PullRequestChecksRow::Services checks;
        Clipboard &clipboard;
    };
    using OpenURL = std::function<void(const QUrl &url)>;
    using CopyLink = std::function<void(const QString &link)>;

    // Without onOpenURL links open in the system's browser; without
    // onCopyLink the link replaces the clipboard's text.
    ArtifactCard(ArtifactCardViewModel viewModel, QString wyrleId, Services services, OpenURL onOpenURL = {},
        CopyLink onCopyLink = {}, QWidget *parent = nullptr);
    ~ArtifactCard() override;

    const ArtifactCardViewModel &viewModel() const { return m_viewModel; }
    GeneratedFilePreviewPresenter &presenter() const { return *m_presenter; }
    // At accessibility text sizes the actions stack vertically.
    void setUsesAccessibilityTextSize(bool accessibilitySize);

    // The link the card acts on: the view model's, when http(s).
    std::optional<QUrl> link() const;
    bool isPullRequest() const { return m_viewModel.pullRequest.has_value(); }
    bool isAvailable() const;
    QString iconName() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeChips();
    QWidget *makeActions();
    QToolButton *actionButton(const QString &objectName, const QString &text, QStringView symbol,
        const QString &accessibleName, const QString &accessibleHint, QWidget *parent);
    void openLink();
    void copyLink();
    void shareLink();
    void openFile();
    void presenterChanged();

    ArtifactCardViewModel m_viewModel;
    QString m_wyrleId;
    Services m_services;
    OpenURL m_onOpenURL;
    CopyLink m_onCopyLink;
    GeneratedFilePreviewPresenter *m_presenter;
    QBoxLayout *m_actionsLayout = nullptr;
    QToolButton *m_openFile = nullptr;
    QLabel *m_error = nullptr;
    QPointer<QWidget> m_preview;
};

} // namespace quorell
