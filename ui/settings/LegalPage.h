#pragma once

#include "base/ref/Required.h"

#include <QtCore/QString>

class QWidget;

namespace quorell {

// The legal pages the app shows.
enum class LegalPage { terms, privacy };

// Makes the view of a legal page; embedded views carry no "Close" button of
// their own.
using MakeLegalPage = Required<QWidget *(LegalPage page, bool embedded, QWidget *parent)>;

QString legalPageName(LegalPage page);

} // namespace quorell
