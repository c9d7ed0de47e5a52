#pragma once

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/rules/numbering.h"
#include "core/session.h"
#include "documents/rules/lieferscheinspeichern.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The stored offers of a firm as the offer page's overview shows and works on them. An offer is the set of
// `Angebotspositionen` rows of one firm, period and number; rows of an offer preview (status -1) are none.

// The overview's rows, one per offer, for a window grid: a derived table over the positions joined to the
// customer, with `Firma`, `Angebotsdatum`, `Periode_an`, `Angebot_nr`, `Kunde`, `Name_EKU`, `Angebotstitel`,
// `Status`, `Name_KU`, the customer name shown (`Kundenname`: the typed one of a one-time customer) and the
// search key `KANU` (typed one-time name and customer name, trimmed). Filter it with
// kAngebotsUebersichtFilter and the parameters pfirma and pdatum.
TGruppenTabelle AngebotsUebersichtQuelle(TSqlDialect dialekt);
inline const QString kAngebotsUebersichtFilter = QStringLiteral("Firma = :pfirma and Angebotsdatum >= :pdatum");
// The first offer date listed by the filter "Angebote anzeigen": 0 every offer (MinDatum), 1 younger than
// six months (today - 180 days).
QDateTime AngebotsUebersichtAb(int anzeige);
// The sort after a click on a column title of the overview (index as the grid shows them: 0 the hidden
// mark, 5 the customer name, which sorts by KANU), from the current sort text; the current text when the
// column does not sort.
QString AngebotsUebersichtSortierung(const QString& aktuell, int spalte, const QString& feld);

// The header of a stored offer as its first row holds it, with the customer's and recipient's master data.
struct TAngebotsKopf {
    int Firma = 0;
    QDateTime Angebotsdatum;
    int Kunde = 0;
    int Rechnungsempfaenger = 0;
    QString Name_KU, Name_Rechnungsempfaenger, Strasse_Hnr, PLZ, Ort;  // of the master records
    QString Name_EKU, Strasse_Hnr_EKU, PLZ_EKU, Ort_EKU;
    QString AngebotsTitel, AngebotGueltigBis;
    bool Zahlschein = false;  // the recipient prints a payment slip
};
// One stored row as an entry row takes it back.
struct TAngebotsPosition {
    TErfassungsZeile Zeile;  // the article name: the stored one while the article exists, else the pseudo
                             // row's ("Teilsumme", "neue Seite", the block's name) or empty
    QString Einheit;         // the article's current unit, empty without one
    QString Kopftext, Fusstext;
};
struct TGespeichertesAngebot {
    TAngebotsKopf Kopf;
    QList<TAngebotsPosition> Zeilen;  // in Position_X order, pseudo rows included
};
// Nothing when the offer has no rows.
std::optional<TGespeichertesAngebot> LeseGespeichertesAngebot(int periode, int nummer, const QSqlDatabase& db = MainDb(),
                                                               int firma = Session().CurrentFirma);
// The rows a conversion into a delivery note, order or invoice takes: the articles, in the offer's order.
QList<TAngebotsPosition> ArtikelZeilen(const QList<TAngebotsPosition>& zeilen);

// "Angebot löschen" on the overview's row: needs `brAN_Loeschen` ("Sie haben nicht die Berechtigung um
// Angebote zu löschen!"), asks "Angebot wirklich löschen ?", deletes every row of the offer and logs it in
// one transaction ("Angebot wurde gelöscht."); an error rolls back, is shown and logged as
// "Fehler Angebot löschen: …". The number is not given back. True when deleted.
bool LoescheGespeichertesAngebot(int firma, int periode, int nummer, const std::function<void(const QString&)>& status = {},
                                 const QSqlDatabase& db = MainDb());

// The conversions of an offer: the right they need and their texts.
struct TAngebotsUmwandlung {
    TBelegArt Ziel = baRechnung;
    TBenutzerRecht Recht = brRE_Erfassung;
    QString OhneRecht;  // "Sie haben nicht die Berechtigung um Rechnungen zu erstellen!"
    QString Frage;      // after "Aus Angebot <n>": " eine Rechnung erstellen?"
    QString KeineDaten; // "keine Daten für Rechnunggenerierung gefunden!"
    QString Modus;      // "RE aus Angebot"
};
// Delivery note, order or invoice; throws for any other kind.
TAngebotsUmwandlung AngebotsUmwandlung(TBelegArt ziel);
