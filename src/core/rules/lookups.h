#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QList>
#include <QSqlDatabase>
#include <optional>
#include <QString>
#include <array>

class QSqlRecord;
class TDataSet;
class TQuery;

// Lookup records of master data. Every record starts with `Gefunden`, true only when the row was found;
// a record whose flag is false carries only its defaults. -17 stands for "no supplier" and "no size slot",
// -1 for "no group, VAT class, size scheme or firm". Every reader resets the whole record before it looks,
// so nothing of an earlier lookup survives a miss.
//
// Arrays are indexed from 0: Preis[0] is the column Preis1, Lager[29] the column Lager30.

// VAT classes A..D as stored in Artikelstamm.MWST; any other value means the article has no VAT class.
enum TMwstKlasse : int { mkA = 1, mkB = 2, mkC = 3, mkD = 4 };

struct TArtikelDaten {
    bool Gefunden = false;
    QString Artikel;
    QString Pfandartikel;
    QString Name_AR, Name_AR_e, Name_AR_f, Name_AR_s, Name_AR_n;
    QString Einheit;
    int Artikelgruppe = -1;
    bool Rabattfaehig = false;
    QString ErloesKontoInland = QStringLiteral("0");
    QString ErloesKontoAusland = QStringLiteral("0");
    QString ErloesKontoEU = QStringLiteral("0");
    int MWST = -1;  // VAT class, TMwstKlasse 1..4 = A..D
    double Einkaufspreis = 0;
    double Lieferant1Einkaufspreis = 0, Lieferant2Einkaufspreis = 0;
    int Lieferant1 = -17, Lieferant2 = -17;
    QString FremdartikelnummerLieferant1, FremdartikelnummerLieferant2;
    double Lagerbestand = 0;
    int ID_GS = -1;  // size scheme; negative: no sizes
    std::array<double, 30> Lager{};
    int IstKuechenArtikel = 0, IstSchankArtikel = 0, IstGebaeckArtikel = 0;
    bool Lagerfuehrung = false;
    std::array<double, 6> Preis{};
    std::array<double, 3> Betrag_Verminderung{};  // quantity-break reduction in percent
    std::array<double, 3> Menge_Verminderung{};   // quantity from which each level applies
    bool NichtSteuerpflichtig = false;
    bool HatSeriennummern = false;
    int PLU = 0;
    bool PreisAenderbar = true;
    int AnzahlTickets = 0;
    double UmrechnungAEHinWEH = 1.0;
    bool Gebraucht = false;
    bool Hauptnummer = false;  // the text column is exactly "1"
};

// The answer of the size-barcode lookup.
struct TArtikelPlusGroesse {
    QString Artikel = QStringLiteral("-17");
    int Groesse = -17;  // size slot 1..30
    bool Lagerfuehrung = false;
};

struct TArtikelLagerortDaten {
    bool Gefunden = false;
    QString Artikel;
    QString Name_LG;
    double Lagerbestand = 0;
    int ID_GS = -1;
    std::array<double, 30> Lager{};
};

struct TKundenDaten {
    bool Gefunden = false;
    int Firma = 0;
    int Kunde = 0;
    QString Name_KU, Zusatzname_KU, Strasse_Hnr, PLZ, Ort;
    int Kundengruppe = 0;
    int Preisliste = 0;
    int skontotage = 0;
    double Skontoprozent = 0;
    int Nettotage = 0;
    bool Zahlschein = false;
    int Rechnungsempfaenger = 0;
    QString EMail1, EMail2;
    int Land = 0;
    quint8 Uebersetzung = 0;  // document language 0..4; 0 where the column does not exist
    QString Sonstiges1, Sonstiges2, Sonstiges3, Sonstiges4, Sonstiges5;
    QString TelefonPrivat, MobilTelefon, FaxNummer;
    int MWST = 0;  // 1: VAT is charged to the customer
};

struct TLieferantenDaten {
    bool Gefunden = false;
    int Lieferant = 0;
    QString Name_LF, Strasse_Hnr, PLZ, Ort, EMail1, EMail2;
    int Land = 0, Zahlungsart = 0, Versandart = 0;
};

struct TFirmenDaten {
    bool Gefunden = false;
    int Firma = -1;
    QString Name_FI, Waehrungskuerzel, LogoPfad, EMAIL1;
};

struct TLaenderDaten {
    bool Gefunden = false;
    // 0 "keine Rappenrundung", 1 "Rappenrundung nur bei Endbetrag", 2 "Rappenrundung bei allen Beträgen"
    int RappenRundung = 0;
    QString Name_LA;
};

struct TArtikelgruppeDaten {
    bool Gefunden = false;
    int Artikelgruppe = -1;
    QString Name_AG;
};

// All readers run on the main connection with bound parameters; database errors reach the caller.
void ReadArtikelDaten(const QString& artikel, TArtikelDaten& daten, const QSqlDatabase& db = MainDb());
void ReadArtikelDatenLieferando(const QString& lieferandoId, TArtikelDaten& daten, const QSqlDatabase& db = MainDb());
// PLU as typed; a text that is not a whole number finds nothing.
void ReadArtikelDatenPlu(const QString& plu, TArtikelDaten& daten, const QSqlDatabase& db = MainDb());
// The article whose EANCode is the barcode (the first when several share it), else "-17".
QString ReadArtikelByEan(const QString& barcode, const QSqlDatabase& db = MainDb());
// The same lookup, with nothing for a barcode no article carries: an article numbered "-17" stays findable.
std::optional<QString> FindArtikelByEan(const QString& barcode, const QSqlDatabase& db = MainDb());
// The article and size slot whose EANCode1..30 is the barcode; the highest matching slot wins.
void ReadArtikelByGroessenEan(const QString& barcode, TArtikelPlusGroesse& daten, const QSqlDatabase& db = MainDb());
void ReadArtikelLagerortDaten(const QString& artikel, int lagerortId, TArtikelLagerortDaten& daten, const QSqlDatabase& db = MainDb());
// A customer text that is not a whole number finds nothing; a firm text that is not one throws.
void ReadKundenDaten(const QString& firma, const QString& kunde, TKundenDaten& daten, const QSqlDatabase& db = MainDb());
void ReadLieferantenDaten(const QString& lieferant, TLieferantenDaten& daten, const QSqlDatabase& db = MainDb());
void ReadFirmenDaten(int firma, TFirmenDaten& daten, const QSqlDatabase& db = MainDb());
void ReadLaenderDaten(int land, TLaenderDaten& daten, const QSqlDatabase& db = MainDb());
void ReadArtikelgruppeDaten(int artikelgruppe, TArtikelgruppeDaten& daten, const QSqlDatabase& db = MainDb());

// The group of that name (letter case ignored), created with the next free number when missing.
int FindOrCreateArtikelgruppe(const QString& name, const QSqlDatabase& db = MainDb());
// Bez<index> of the size scheme; empty for a missing scheme or an index outside 1..30.
QString ReadGroessenBezeichnung(int idGs, int index, const QSqlDatabase& db = MainDb());
// Highest customer number of the current firm, 0 without customers.
int LastKundennummer(int firma = Session().CurrentFirma, const QSqlDatabase& db = MainDb());
// The row carries size quantities: any of Menge1..Menge30 is not 0. False for a closed or empty dataset.
bool HasGroessenMengen(const TQuery& row);
bool HasGroessenMengen(const QSqlRecord& row);
bool HasGroessenMengen(const TDataSet& row);

// The employee with this id; a record with Gefunden false and ID_Ang -1 when there is none. Errors of the
// query reach the caller.
void ReadAngestellteDaten(int idAng, TAngestellteDaten& daten, const QSqlDatabase& db = MainDb());

// Whole-number conversion as the lookups use it: surrounding blanks allowed, nothing else.
bool ToInteger(const QString& text, int& value);

// One firm of the firm lists of the login and the firm choice.
struct TFirmaEintrag {
    int Firma = -1;
    QString Name_FI;
};

// All firms, ordered by number ("select * from Firmenstamm order by Firma").
QList<TFirmaEintrag> ReadFirmenListe(const QSqlDatabase& db);

// The firm with this number in the list, or nothing.
std::optional<TFirmaEintrag> FindFirma(const QList<TFirmaEintrag>& firmen, int firma);
