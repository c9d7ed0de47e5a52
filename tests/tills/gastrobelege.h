#pragma once

#include "core/rules/prices.h"
#include "support/rulesdb.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Restaurant receipts for the report tests, stored as the settlement leaves them: one row per position with
// the receipt's header (total, VAT and net of class A at 19 %, the cash block of a closing) in every row.

struct TGastroTestPosten {
    QString Artikel;
    double Menge = 1;
    double Preis = 0;
};

struct TGastroTestBeleg {
    int Nummer = 1;
    QDateTime Erfassung;
    int Zahlungsart = 0;
    QList<TGastroTestPosten> Posten;
    int Kassa = 1;
    int Status = 0;
    int Abrechnung = 0;
    QDateTime Abgerechnet;  // the closing's time; none while open
    int AngNr = 5;
    QString Angestellte = QStringLiteral("Kellner 5");
    QString Hinweis;
    int KundeBruttoNetto = 0;
};

inline void SpeichereGastroBeleg(const QSqlDatabase& db, int& id, const TGastroTestBeleg& b) {
    double betrag = 0;
    for (const TGastroTestPosten& p : b.Posten)
        betrag += p.Menge * p.Preis;
    betrag = RoundToCents(betrag);
    const double netto = RoundToCents(betrag / 1.19);
    int pos = 0;
    for (const TGastroTestPosten& p : b.Posten) {
        QVariantMap z{{"ID_Barverkaufspositionen", ++id}, {"Firma", 1}, {"Periode_bv", 20240101}, {"Barverkauf_nr", b.Nummer},
                      {"Position_X", ++pos}, {"Kassa", b.Kassa}, {"Erfassung", b.Erfassung}, {"Status", b.Status},
                      {"TagesabrechnungNummer", b.Abrechnung}, {"Zahlungsart", b.Zahlungsart}, {"BarBetrag", betrag},
                      {"MWSTABetrag", RoundToCents(betrag - netto)}, {"NettoABetrag", netto}, {"Artikel", p.Artikel}, {"Menge", p.Menge},
                      {"Preis", p.Preis}, {"Rabatt", 0.0}, {"MwStProzent", 19.0}, {"AusserhausMwSt", -1.0}, {"AngNr", b.AngNr},
                      {"Angestellte", b.Angestellte}, {"Hinweis", b.Hinweis}, {"KundeBruttoNetto", b.KundeBruttoNetto}, {"Kunde", 0},
                      {"Tischnummer", 7}, {"Anfangsbestand", 100.0}, {"Entnahme1", 5.0}, {"Einlage1", 30.0}};
        if (b.Abgerechnet.isValid())
            z.insert(QStringLiteral("Tagesabrechnung"), b.Abgerechnet);
        InsertRow(db, QStringLiteral("BarverkaeufeGastro"), z);
    }
}

// What the report tests print with: the firm's rates (A 19 %, B 7 %), the groups "Getraenke" (1) and "Speisen"
// (2) with the articles BIER, WEIN and STEAK, SALAT, SUPPE (named in lower case, unit "Stk"), and the session's
// firm texts.
inline void LegeGastroBerichtsstammAn(const QSqlDatabase& db) {
    Session().CurrentFirmaName = QStringLiteral("Gasthaus Linde");
    Session().CurrentWaehrungskuerzel = QStringLiteral("EUR");
    Session().MwstLabel = QStringLiteral("MwSt");
    InsertRow(db, QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDate(2000, 1, 1)}, {"MWST_A", 19.0}, {"MWST_B", 7.0},
                                           {"MWST_C", 0.0}, {"MWST_D", 0.0}});
    InsertRow(db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Getraenke"}});
    InsertRow(db, QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Speisen"}});
    for (const auto& [artikel, gruppe] : {std::pair{"BIER", 1}, {"WEIN", 1}, {"STEAK", 2}, {"SALAT", 2}, {"SUPPE", 2}})
        InsertRow(db, QStringLiteral("Artikelstamm"),
                  {{"Artikel", artikel}, {"Name_AR", QString::fromLatin1(artikel).toLower()}, {"Artikelgruppe", gruppe}, {"Einheit", "Stk"}});
}
