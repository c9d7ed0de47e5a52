// What a till of the crash tests records with its TSE, one kind at a time, through the tills' own saves: the
// crash helper (tse_schritt.cpp) runs one and is killed at a step of it, the tests and the generator of till
// days run the same ones to the end in their own process.
#pragma once

#include "core/clock.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/fiscal/tse_dienst.h"
#include "tills/rules/barverkaufspeichern.h"
#include "tills/rules/barverkaufstorno.h"
#include "tills/rules/bonsummen.h"
#include "tills/rules/gastroabrechnung.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/rules/gastrorunde.h"
#include "tills/rules/tischplanstart.h"

#include <QSet>
#include <functional>

namespace tsevorgang {

// The kinds: "laden" a cash sale at the shop, "storno" the storno of the shop till's last receipt, "kassenbuch"
// a deposit into the shop's cash book, "gastro" the settlement of a table in cash, "runde" an order round.
inline const QStringList kArten{QStringLiteral("laden"), QStringLiteral("storno"), QStringLiteral("kassenbuch"), QStringLiteral("gastro"),
                                QStringLiteral("runde")};

inline bool Restaurant(const QString& art) { return art == QLatin1String("gastro") || art == QLatin1String("runde"); }
// The TSE client of a till: "KASSE<n>" at the shop, "GASTRO<n>" at the restaurant.
inline QString Client(const QString& art, int kassa) {
    return (Restaurant(art) ? QStringLiteral("GASTRO") : QStringLiteral("KASSE")) + QString::number(kassa);
}

struct TVorgang {
    QString Art;
    int Kassa = 1;
    QString Artikel = QStringLiteral("A");  // the shop's and the round's article
    int Tisch = 0;                          // the restaurant's table; 0: 10 + till (settlement), 20 + till (round)
    QString Runde;                          // the round's stamp; empty: a new one with two lines keyed
    // Called after the commit of a sale (inside its transaction's end), or after the round's order is stored.
    std::function<void()> NachCommit;
};

// A cash sale of one piece of the article at its price.
inline bool Laden(const TVorgang& v, TKassenTse& tse, const QSqlDatabase& db) {
    TArtikelDaten a;
    ReadArtikelDaten(v.Artikel, a, db);
    TBonKontext k;
    k.Preisart = 1;
    ReadMwstSaetze(1, Now(), k.Saetze, db);
    TBarverkaufBeleg b;
    b.Periode = GetAktuellePeriode(baBarverkauf, 1, db);
    b.Erfassung = Now();
    b.AngestellterNr = QStringLiteral("-1");
    b.Saetze = k.Saetze;
    TBonZeile z;
    z.Artikel = v.Artikel;
    z.Menge = 1;
    z.Preis = a.Gefunden && a.Preis[0] > 0 ? a.Preis[0] : 12.37;
    b.Zeilen = {z};
    TArtikelSteuer st;
    st.Klasse = a.Gefunden ? a.MWST : 1;
    const TBelegSummen split = SummiereBon({SplitBonZeile(z.Preis, z.Menge, 0, st, ZeilenKontext(k, false))}, k);
    b.Gesamtbetrag = split.Gesamtbetrag;
    b.Knopf = TZahlknopf::Bargeld;
    TKassenEinstellungen e;
    e.Einstellungen1.ed_kassanummer = QString::number(v.Kassa);
    e.Kassenbuch.sw_kassenbuch = true;
    e.KassenSichV.sw_kassensichv = true;
    e.KassenSichV.ed_kassenID2 = Client(v.Art, v.Kassa);
    TFiskalLaufzeit f;
    f.Tse = &tse;
    return SpeichereBarverkauf(b, split, e, f, std::nullopt, db, 1).Gespeichert;
}

// The storno of the till's last receipt that is neither a storno nor cancelled; a sale first when there is none.
inline bool Storno(const TVorgang& v, TKassenTse& tse, const QSqlDatabase& db) {
    TStornoQuelle quelle{1, 0, 0};
    {
        QSet<QString> storniert;
        TQuery q(db, QStringLiteral("select Periode_bv, Barverkauf_nr, Hinweis from Barverkaeufe where Firma = 1 and Kassa = :pkassa "
                                    "order by Barverkauf_nr"));
        q.Param(QStringLiteral("pkassa"), v.Kassa);
        QList<std::pair<int, int>> belege;
        for (q.Open(); !q.Eof(); q.Next()) {
            const QString hinweis = q.AsString(QStringLiteral("Hinweis"));
            if (hinweis.startsWith(kStornoHinweis))
                storniert << q.AsString(QStringLiteral("Periode_bv")) + QLatin1Char('/') + hinweis.mid(kStornoHinweis.size());
            else
                belege << std::pair{q.AsInteger(QStringLiteral("Periode_bv")), q.AsInteger(QStringLiteral("Barverkauf_nr"))};
        }
        for (const auto& [periode, nummer] : belege)
            if (!storniert.contains(QStringLiteral("%1/%2").arg(periode).arg(nummer)))
                quelle = {1, periode, nummer};
    }
    if (quelle.Nummer == 0) {
        TVorgang verkauf = v;
        verkauf.NachCommit = {};
        if (!Laden(verkauf, tse, db))
            return false;
        return Storno(v, tse, db);
    }
    TStornoLage lage;
    lage.E.Einstellungen1.ed_kassanummer = QString::number(v.Kassa);
    lage.E.Kassenbuch.sw_kassenbuch = true;
    lage.E.KassenSichV.sw_kassensichv = true;
    lage.E.KassenSichV.ed_kassenID2 = Client(v.Art, v.Kassa);
    lage.Fiskal.Tse = &tse;
    return SchreibeBarverkaufStorno(quelle, Now(), lage, db).Nummer > 0;
}

// A deposit of 119.00 at 19 % into the shop till's cash book.
inline bool Kassenbuch(const TVorgang& v, TKassenTse& tse, const QSqlDatabase& db) {
    TKassenTseLage lage;
    lage.KassenSichV = true;
    lage.Tse = &tse;
    lage.TseOk = TseLaeuft(&tse);
    lage.Status = TseStatusVon(&tse);
    lage.ClientID = Client(v.Art, v.Kassa);
    TKassenbuchHandeintrag e;
    e.Buch = TKassenbuch::Shop;
    e.Einlage = true;
    e.Beleg = QStringLiteral("E-%1").arg(Now().toString(QStringLiteral("HHmmsszzz")));
    e.Vorgang = QStringLiteral("Einzahlung");
    e.Klasse = 0;
    e.Satz = 19;
    e.Brutto = 119;
    e.Periode = GetAktuellePeriode(baBarverkauf, 1, db);
    e.Datum = Now();
    e.Kassa = v.Kassa;
    return BucheKassenbuchHandeintrag(e, lage, 1, db);
}

// Keys the lines of a round onto the table (a beer at 4.00 and a soup at 6.50, or one piece of the article).
inline QString Zeilen(const TVorgang& v, int tisch, const QSqlDatabase& db) {
    const QString runde = v.Runde.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) : v.Runde;
    QList<TGastroZeile> zeilen;
    const auto zeile = [&](const QString& artikel, const QString& name, double preis) {
        TGastroZeile z;
        z.Tischnummer = tisch;
        z.Artikel = artikel;
        z.ArtikelName = name;
        z.Menge = z.MengeAbrechnen = 1;
        z.Preis = z.PreisOriginal = z.Gesamt = preis;
        z.ZeitStempel = Now();
        z.ZeitStempelString = runde;
        z.Angestellter = QStringLiteral("Anna");
        zeilen << z;
    };
    if (v.Artikel == QLatin1String("A")) {
        zeile(QStringLiteral("BIER"), QStringLiteral("Bier"), 4.00);
        zeile(QStringLiteral("SUPPE"), QStringLiteral("Suppe"), 6.50);
    } else {
        TArtikelDaten a;
        ReadArtikelDaten(v.Artikel, a, db);
        zeile(v.Artikel, a.Name_AR, a.Preis[0]);
    }
    InsertGastroZeilen(zeilen, db);
    return runde;
}

inline TGastroAbrechnungsOptionen GastroOptionen(int kassa) {
    TGastroAbrechnungsOptionen o;
    o.Kassennummer = QString::number(kassa);
    o.sw_kassensichv = true;
    o.ed_kassenID2 = Client(QStringLiteral("gastro"), kassa);
    o.sw_kassenbuchg = true;
    return o;
}

// The settlement of the till's table in cash, its lines keyed first when it has none.
inline bool Gastro(const TVorgang& v, TKassenTse& tse, const QSqlDatabase& db) {
    const int tisch = v.Tisch > 0 ? v.Tisch : 10 + v.Kassa;
    if (CountRows(db, QStringLiteral("GastroPositionen"), QStringLiteral("Tischnummer = %1").arg(tisch)) == 0)
        Zeilen(v, tisch, db);
    TTischSummenArt art;
    TBelegSummen summen;
    ComputeTischSummen(tisch, art, summen, db, 1);
    TGastroAbrechnung a;
    a.Knopf = TGastroZahlknopf::Bar;
    a.Tischnummer = tisch;
    a.Tischbezeichnung = QStringLiteral("Tisch %1").arg(tisch);
    a.Periode = QString::number(GetAktuellePeriode(baBarverkaufGastro, 1, db));
    a.AngestellterNr = QStringLiteral("3");
    a.Angestellter = QStringLiteral("Anna");
    a.Gesamtbetrag = summen.Gesamtbetrag;
    TGastroFiskal f;
    f.Tse = &tse;
    f.TseBereit = TseLaeuft(&tse);
    f.TseStatus = TseStatusVon(&tse);
    return AbrechneTisch(a, GastroOptionen(v.Kassa), f, {}, db, 1).Gespeichert;
}

// An order round of the till's round table (its lines keyed first unless the stamp names lines keyed before),
// without tickets. `abbruch` gets the round close's own stops.
inline bool Runde(const TVorgang& v, TKassenTse& tse, const QSqlDatabase& db, const std::function<void(const QString&)>& abbruch = {}) {
    const int tisch = v.Tisch > 0 ? v.Tisch : 20 + v.Kassa;
    const QString runde =
        !v.Runde.isEmpty() && CountRows(db, QStringLiteral("GastroPositionen"),
                                        QStringLiteral("Tischnummer = %1 and ZeitStempelString = '%2'").arg(tisch).arg(v.Runde)) > 0
            ? v.Runde
            : Zeilen(v, tisch, db);
    TRundenEinstellungen e;
    e.sw_kassensichv = true;
    e.TseStatus = TseStatusVon(&tse);
    e.GastroTSE = &tse;
    e.ed_kassenID2 = Client(v.Art, v.Kassa);
    e.Kuechenbon = e.Schankbon = e.Gebaeckbon = false;
    TRundenAbschluss abschluss;
    abschluss.Abbruchpunkt = [&](const QString& punkt) {
        if (abbruch)
            abbruch(punkt);
        if (punkt == QLatin1String("nach_tse") && v.NachCommit)
            v.NachCommit();
    };
    return abschluss.Schliessen(tisch, runde, e, db).TseAufgezeichnet;
}

// Runs one kind; whether it was stored (for "runde": the TSE recorded the order).
inline bool Ausfuehren(const TVorgang& v, TKassenTse& tse, const QSqlDatabase& db) {
    if (v.Art == QLatin1String("laden"))
        return Laden(v, tse, db);
    if (v.Art == QLatin1String("storno"))
        return Storno(v, tse, db);
    if (v.Art == QLatin1String("kassenbuch"))
        return Kassenbuch(v, tse, db);
    if (v.Art == QLatin1String("gastro"))
        return Gastro(v, tse, db);
    if (v.Art == QLatin1String("runde"))
        return Runde(v, tse, db);
    return false;
}

// The till's start with its TSE: what the run before left is settled (an older version's order notes, the
// journal, what the TSE holds open without a note). The settling's failures.
inline QStringList Start(TKassenTse& tse, const QString& client, const QSqlDatabase& db) {
    QStringList fehler = BeendeOffeneTseTransaktionen(tse, client, db).Fehler;
    fehler << KlaereTseBeimStart(tse, client, db).Fehler;
    return fehler;
}

// The steps of a TSE transaction a kill may hit, in their order, and "nach_commit": after the commit of what it
// records (a sale's transaction, the round's order), before the journal's note of it is gone.
inline const QStringList kSchritte{QStringLiteral("vor_start"), QStringLiteral("nach_start"), QStringLiteral("vor_ende"),
                                   QStringLiteral("nach_ende"), QStringLiteral("nach_commit")};

// The TSE of a till that stops the program at one step of its transactions: it forwards to the till's TSE and
// calls `halt` with the step's name where it is `punkt`. "nach_commit" stops once the write transaction open at
// the finish has committed (the rows are stored, the journal's note not yet gone).
class THaltTse : public TKassenTse {
public:
    THaltTse(TKassenTse& tse, QString punkt, std::function<void(const QString&)> halt, QSqlDatabase db)
        : m_tse(tse), m_punkt(std::move(punkt)), m_halt(std::move(halt)), m_db(std::move(db)) {}
    void SetTime(const QDateTime& jetzt) override { m_tse.SetTime(jetzt); }
    TTseStartErgebnis Starten(const TTseStartDaten& d) override { return m_tse.Starten(d); }
    TTransaktionStart StartTransaction(const QString& c, const QByteArray& d, const QString& t) override {
        Schritt(QStringLiteral("vor_start"));
        const TTransaktionStart s = m_tse.StartTransaction(c, d, t);
        Schritt(QStringLiteral("nach_start"));
        return s;
    }
    TTransaktionEnde FinishTransaction(const QString& c, qint64 nr, const QByteArray& d, const QString& t) override {
        Schritt(QStringLiteral("vor_ende"));
        const TTransaktionEnde e = m_tse.FinishTransaction(c, nr, d, t);
        Schritt(QStringLiteral("nach_ende"));
        if (m_punkt == QLatin1String("nach_commit") && TTransaktion::InTransaction(m_db))
            NachDemCommit(m_db, [this] { m_halt(m_punkt); });
        return e;
    }
    QString PublicKey() const override { return m_tse.PublicKey(); }
    const TTseZustand& Zustand() const override { return m_tse.Zustand(); }
    QString Abfragen() override { return m_tse.Abfragen(); }
    std::optional<QList<qint64>> OffeneTransaktionen(const QString& c) override { return m_tse.OffeneTransaktionen(c); }

private:
    void Schritt(const QString& s) {
        if (s == m_punkt)
            m_halt(s);
    }
    TKassenTse& m_tse;
    QString m_punkt;
    std::function<void(const QString&)> m_halt;
    QSqlDatabase m_db;
};

}  // namespace tsevorgang
