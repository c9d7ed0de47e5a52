// The article journal over the restaurant till's positions: the shared journal rules read BarverkaeufeGastro
// for the restaurant, with this till's sales of the range only, the group subtotals and the total.

#include "core/data/query.h"
#include "core/session.h"
#include "support/rulesdb.h"
#include "tills/gastrobelege.h"
#include "tills/retail/artikeljournal.h"

namespace {

using TPosten = TGastroTestPosten;

class GastroArtikeljournalTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        LegeGastroBerichtsstammAn(Db());
        Session().CurrentPreisart = 1;  // the restaurant's prices are gross
        TQuery f(Db(), QStringLiteral("select count(*) as n from Firmenstamm where Firma = 1"));
        f.Open();
        if (f.AsInteger(QStringLiteral("n")) == 0)
            InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Linde"}});
        const QDateTime t(QDate(2025, 1, 1), QTime(12, 0));
        Speichere(1, t, 0, {{"BIER", 2, 4.0}, {"STEAK", 1, 18.5}});
        Speichere(2, t.addSecs(3600), 0, {{"WEIN", 1, 5.5}});
        Speichere(-1, t, 0, {{"WEIN", 10, 9.9}});                 // interim bill: no sale
        Speichere(3, t, 0, {{"SUPPE", 1, 6.0}}, 2);                // another till
        Speichere(4, t.addDays(-1), 0, {{"SALAT", 1, 7.0}});       // before the range
        Speichere(5, QDateTime(QDate(2025, 1, 2), QTime(0, 0)), 0, {{"SALAT", 1, 3.0}});  // at the range end
        Speichere(6, t, 0, {{"SALAT", 1, 9.0}});
        TQuery u(Db(), QStringLiteral("update BarverkaeufeGastro set Firma = 2 where Barverkauf_nr = 6"));
        u.ExecSQL();
    }
    void Speichere(int nummer, const QDateTime& erfassung, int zahlungsart, const QList<TPosten>& posten, int kassa = 1) {
        TGastroTestBeleg b;
        b.Nummer = nummer;
        b.Erfassung = erfassung;
        b.Zahlungsart = zahlungsart;
        b.Posten = posten;
        b.Kassa = kassa;
        SpeichereGastroBeleg(Db(), m_id, b);
    }

    TJournalFilter Filter(const QDateTime& bis = QDateTime(QDate(2025, 1, 2), QTime(0, 0))) const {
        TJournalFilter f;
        f.Firma = 1;
        f.Kassa = 1;
        f.Von = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
        f.Bis = bis;
        f.Gastro = true;
        return f;
    }
    QStringList Artikel(const TJournalFilter& f) {
        const TAbrechnungsListe l = JournalListe(f);
        TQuery q(Db(), QStringLiteral("select * from ") + l.Tabelle + QStringLiteral(" order by Zeile"));
        for (auto it = l.Parameter.cbegin(); it != l.Parameter.cend(); ++it)
            q.Param(it.key(), it.value());
        QStringList a;
        for (q.Open(); !q.Eof(); q.Next())
            a << q.AsString(QStringLiteral("Artikel"));
        return a;
    }
    TBonKontext Kontext() { return JournalKontext(1, false, Db()); }

    int m_id = 0;
};

TEST_P(GastroArtikeljournalTest, ListsOnlyThisTillsSalesOfTheRangeByGroup) {
    EXPECT_EQ(Artikel(Filter()), (QStringList{"BIER", "WEIN", "STEAK"}));
}

TEST_P(GastroArtikeljournalTest, TheRangeEndIsExcluded) {
    struct Fall {
        QDateTime Bis;
        QStringList Erwartet;
    };
    const Fall faelle[] = {
        {QDateTime(QDate(2025, 1, 1), QTime(12, 0)), {}},
        {QDateTime(QDate(2025, 1, 1), QTime(12, 0, 1)), {"BIER", "STEAK"}},
        {QDateTime(QDate(2025, 1, 2), QTime(0, 0)), {"BIER", "WEIN", "STEAK"}},
        {QDateTime(QDate(2025, 1, 2), QTime(0, 0, 1)), {"BIER", "WEIN", "SALAT", "STEAK"}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Artikel(Filter(f.Bis)), f.Erwartet) << f.Bis.toString(Qt::ISODate).toStdString();
}

TEST_P(GastroArtikeljournalTest, SumsByGroupAndInTotal) {
    const TJournalSummen s = JournalSummen(Filter(), Kontext(), Db());
    EXPECT_EQ(s.Zeilen, 3);
    EXPECT_DOUBLE_EQ(s.Gruppen.value(1), 13.5);
    EXPECT_DOUBLE_EQ(s.Gruppen.value(2), 18.5);
    EXPECT_DOUBLE_EQ(s.Gesamt, 32.0);
    EXPECT_DOUBLE_EQ(JournalGruppensumme(2, Filter(), Kontext(), Db()), 18.5);
}

TEST_P(GastroArtikeljournalTest, TheGroupFilterKeepsOneGroup) {
    TJournalFilter f = Filter();
    f.VonGruppe = f.BisGruppe = 1;
    EXPECT_EQ(Artikel(f), (QStringList{"BIER", "WEIN"}));
}

INSTANTIATE_TEST_SUITE_P(Dialekte, GastroArtikeljournalTest, AllDialects(), DialectParamName);

} // namespace
