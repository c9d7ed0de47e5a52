#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class TDataSet;

// The rules of a customer row of Kundenstamm (one firm's customers): the defaults of a new customer, the
// number (now or at the save), the checks of every save (right, FatturaPA data, intra-Community supply,
// construction service), the invoice recipient, the copies into the other firms and deleting. They work on
// the customer master's data set row and need no window.

inline const QString kMeldungKeinRechtKunde = QStringLiteral("Sie haben nicht die Berechtigung um Kundendaten zu ändern!");
inline const QString kMeldungFatturaPA = QStringLiteral(
    "Keine gültigen FatturaPA-Daten wie etwa PEC-Email oder CodiceDestinatario hinterlegt!\r\r"
    "Für Kunden ohne gültige FatturaPA-Daten (weder PEC-Email noch CodiceDestinatario) muß der "
    "CodiceDestinatario gleich 0000000 sein!\r\r"
    "Für Unternehmen muß mindestens die PEC-Email oder der CodiceDestinatario angeführt sein, oder beides!\r"
    "Falls für Unternehmen nur die PEC-Email exisitert aber kein CodiceDestinatario, so muss der "
    "CodiceDestinatario gleich 0000000 sein!\r"
    "Werden beide Angaben gemacht, so wird bei der Generierung der FatturaPA-XML der CodiceDestinatario als "
    "Zustellungs-Adresse-\r"
    "an den Kunden bevorzugt, sofern der CodiceDestinatario NICHT 0000000 ist!");
inline const QString kMeldungInnergemeinschaftlich = QStringLiteral(
    "Bei einer innergemeinschaftlichen Lieferung darf das\r\rMWST Hakerl nicht angehakt sein und UID Nummer des "
    "Kunden muß\r\rangegeben werden!");
inline const QString kMeldungBauleistung = QStringLiteral(
    "Bei einer Bauleistung darf das\r\rMWST Hakerl nicht angehakt sein und es muß die UID Nummer vorhanden sein!");
inline const QString kMeldungBauleistungUndInnergem = QStringLiteral(
    "Bauleistung und Innergem. Lieferung gleichzeitig funktioniert nicht!\r\rNehmen Sie bitte eines der Hakerl "
    "dafür raus!");
inline const QString kFrageKundeLoeschen = QStringLiteral("Kunde wirklich löschen ?");
inline const QString kFrageEinmalkundeLoeschen =
    QStringLiteral("Kunde ist notwendig für Erfassung mit Einmalkunden!\r\rKunde wirklich löschen?");

// mt_kundengruppen: the customer groups by number after the pseudo group -17 "Alle Gruppen" (which an empty
// group table lacks).
QString KundengruppenAuswahlSql();

// What a new customer takes from the form and the session.
struct TKundenVorgaben {
    int Firma = 0;
    QVariant Kundengruppe;  // the first group by number; null when there is none
    QVariant Land;          // the country the country table stands on
    // "Daten bei Kunden-Neuanlage vortragen": texts; a text that is no number gives 0
    QString Skontotage = QStringLiteral("0");
    QString Skontoprozent = QStringLiteral("0");
    QString Nettotage = QStringLiteral("0");
    bool Kleinunternehmer = false;
    bool FatturaPA = false;
    QDateTime Jetzt;
};

// The new-row values: -1 as number and invoice recipient until the number rule gives one.
void KundeNeuerDatensatz(TDataSet& row, const TKundenVorgaben& v);
// The firm's highest customer number plus 1 (1 for a firm without customers). Inside a write transaction
// the drawing of customer numbers stays locked until it ends, so two workstations never draw the same.
int NaechsteKundennummer(int firma, const QSqlDatabase& db = MainDb());
// Kunde and Rechnungsempfaenger := NaechsteKundennummer of the row's firm; returns the number.
int KundennummerVergeben(TDataSet& row, const QSqlDatabase& db = MainDb());
// ed_nameExit: Suchbegriff from the name while inserting or while it is blank; a new row's recipient is
// itself.
void KundeNameVerlassen(TDataSet& row);

// The FatturaPA test of the save: a foreign customer gets no PEC and the code "XXXXXXX"; a domestic one
// passes with a recipient code, an office code, a PEC address with code "0000000", or neither with code
// "0000000". Returns false for a domestic customer without valid data.
bool PruefeFatturaPA(TDataSet& row);

struct TKundeSpeichern {
    bool Recht = false;            // brKundendaten
    bool FatturaPA = false;        // cb_fatturaPA
    bool KundeAuto = true;         // cb_kundeauto
    bool Synchronisieren = false;  // cb_synchronisieren
    // The number drawn for the new row when it was made (KundennummerAmEnde off); when another workstation
    // has stored a customer under it since, the save draws the next free one instead.
    QVariant GezogeneNummer;
    QString Benutzer;
    QDateTime Jetzt;
};
TKundeSpeichern KundeSpeichernAusSession();

// tbl_kundenBeforePost, steps in order: right, FatturaPA, intra-Community supply, construction service and
// the combination of both (each refusal shows its message and aborts silently with EAbort), the number,
// the invoice recipient, the copies into the other firms, the user stamp. Runs inside the transaction of
// SpeichereKunde.
void KundeVorDemSpeichern(TDataSet& row, const TKundeSpeichern& s, const QSqlDatabase& db = MainDb());
// The copy of the row being saved into every other firm: inserted where the firm lacks the customer,
// else every column but Firma and Kunde overwritten.
void KundeInAlleFirmen(const TDataSet& row, const QSqlDatabase& db = MainDb());

// Posts the customer row with its rules in one transaction of its own: the number drawn, the copies into
// the other firms and the row itself are stored all together or not at all. A refused save leaves the row
// in edit with the values it had (a new customer keeps -1). When the copies were asked for, a failure
// shows "Ein Fehler ist aufgetreten!…", logs "Fehler Kunden Synchronisieren: …" and aborts silently;
// otherwise the database's error reaches the caller.
void SpeichereKunde(TDataSet& row, const TKundeSpeichern& s, const QSqlDatabase& db = MainDb());

// Why the customer cannot be deleted: a text naming the documents or till receipts that still name it,
// empty when none does.
QString KundeVerwendung(int firma, int kunde, const QSqlDatabase& db = MainDb());
// Before a delete (the form has asked): the right, then the documents, each with its message and a
// silent abort; then "Kunde: <number> wurde gelöscht".
void KundeVorDemLoeschen(TDataSet& row, bool recht, const QSqlDatabase& db = MainDb());
