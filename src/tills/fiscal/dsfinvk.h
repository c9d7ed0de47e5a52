#pragma once

#include "core/data/database.h"
#include "tills/fiscal/abrechnungssummen.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TFortschritt;
class TQuery;

// The DSFinV-K export of a till: the nineteen semicolon-separated files a German tax inspector reads, for the
// day closings of a date range, with the index (index.xml) that describes them and the GDPdU document type it
// names. The export reads closed receipts only and writes no database row.
//
// Every file: Windows-1252, lines ended by CR LF, one header line, fields separated by ";", numbers with a
// decimal point. A text holding ";", a double quote or a line break is enclosed in double quotes with each
// quote doubled, as the index declares; other texts are written as they are. Every line has exactly the
// fields of its header.
//
// A run either replaces the whole export in the folder or leaves the folder as it was: the files are written
// into a hidden folder beside them and moved into place only when every one of them is complete.

// The settings of the run, as the tab "Export DSFinV-K" and the till's TSE page hold them.
struct TDsfinvAuftrag {
    QString Ordner;            // ed_dsfinv; surrounding double quotes are ignored
    QDate Von, Bis;            // closings from the start of Von to before the day after Bis
    int Firma = 0;
    int Kassa = 1;             // ed_kassanummer: this till, whose open receipts stop the export
    int KassenFilter = 1;      // ed_kassafilter: the till whose closings are exported
    bool KassenSichV = false;  // sw_kassensichv
    QString KassenID;          // ed_kassenID2: the TSE client id, Z_KASSE_ID of every file
    QString Seriennummer;      // ed_seriennummer
    QString Algorithmus;       // ed_algorithmus
    QString PublicKey;         // me_publickey
    QString Zertifikat;        // me_zertifikat
    QString KassenText;        // the till form's caption, "KASSE NR.: " + the till number
    TAbrechnungsKasse Kasse = TAbrechnungsKasse::Shop;  // the till whose receipts (and brand) are exported
    TFortschritt* Fortschritt = nullptr;  // rows of the file being written (not owned)
};

struct TDsfinvErgebnis {
    QString Ordner;        // the folder that holds the export now
    QList<int> Zeilen;     // data lines per file, in the order of DsfinvDateien()
};

// The nineteen files in the order they are written.
const QStringList& DsfinvDateien();
// The header line of a file of DsfinvDateien().
QString DsfinvKopfzeile(const QString& datei);

inline const QString kDsfinvIndex = QStringLiteral("index.xml");
inline const QString kDsfinvDtdName = QStringLiteral("gdpdu-01-09-2004.dtd");
extern const char* const kGdpduDtd;

inline const QString kDsfinvTseAus = QStringLiteral("TSE muß zuerst aktiviert werden!");
inline const QString kDsfinvOffeneBons = QStringLiteral("Bitte zuerst die Tagesabrechnung machen!");
inline const QString kDsfinvOrdnerFehlt = QStringLiteral("Ordner für Exportablage existiert nicht!");
inline const QString kDsfinvFertig = QStringLiteral("Die Exportdateien für den DSFinV-K Export finden Sie im Ordner: ");

// Writes the export. Throws ETestException kDsfinvTseAus, kDsfinvOffeneBons or kDsfinvOrdnerFehlt before
// anything is written; EDatencheck naming the file when a file cannot be written or its rows not read, with
// the folder left as it was.
TDsfinvErgebnis SchreibeDsfinvExport(const TDsfinvAuftrag& auftrag, const QSqlDatabase& db = MainDb());

// The one reading of a run: the closed lines of the firm (pfirma), the till range (pvonkassa, pbiskassa) and
// the closing dates (pvondatum <= Tagesabrechnung < pbisdatum) of `tabelle`, by closing, receipt and position.
QString DsfinvAbfrage(const QString& tabelle);

// ---- The values of the files (the row writers use them; tests check them) ------------------------------------

// Amounts with a point: Amount2 "0.00" and Amount3 "0.000" of the amount rounded to cents (RoundToCents),
// Amount5 "0.00000" as it is; zero never carries a minus sign.
QString DsfinvBetrag2(double betrag);
QString DsfinvBetrag3(double betrag);
QString DsfinvBetrag5(double betrag);
// "YYYY-MM-DDTHH:MM:SS" of a closing, local time without zone.
QString DsfinvErstellung(const QDateTime& tagesabrechnung);
// A field as the files write it: quoted (quotes doubled) when it holds ";", a quote or a line break.
QString DsfinvFeld(const QString& text);
// The UST_SCHLUESSEL of a receipt's VAT class 0..3 (A..D): "1", "2", "3", "6".
QString DsfinvKlassenSchluessel(int klasse);
// KASSE_BRAND and KASSE_SW_BRAND of a till kind.
QString DsfinvMarke(TAbrechnungsKasse kasse);
// The payment type (ZAHLART_TYP) and name (ZAHLART_NAME) of a payment kind 0..6.
QString DsfinvZahlartTyp(int zahlungsart);
QString DsfinvZahlartName(int zahlungsart);
