#pragma once

#include "core/data/database.h"
#include "core/rules/mail.h"
#include "core/session.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Customer letters without a window: storing a letter under its number, the overview and its deletes, the
// templates, and the mail of a stored letter.

struct TKundenbrief {
    int ID_KB = 0;  // 0: never stored; the number is drawn at the first save
    QDateTime ZeitStempel;
    int Variante = 0;  // 0 single letter, 1 mass letter
    QString BriefText;
    QString Brieftitel;
    QStringList KundenListe;    // customer numbers, in the order of the customer list
    QStringList EmailAdressen;  // their e-mail addresses (customers without one are left out)
    int Firma = 0;
    QString Benutzer;
    QDateTime Benutzerdatum;  // the stamp of the last save: a later save replaces only the row carrying it

    // "Massen-Kundenbrief" / "Einzel-Kundenbrief"
    QString VarianteBez() const;
};

// Stores the letter in one transaction. A new letter (ID_KB 0) draws its number there, the largest of the
// whole table plus 1, under the key lock, so two workstations never share one. A stored letter replaces only
// its own row (number and stamp as this letter last stored them); when that row was deleted meanwhile, the
// letter is stored anew under a fresh number. Sets ID_KB, Benutzer and Benutzerdatum.
void KundenbriefSpeichern(TKundenbrief& brief, const QString& benutzer, const QDateTime& jetzt, const QSqlDatabase& db = MainDb());
// The stored letter of that number; ID_KB 0 when there is none.
TKundenbrief KundenbriefLesen(int nummer, const QSqlDatabase& db = MainDb());
// The letters of the firm from `ab` on, newest first.
QList<TKundenbrief> KundenbriefeUebersicht(const QDate& ab, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
void KundenbriefLoeschen(int nummer, const QSqlDatabase& db = MainDb());
// Deletes the letters of every firm dated before `datum`; returns how many.
int KundenbriefeAelterLoeschen(const QDate& datum, const QSqlDatabase& db = MainDb());
// How many times "Briefe älter als löschen" asks: twice when the date lies within the last 360 days.
int LoeschFragen(const QDate& datum, const QDate& heute);

// The customers a mass letter can go to: the firm's customers (not 0) of the groups, by name.
struct TBriefKunde {
    int Kunde = 0;
    QString Name_KU, Email1, Suchbegriff;
};
// A customer without a group counts in group 0.
QList<TBriefKunde> BriefKunden(int vonGruppe, int bisGruppe, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// The group choice above the customer list: "Alle Gruppen" (-17) first, then the groups by number; "Alle
// Gruppen" alone while there is no group.
struct TBriefKundengruppe {
    int Kundengruppe = 0;
    QString Name_KG;
};
inline constexpr int kAlleKundengruppen = -17;
QList<TBriefKundengruppe> BriefKundengruppen(const QSqlDatabase& db = MainDb());
// The customers of a group choice: "Alle Gruppen" takes the groups 0 to 32767, any other exactly its group.
QList<TBriefKunde> BriefKundenDerGruppe(int gruppe, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
// The title an untitled letter to one customer gets: the customer as the address block names it, salutation
// and title apart from the name ("Herr Max Muster"); empty when the customer does not exist.
QString BriefTitelVorschlag(int kunde, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
// Whether a customer shows under the search text of the list: the text anywhere in Suchbegriff, in any case.
bool BriefKundePasst(const TBriefKunde& kunde, const QString& suche);

// Title sorting of the letter overview: `feld` is ZeitStempel, Brieftitel or Benutzer; `sortierung` toggles
// as in the other lists (ascending, then descending). A field that cannot be sorted (VarianteBez) leaves
// list and sort text unchanged and answers false.
bool SortiereBriefe(QList<TKundenbrief>& briefe, QString& sortierung, const QString& feld);

// Templates -------------------------------------------------------------------------------------------
struct TBriefVorlage {
    QString VorlagenTitel;
    QString BriefText;
};
// Appends a template (titles may repeat). An empty title: ETestException
// "Geben Sie zuerst bitte einen Vorlagentitel ein!".
void VorlageSpeichern(const QString& titel, const QString& text, const QString& benutzer, const QDateTime& jetzt,
                      const QSqlDatabase& db = MainDb());
// Every template row by title.
QList<TBriefVorlage> Vorlagen(const QSqlDatabase& db = MainDb());
// The distinct titles of the overview.
QStringList VorlagenTitel(const QSqlDatabase& db = MainDb());
void VorlageLoeschen(const QString& titel, const QSqlDatabase& db = MainDb());

// Mail ------------------------------------------------------------------------------------------------
// The PDF of a mailed letter: "EMAILS/BriefNummer_<n>.pdf".
QString BriefMailPdf(int nummer);
// The message of a stored letter: a single letter goes to its address; a mass letter's addresses all go
// into BCC, so no customer sees another's.
TMailNachricht BriefMailNachricht(const TKundenbrief& brief, const QString& pdf, const QString& betreff, const QString& text);
