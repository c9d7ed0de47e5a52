#pragma once

#include "core/data/database.h"
#include "tills/restaurant/gastroberichtsdruck.h"
#include "tills/rules/gastrogeraete.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The files the floor plan's clock leaves at night for the restaurant: the article journal of the day and of
// the month as PDF. Nothing here shows anything; an error is raised to the clock, which logs it.

struct TGastroAutoJournal {
    TGastroBerichtsOptionen O;
    TDruckerSlot Drucker;  // the printer slot of the journal role: its page and bin shape the PDF
    int Firma = 0;
    int Kassa = 0;
    bool BruttoPreise = true;
};

// The article journal of the receipts captured from `von` 0:00 up to `bis` 0:00 as PDF `datei`. False, and no
// file, when the period has no rows.
bool GastroJournalPdf(const TGastroAutoJournal& j, const QDate& von, const QDate& bis, const QString& datei, const QSqlDatabase& db = MainDb());

// "Artikeljournal_<dd.MM.yyyy>.pdf" of `tag` and "Artikeljournal_<Monat>.pdf" of the month of `tag` up to its
// end, in `ordner`. The file written, or empty when there was nothing to write.
QString GastroArtikeljournalTagPdf(const TGastroAutoJournal& j, const QString& ordner, const QDate& tag, const QSqlDatabase& db = MainDb());
QString GastroArtikeljournalMonatPdf(const TGastroAutoJournal& j, const QString& ordner, const QDate& tag, const QSqlDatabase& db = MainDb());
