#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/assets/Deck.h"
#include "services/decks/DeckExportFormat.h"
#include "services/decks/DeckHTMLTemplate.h"
#include "viewmodels/assets/AssetSheetRequests.h"
#include "viewmodels/assets/deckexport/DeckExportDocument.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <variant>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AssetLibraryLoading;

// The logic of the sheet that exports one slide-deck asset as a PowerPoint
// package, a PDF or one HTML page. Shown, it downloads the deck's source and
// every picture its image slides show (each image asset once, one after
// another, checked to belong to the deck's thread); "Export…" makes the whole
// file in memory and hands it to the save panel; a finished save commits and
// finishes the presenter's analytics attempt. The sheet lives in one account's
// content and goes with it: a load answered after that finds no model. Main
// thread only.
class AssetDeckExportSheetModel final : public QObject
{
    Q_OBJECT

public:
    struct Loading
    {
        friend bool operator==(const Loading &, const Loading &) = default;
    };
    struct Ready
    {
        Deck deck{};
        // One picture per image asset the image slides show.
        DeckImages images{};
        friend bool operator==(const Ready &, const Ready &) = default;
    };
    struct Failed
    {
        QString message{};
        friend bool operator==(const Failed &, const Failed &) = default;
    };
    // Moves once from loading to ready or failed.
    using Phase = std::variant<Loading, Ready, Failed>;

    enum class Field { phase, format, htmlTemplate, writeError, exportDocument };

    using FetchAsset = std::function<QCoro::Task<Asset>(QString assetId, CancellationToken token)>;
    using Render = std::function<std::optional<QByteArray>(DeckExportFormat format, DeckHTMLTemplate style,
        const Deck &deck, const QString &title, const DeckImages &images)>;

    struct Dependencies
    {
        AssetLibraryLoading &library;
        FetchAsset fetchAsset;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        // deckExportData, unless a test makes the writers fail.
        Render render;
    };

    static const QString openingText;
    static const QString loadFailedText;
    static const QString saveFailedText;

    AssetDeckExportSheetModel(AssetDeckExportRequest request, Dependencies dependencies, QObject *parent = nullptr);
    ~AssetDeckExportSheetModel() override;

    // --- what the sheet reads
    const AssetDeckExportRequest &request() const { return m_request; }
    const Phase &phase() const { return m_phase; }
    DeckExportFormat format() const { return m_format; }
    DeckHTMLTemplate htmlTemplate() const { return m_template; }
    const std::optional<QString> &writeError() const { return m_writeError; }
    // Set while the save panel is up.
    const std::optional<DeckExportDocument> &exportDocument() const { return m_exportDocument; }
    // "Export…": ready and no save panel up.
    bool canExport() const;
    // "1 slide", else "<n> slides"; empty until ready.
    QString slideCountText() const;
    // The file name the save panel proposes for the chosen format.
    QString defaultFileName() const;
    // The load's task once started, for a caller that waits for its end.
    const std::optional<TaskHandle> &loadTask() const { return m_load; }

    // --- intents
    // The first appearance starts the load, and so does one after a hide
    // stopped it before the deck opened; others do nothing.
    void appear();
    // The sheet went away: the load stops and sets nothing.
    void disappear();
    void chooseFormat(DeckExportFormat format);
    void chooseTemplate(DeckHTMLTemplate style);
    // "Export…": the file in memory for the save panel. A writer that gives
    // no bytes is a failed save, reported and shown like one.
    void startExport();
    // The save panel chose destination: writes the file and finishes the
    // attempt; a success asks the sheet to close.
    void saveTo(const QString &destination);
    // The save panel went away without saving.
    void cancelSave();

Q_SIGNALS:
    void changed(AssetDeckExportSheetModel::Field field);
    // The export is saved: the sheet closes.
    void closeRequested();

private:
    QCoro::Task<void> load(CancellationToken token);
    void finishSave(const std::exception_ptr &failure);
    void setPhase(Phase phase);

    FieldNotifier<AssetDeckExportSheetModel, Field> m_notifier{*this, &AssetDeckExportSheetModel::changed};
    const AssetDeckExportRequest m_request;
    Dependencies m_deps;
    Phase m_phase = Loading{};
    DeckExportFormat m_format = DeckExportFormat::powerPoint;
    DeckHTMLTemplate m_template = DeckHTMLTemplate::light;
    std::optional<QString> m_writeError;
    std::optional<DeckExportDocument> m_exportDocument;
    std::optional<TaskHandle> m_load;
};

} // namespace quorell
