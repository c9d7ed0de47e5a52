#pragma once

#include "core/data/database.h"
#include "core/session.h"
#include "documents/rules/lieferscheinspeichern.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Offer templates (`AngeboteVorlagen`): the positions of an offer under a template title, read back in the
// order of `ID_Artikelposition`. Pseudo positions are stored like articles, with their prices.

constexpr int kVorlagentitelLaenge = 25;

// One row of the offer's entry table as a template stores it.
struct TVorlagenZeile {
    TErfassungsZeile Zeile;
    QString Einheit;
    double Gesamt = 0;
};
// The rows of the local entry table in entry order (blank rows included).
QList<TVorlagenZeile> LeseVorlagenZeilen(const QSqlDatabase& lokal = LocalDb());

// What every row of a template repeats: the offer title and the full head and foot texts.
struct TVorlagenKopf {
    QString AngebotsTitel;
    QString Kopftext;
    QString Fusstext;
};

bool VorlageVorhanden(const QString& titel, const QSqlDatabase& db = MainDb());

// Replaces every row of the title (trimmed, cut to kVorlagentitelLaenge) by the rows with an article, in
// their order, inside the caller's transaction (its own when none is open). The number of rows stored.
int SchreibeVorlage(const QString& titel, const TVorlagenKopf& kopf, const QList<TVorlagenZeile>& zeilen,
                    const QSqlDatabase& db = MainDb());

// "als Vorlage speichern" after the page posted its row: nothing without a row with an article; a blank
// title gives "Geben Sie zuerst bitte einen Vorlagetitel ein!"; an existing title is replaced only after
// "Eine Vorlage existiert bereits unter diesem Titel!" CR CR "Existierende Vorlage überschreiben?". The
// rows are written in one transaction ("Vorlage wurde gespeichert"); an error rolls everything back (the
// old template stays), is shown and logged as "Fehler beim Abspeichern der Vorlage: …". `status` sees the
// status panel's texts. The result says what happened, so the page can focus the title.
enum class TVorlageGespeichert { Ja, Nein, TitelFehlt };
TVorlageGespeichert SpeichereVorlage(const QString& titel, const TVorlagenKopf& kopf, const QList<TVorlagenZeile>& zeilen,
                                     const std::function<void(const QString&)>& status = {},
                                     const QSqlDatabase& db = MainDb());

// "Vorlage löschen": needs `brAN_Vorlage_Loeschen` ("Sie haben nicht die Berechtigung um Vorlagen zu
// löschen!"), asks "Angebotsvorlage wirklich löschen ?", logs "Angebotsvorlage: <titel> wurde gelöscht" and
// deletes every row of the title. True when deleted.
bool LoescheVorlage(const QString& titel, const QSqlDatabase& db = MainDb());

// A template's price that differs from what the customer pays today.
struct TVorlagenPreis {
    int Zeile = 0;  // index in the rows given
    QString Artikel;
    double Preis = 0, Rabatt = 0;          // as stored
    double NeuerPreis = 0, NeuerRabatt = 0;
    QString NeueInfo;
};
// The article rows whose stored price or discount differ from the customer's current ones for their
// quantity on `datum` (`kunde` -1: a one-time customer). Pseudo rows and unknown articles are left out.
QList<TVorlagenPreis> VorlagenPreiseAbgleichen(const QList<TVorlagenZeile>& zeilen, int kunde, const QDateTime& datum,
                                               int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());
// The question before the current prices replace the template's: how many positions differ.
QString VorlagenPreisFrage(int anzahl);
