#pragma once

#include "core/data/transaction.h"
#include "core/report/report_files.h"
#include "core/rules/belege.h"
#include "core/rules/identifiers.h"
#include "core/rules/numbering.h"
#include "kassentest.h"
#include "tills/fiscal/kassenbuchbuchung.h"
#include "tills/rules/barverkaufspeichern.h"
#include "tills/rules/bonsummen.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// Fails the test for every prompt asked while the main connection is inside a transaction (a write
// transaction never waits for a person); every prompt goes on to the scripted answers.
class TransaktionsWaechter : public PromptService {
public:
    explicit TransaktionsWaechter(const QSqlDatabase& db) : m_db(db) { m_vorher = SetPromptService(this); }
    ~TransaktionsWaechter() override { SetPromptService(m_vorher); }
    PromptAnswer Ask(const PromptRequest& request) override {
        if (TTransaktion::InTransaction(m_db))
            ImOffenen << request.text;
        return m_vorher->Ask(request);
    }
    QStringList ImOffenen;

private:
    QSqlDatabase m_db;
    PromptService* m_vorher = nullptr;
};

// A till installation with the walk-in customer and a few articles, the keyed lines of the local table and
// a cash book that records its postings (and whether they ran inside the save's transaction).
class BarverkaufTest : public KassenTest {
protected:
    void SetUp() override {
        KassenTest::SetUp();
        if (!tdb->Available())
            return;
        Session().CurrentPreisart = 1;  // gross prices, as at a shop till
        EnsureEinmalkunde(1, Db());
        Artikel(QStringLiteral("A"), 1, {{"Lagerfuehrung", 1}, {"Lagerbestand", 100.0}, {"Preis1", 10.0}, {"Einkaufspreis", 4.0}});
        Artikel(QStringLiteral("B"), 2, {{"Lagerfuehrung", 1}, {"Lagerbestand", 50.0}, {"Preis1", 5.0}});
        Artikel(QStringLiteral("C"), 1, {{"Preis1", 2.5}});
        waechter = std::make_unique<TransaktionsWaechter>(Db());
        RegisterKassenbuchShopEinnahme([this](const TKassenbuchEinnahme& k, const QSqlDatabase& db) {
            kassenbuchImOffenen << TTransaktion::InTransaction(db);
            const double werte[4][2] = {{k.Summen.NettoA, k.Summen.MwstA}, {k.Summen.NettoB, k.Summen.MwstB},
                                        {k.Summen.NettoC, k.Summen.MwstC}, {k.Summen.NettoD, k.Summen.MwstD}};
            for (const auto& w : werte)
                if (w[0] != 0)
                    InsertRow(db, QStringLiteral("KassenbuchShop"),
                              {{"Firma", k.Firma}, {"ID_Kassenbuch", NextKey(db, QStringLiteral("KassenbuchShop"), QStringLiteral("ID_Kassenbuch"))},
                               {"Periode", k.Periode}, {"Belegnummer", QString::number(k.Belegnummer)}, {"Datum", k.Datum},
                               {"Vorgang", k.Vorgang}, {"EinnahmenBrutto", w[0] + w[1]}, {"Zahlungsart", k.Zahlungsart}});
        });
    }
    void TearDown() override {
        if (waechter) {
            EXPECT_TRUE(waechter->ImOffenen.isEmpty()) << waechter->ImOffenen.join(QLatin1Char('|')).toStdString();
        }
        waechter.reset();
        RegisterKassenbuchShopEinnahme({});
        KassenTest::TearDown();
    }

    // The shipped receipt and ticket layouts in the program folder.
    void VorlagenKopieren() {
        QDir().mkpath(home->file(QStringLiteral("Reports")));
        for (const char* vorlage : {"EpsonBon.rtm", "EpsonBonA4.rtm", "Ticket.rtm"})
            QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(vorlage), ReportTemplatePath(QLatin1String(vorlage)));
    }

    int Periode() { return GetAktuellePeriode(baBarverkauf, 1, Db()); }
    int LetzteNummer() {
        TQuery q(Db(), QStringLiteral("select Letzte_BV_Nummer from BarverkaufNummern where Firma = 1 and Periode = :p"));
        q.Param(QStringLiteral("p"), Periode()).Open();
        return q.AsInteger(QStringLiteral("Letzte_BV_Nummer"));
    }
    double Bestand(const QString& artikel) {
        TQuery q(Db(), QStringLiteral("select Lagerbestand from Artikelstamm where Artikel = :a"));
        q.Param(QStringLiteral("a"), artikel).Open();
        return q.AsFloat(QStringLiteral("Lagerbestand"));
    }
    int Zeilen(const QString& tabelle) { return CountRows(Db(), tabelle); }

    // A keyed line in the local table, its total as the sale computes it.
    void Bonzeile(const QString& artikel, double menge, double preis) {
        TQuery q(lokal->Db(), QStringLiteral("insert into Artikelpositionen (ID_Artikelposition, Artikel, ArtikelName, Menge, Preis, "
                                             "Rabatt, Gesamt, Groesse) values (:id, :a, :a, :m, :p, 0, :g, -17)"));
        q.Param(QStringLiteral("id"), NextLokalPositionId(baBarverkauf, lokal->Db()))
            .Param(QStringLiteral("a"), artikel)
            .Param(QStringLiteral("m"), menge)
            .Param(QStringLiteral("p"), preis)
            .Param(QStringLiteral("g"), RoundToCents(menge * preis))
            .ExecSQL();
    }

    // The split and the receipt of the keyed lines, as the payment handler makes them.
    TBelegSummen Split() {
        TBonEingaben ein;
        ein.Kunde = QStringLiteral("0");
        ein.Preisart = Session().CurrentPreisart;
        return ::ComputeBonSummen(ein, lokal->Db(), Db(), 1).Summen;
    }
    TBarverkaufBeleg Beleg(TZahlknopf knopf, const TBelegSummen& split) {
        TBarverkaufBeleg b;
        b.Knopf = knopf;
        b.Periode = Periode();
        b.Erfassung = Now();
        b.Kunde = 0;
        b.Gesamtbetrag = split.Gesamtbetrag;
        b.AngestellterNr = QStringLiteral("-1");
        ReadMwstSaetze(1, Now(), b.Saetze, Db());
        b.Zeilen = LeseBonZeilen(lokal->Db());
        return b;
    }
    TBarverkaufErgebnis Speichern(TZahlknopf knopf, const TKassenEinstellungen& e = TKassenEinstellungen(),
                                  const TFiskalLaufzeit& f = TFiskalLaufzeit(), const std::optional<TKartenbeleg>& karte = {}) {
        const TBelegSummen s = Split();
        return SpeichereBarverkauf(Beleg(knopf, s), s, e, f, karte, Db(), 1);
    }
    // The settings a receipt is stored with: cash book on, statistics on.
    static TKassenEinstellungen Mit(std::function<void(TKassenEinstellungen&)> aendern = {}) {
        TKassenEinstellungen e;
        e.Kassenbuch.sw_kassenbuch = true;
        if (aendern)
            aendern(e);
        return e;
    }

    std::unique_ptr<TransaktionsWaechter> waechter;
    QList<bool> kassenbuchImOffenen;
};
