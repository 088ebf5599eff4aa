#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace quorell {

// The legal pages the app shows.
enum class LegalPage { terms, privacy };

// Makes the view of a legal page; embedded views carry no "Close" button of
// their own.
using MakeLegalPage = std::function<QWidget *(LegalPage page, bool embedded, QWidget *parent)>;

// An empty widget named "LegalPageView" that carries the page ("terms" or
// "privacy") and the embedded flag as properties, until the settings' pages
// are drawn.
MakeLegalPage legalPagePlaceholder();

QString legalPageName(LegalPage page);

} // namespace quorell
