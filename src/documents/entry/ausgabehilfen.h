#pragma once

#include "core/data/database.h"
#include "core/report/druckerwahl.h"
#include "core/rules/numbering.h"
#include "core/session.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QAbstractButton;

// Small routines the document editor, the fulfilment and dunning forms and the main window share (the
// address label and the printer choice are in core/report/druckerwahl.h): the customer's language against the editor's language buttons, and the clean-up of
// preview rows. They reach the document modules by name, so the editor calls them directly.

// The language buttons of the editor in the order of the document languages: `btn_deutsch`,
// `btn_englisch`, `btn_franzoesisch`, `btn_spanisch`, `btn_frei`.
using TSprachKnoepfe = std::array<QAbstractButton*, 5>;
// When the customer's stored language (`Uebersetzung` 0..4) is not the button that is down, asks whether
// to switch; Yes presses that button (its click handler switches the editor's texts). Nothing for the
// one-time customer 0, a customer that does not exist or a language outside 0..4. Callers ask only while
// WarnLanguageMismatch is on.
void CheckKundenUebersetzung(int firma, int kunde, const TSprachKnoepfe& knoepfe, const QSqlDatabase& db = MainDb());

// Removes this program run's preview rows of the kind: delivery notes, invoices and orders from
// `ArtikelpositionenVorschau`, offers from `Angebotspositionen`, purchase orders from `BestellungenVorschau`,
// each through its module's delete statement. Other kinds, and modules not present, remove nothing.
void DeleteVorschauPositionen(TBelegArt art, const QString& session = Session().CurrentSessionId);
// Offers only: removes temporary offer rows (`Status` -1) dated before today less `tage` days.
void DeleteTemporaerePositionen(TBelegArt art, int tage);

// Preview rows of every kind left behind by earlier runs of this program on this workstation and user
// account (a run that ended abnormally never deleted its own). Only one run per account and workstation
// can live at a time (the program's instance lock), so an earlier run's rows belong to no live preview;
// other workstations' runs are never touched. Notes the current run for the next start. Runs after
// every connect of the main database.
void DeleteVerwaisteVorschauPositionen(const QSqlDatabase& db = MainDb(), const QString& session = Session().CurrentSessionId);
