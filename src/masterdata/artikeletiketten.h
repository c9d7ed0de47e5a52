#pragma once

#include "core/data/database.h"
#include "core/report/report.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// The article labels: which articles a print takes, the report "Reports/ArtikelEtiketten.rtm" with its
// handlers, and one print run. The label form collects the choices and calls this.

inline const QString kMeldungKeineDaten = QStringLiteral("keine Daten für Druck!");

// rg_barcode
enum TEtikettenBarcode { ebKeiner = 0, ebEan13 = 1, ebCode39 = 2 };

// What a print takes and how the labels look.
struct TEtikettenDruck {
    bool EinzelArtikel = false;  // the page "spezieller Artikel", else the group page
    bool AlleGruppen = true;     // "Alle Artikelgruppen", else the group `Gruppe`
    int Gruppe = 0;
    QString Artikel;             // the article of the article page
    int Barcode = ebEan13;
    bool Gruppenkopf = true;     // cb_gruppenkopf
    bool F4 = false;             // cb_f4: "s" in front of the Code 39 data
};

// The name of the query text a print uses ("sql_artikeletikettengruppen", "sql_artikeletikettengruppenohne",
// "sql_artikeletikettenartikel", "sql_artikeletikettenartikelohne") and the text of each: the articles
// with their group's name, by group and name; with a barcode only those with an EANCode.
QString ArtikelEtikettenSqlName(const TEtikettenDruck& druck);
QString ArtikelEtikettenSql(const QString& name);

// True for thirteen digits whose last is the EAN-13 check digit of the first twelve.
bool IstGueltigerEan13(const QString& code);

// The label report: its query and its handlers.
class TArtikelEtiketten {
public:
    static const QString kTemplateFile;  // "ArtikelEtiketten.rtm"

    TArtikelEtiketten();

    // Runs qry_artikeletiketten for the print and hands its rows to the pipeline "pl_artikeletiketten";
    // false when there is none.
    bool Oeffnen(const TEtikettenDruck& druck, const QSqlDatabase& db = MainDb());
    // Loads "Reports/ArtikelEtiketten.rtm" of the program folder; throws EReportFehler.
    void LadeVorlage();

    TReport rp_artikeletiketten{QStringLiteral("rp_artikeletiketten")};

    // Before each report: the group header only on group prints that ask for it, the barcode region of the
    // chosen code.
    void rp_artikeletikettenBeforePrint(TReport& r);
    // Each label: the codes and the base price line (fill quantity, "base quantity unit = price").
    void ppDetailBand1BeforePrint(TReport& r);

private:
    TEtikettenDruck m_druck;
};

// Where a print goes and how often.
struct TEtikettenAusgabe {
    TReportDevice Geraet = TReportDevice::Printer;
    QString Drucker, Papier, Zufuhr;
    QString PdfDatei;  // device PdfFile
    int Anzahl = 1;    // runs of the report
    // Takes the place of the output of each run when set (the report is prepared and printed by it).
    std::function<void(TReport&)> Ausgeben;
};

// One print of the label form: the query ("keine Daten für Druck!" and false when it finds nothing), the
// template, the device with printer, paper and bin, `Anzahl` runs. Template errors reach the caller.
bool DruckeArtikelEtiketten(const TEtikettenDruck& druck, const TEtikettenAusgabe& ausgabe, const QSqlDatabase& db = MainDb());
