// The re-signing ("RKSV füllen") of the restaurant's receipts with the signing tool's stand-in, on each database:
// receipts of a failed security device and receipts stored while RKSV was off signed into the cash box's chain,
// the chains of the shop and the restaurant apart, nothing signed twice (a second run, a second workstation at
// the same time), and a receipt another workstation changed meanwhile stopping the run. Every result is read by
// the independent DEP checker.

#include "dep_pruefer.h"
#include "rksvtest.h"

#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "support/rulesdb.h"
#include "tills/fiscal/depexport.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/rksvnachsignieren.h"
#include "tills/fiscal/rksvsignatur.h"

#include <QFile>
#include <atomic>
#include <gtest/gtest.h>

namespace {

const QString kKasse = QStringLiteral("KASSE1");

QDateTime Zeit(int tag, int stunde) { return QDateTime(QDate(2024, 3, tag), QTime(stunde, 0)); }

class RksvNachsignierenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (IsSkipped())
            return;
        tool = std::make_unique<TRksvStandIn>();
        aes = tool->AesSchluessel();
        TSignierKasse::NaechsteId() = 0;
        // the firm's row carries the lock of its chains
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{QStringLiteral("Firma"), 1}});
        RegisterRksvSignierer([](const TRksvSignierAuftrag& a) { return SignRksvBeleg(TRksvWerkzeug(), a); });
    }
    void TearDown() override {
        RegisterRksvSignierer({});
        RulesDbTest::TearDown();
    }

    // What the till hands the re-signing: the card's data as its start read them.
    TNachsignierDaten Daten(TBonTabelle tabelle, bool karteAktiv, qint64 nach = 0) const {
        const TRksvWerkzeug w;
        TNachsignierDaten d;
        d.Firma = 1;
        d.NachPosition = nach;
        d.Tabelle = tabelle;
        TRksvBelegDaten& r = d.Rksv;
        r.KarteAktiv = karteAktiv;
        r.AesSchluessel = aes;
        r.ZdaID = w.ZdaID().Text;
        r.KassenID = kKasse;
        r.ZertifikatSeriennummerHex = w.ZertifikatseriennummerHex().Text;
        // the card check leaves "A" when the card did not answer
        r.Signaturzertifikat = karteAktiv ? w.Signaturzertifikat().Text : QStringLiteral("A");
        r.Zertifizierungsstellen = karteAktiv ? w.Zertifizierungsstellen().Text : QStringLiteral("A");
        return d;
    }
    int Nachsignieren(const TNachsignierDaten& d, QString* fehler = nullptr) {
        int anzahl = -1;
        try {
            TTransaktion t(Db());
            anzahl = NachsigniereRksv(d, Db());
            t.Commit();
        } catch (const std::exception& e) {
            if (fehler)
                *fehler = ExceptionMessage(e);
        }
        return anzahl;
    }
    // Every row of the table's cash box: its receipt number and signature, in row order.
    QStringList Zeilen(TBonTabelle tabelle) {
        QStringList l;
        TQuery q(Db(), QStringLiteral("select Barverkauf_nr, JWSSignatur from ") + Tabellenname(tabelle) +
                           QStringLiteral(" order by ID_Barverkaufspositionen"));
        for (q.Open(); !q.Eof(); q.Next())
            l << q.AsString(QStringLiteral("Barverkauf_nr")) + QLatin1Char(' ') + q.AsString(QStringLiteral("JWSSignatur"));
        return l;
    }
    // The DEP of the table's cash box for March, read by the independent checker.
    TDepBefund Dep(TBonTabelle tabelle) {
        const TDepExport x = SchreibeDepExport(DepDatei(QDate(2024, 3, 1), QDate(2024, 3, 31)), 1, kKasse, QDate(2024, 3, 1),
                                               QDate(2024, 3, 31), tabelle, Db());
        QFile f(x.Datei);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return PruefeDep(f.readAll(), kKasse, QByteArray::fromBase64(aes.toLatin1()));
    }
    static std::string Text(const TDepBefund& b) { return b.Fehler.join(QLatin1Char('\n')).toStdString(); }
    // The DEP of the table's cash box verifies as one chain from its start receipt, with these figures.
    void ErwarteKette(TBonTabelle tabelle, int belege, int ausgefallen, qint64 umsatz) {
        const TDepBefund b = Dep(tabelle);
        EXPECT_TRUE(b.Fehler.isEmpty()) << Text(b);
        EXPECT_EQ(b.Belege, belege);
        EXPECT_EQ(b.Ausgefallen, ausgefallen);
        EXPECT_EQ(b.Umsatz, umsatz);
    }

    std::unique_ptr<TRksvStandIn> tool;
    QString aes;
};

// A restaurant whose card failed: its receipts carry the form of a failed security device. With the card ready
// again they are signed with it, from the first of them on, a cancellation as one; what the card signed before
// stays as it was; a number inside a receipt of two rows signs the receipt whole. A second run signs nothing.
TEST_P(RksvNachsignierenTest, TheRestaurantsFailedDeviceReceiptsAreSignedWithTheCard) {
    TSignierKasse k(Db(), 1, kKasse, aes, QStringLiteral("BarverkaeufeGastro"));
    k.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    k.Beleg(12.5, Zeit(1, 9));
    const int zweiZeilen = TSignierKasse::NaechsteId() + 1;
    k.Beleg(7.2, Zeit(2, 10), TSignierKasse::Normal, false, 0, 0, 2);
    k.Beleg(-7.2, Zeit(2, 11), TSignierKasse::Storno, false);
    k.Beleg(3.1, Zeit(3, 12), TSignierKasse::Normal, false);
    ASSERT_EQ(Dep(TBonTabelle::BarverkaeufeGastro).Ausgefallen, 3);
    const QStringList vorher = Zeilen(TBonTabelle::BarverkaeufeGastro);

    // the user names the first row of the receipt of two: the number is a row number, not a receipt
    EXPECT_EQ(Nachsignieren(Daten(TBonTabelle::BarverkaeufeGastro, true, zweiZeilen)), 3);
    const QStringList nachher = Zeilen(TBonTabelle::BarverkaeufeGastro);
    ASSERT_EQ(nachher.size(), 6);
    EXPECT_EQ(nachher.mid(0, 2), vorher.mid(0, 2)) << "what the card signed stays";
    EXPECT_EQ(nachher[2], nachher[3]) << "both rows of a receipt carry its signature";
    for (int i = 2; i < 6; ++i)
        EXPECT_NE(nachher[i], vorher[i]) << i;
    ErwarteKette(TBonTabelle::BarverkaeufeGastro, 5, 0, 1560);
    const TDepBefund b = Dep(TBonTabelle::BarverkaeufeGastro);
    EXPECT_EQ(b.Start, 1);
    EXPECT_EQ(b.Storno, 1);

    EXPECT_EQ(Nachsignieren(Daten(TBonTabelle::BarverkaeufeGastro, true, 1)), 0);
    EXPECT_EQ(Zeilen(TBonTabelle::BarverkaeufeGastro), nachher) << "nothing is signed twice";
}

// Receipts stored while RKSV was off: re-signed while the card is still out, they take the form of a failed
// device in the chain; run again without the card nothing changes; with the card ready they are signed with it.
// Without the card's data (after "neue Karte", before a card was read) nothing is signed.
TEST_P(RksvNachsignierenTest, ReceiptsStoredWithRksvOffJoinTheChain) {
    TSignierKasse k(Db(), 1, kKasse, aes, QStringLiteral("BarverkaeufeGastro"));
    k.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    k.Beleg(4.5, Zeit(1, 9));
    k.Unsigniert(8.9, Zeit(2, 10));
    k.Unsigniert(2.3, Zeit(2, 11), TSignierKasse::Normal, 3);
    const QStringList vorher = Zeilen(TBonTabelle::BarverkaeufeGastro);

    TNachsignierDaten ohneKarte = Daten(TBonTabelle::BarverkaeufeGastro, false, 1);
    ohneKarte.Rksv.ZdaID.clear();
    QString fehler;
    EXPECT_EQ(Nachsignieren(ohneKarte, &fehler), -1);
    EXPECT_EQ(fehler, kKartendatenFehlen);
    EXPECT_EQ(Zeilen(TBonTabelle::BarverkaeufeGastro), vorher);

    EXPECT_EQ(Nachsignieren(Daten(TBonTabelle::BarverkaeufeGastro, false, 1)), 2);
    ErwarteKette(TBonTabelle::BarverkaeufeGastro, 4, 2, 1570);
    const QStringList ausgefallen = Zeilen(TBonTabelle::BarverkaeufeGastro);
    EXPECT_EQ(Nachsignieren(Daten(TBonTabelle::BarverkaeufeGastro, false, 1)), 0);
    EXPECT_EQ(Zeilen(TBonTabelle::BarverkaeufeGastro), ausgefallen);

    EXPECT_EQ(Nachsignieren(Daten(TBonTabelle::BarverkaeufeGastro, true, 1)), 2);
    ErwarteKette(TBonTabelle::BarverkaeufeGastro, 4, 0, 1570);
}

// The shop and the restaurant of one firm under one cash register id keep a chain each, in their own table: the
// restaurant's receipt stored after a newer shop receipt chains to the restaurant's last, and the shop's rows
// are not touched. A restaurant without a signed receipt of its own has nothing to chain to, whatever the shop
// signed.
TEST_P(RksvNachsignierenTest, ShopAndRestaurantKeepTheirChainsApart) {
    TSignierKasse laden(Db(), 1, kKasse, aes, QStringLiteral("Barverkaeufe"));
    TSignierKasse gastro(Db(), 1, kKasse, aes, QStringLiteral("BarverkaeufeGastro"));
    laden.Beleg(0, Zeit(1, 7), TSignierKasse::Start);
    QString fehler;
    gastro.Unsigniert(6.6, Zeit(1, 7));
    EXPECT_EQ(Nachsignieren(Daten(TBonTabelle::BarverkaeufeGastro, true, 1), &fehler), -1);
    EXPECT_EQ(fehler, kKeinVorherigerBeleg);
    TQuery(Db(), QStringLiteral("delete from BarverkaeufeGastro")).ExecSQL();

    gastro.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    gastro.Beleg(9.9, Zeit(1, 9));
    laden.Beleg(5.5, Zeit(1, 10));
    gastro.Unsigniert(6.6, Zeit(1, 11));
    laden.Beleg(1.1, Zeit(1, 12));
    const QStringList ladenVorher = Zeilen(TBonTabelle::Barverkaeufe);

    EXPECT_EQ(Nachsignieren(Daten(TBonTabelle::BarverkaeufeGastro, true, 1)), 1);
    EXPECT_EQ(Zeilen(TBonTabelle::Barverkaeufe), ladenVorher);
    ErwarteKette(TBonTabelle::BarverkaeufeGastro, 3, 0, 1650);
    ErwarteKette(TBonTabelle::Barverkaeufe, 3, 0, 660);
    EXPECT_EQ(Nachsignieren(Daten(TBonTabelle::Barverkaeufe, true, 1)), 0);
}

// Two workstations press "RKSV füllen" at the same time: the chain's lock lets one sign, the other finds
// nothing left; every receipt is signed once and the chain verifies.
TEST_P(RksvNachsignierenTest, TwoWorkstationsSignEachReceiptOnce) {
    TSignierKasse k(Db(), 1, kKasse, aes, QStringLiteral("BarverkaeufeGastro"));
    k.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    for (int i = 1; i <= 4; ++i)
        k.Beleg(i * 1.5, Zeit(2, 8 + i), TSignierKasse::Normal, false);
    const TNachsignierDaten d = Daten(TBonTabelle::BarverkaeufeGastro, true, 1);
    std::atomic<int> anzahl[2] = {-1, -1};
    const QStringList fehler = RunOnTwoWorkstations(*tdb, [&](QSqlDatabase& db, int platz) {
        TTransaktion t(db);
        anzahl[platz - 1] = NachsigniereRksv(d, db);
        t.Commit();
    });
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(anzahl[0] + anzahl[1], 4);
    EXPECT_TRUE(anzahl[0] == 0 || anzahl[1] == 0) << anzahl[0] << " " << anzahl[1];
    ErwarteKette(TBonTabelle::BarverkaeufeGastro, 5, 0, 1500);
}

// A receipt that another writer signed after the run read it (one that does not take the chain's lock) is not
// overwritten: the update names the signature it read, finds the receipt changed, and the run ends with nothing
// of it stored.
TEST_P(RksvNachsignierenTest, AReceiptChangedMeanwhileStopsTheRun) {
    TSignierKasse k(Db(), 1, kKasse, aes, QStringLiteral("BarverkaeufeGastro"));
    k.Beleg(0, Zeit(1, 8), TSignierKasse::Start);
    k.Beleg(2.0, Zeit(2, 9), TSignierKasse::Normal, false);
    k.Beleg(3.0, Zeit(2, 10), TSignierKasse::Normal, false);
    const QString dritter = k.Letzter();
    // the other writer: on a server a connection of its own, on SQLite (one writer at a time) the run's own
    QSqlDatabase andere = GetParam() == TSqlDialect::SQLite ? Db() : tdb->OpenSecondConnection();
    const QString fremd = QStringLiteral("eyJhbGciOiJFUzI1NiJ9.von.anderswo");
    int aufrufe = 0;
    RegisterRksvSignierer([&](const TRksvSignierAuftrag& a) {
        if (++aufrufe == 1) {
            TQuery u(andere, QStringLiteral("update BarverkaeufeGastro set JWSSignatur = :s where Barverkauf_nr = 3"));
            u.Param(QStringLiteral("s"), fremd).ExecSQL();
        }
        return SignRksvBeleg(TRksvWerkzeug(), a);
    });
    const QStringList vorher = Zeilen(TBonTabelle::BarverkaeufeGastro);
    QString fehler;
    EXPECT_EQ(Nachsignieren(Daten(TBonTabelle::BarverkaeufeGastro, true, 1), &fehler), -1);
    EXPECT_EQ(fehler, kNachsigniertAnderswo.arg(20240101).arg(3));
    QStringList erwartet = vorher;
    if (GetParam() != TSqlDialect::SQLite)
        erwartet[2] = QStringLiteral("3 ") + fremd;  // the other's write is its own
    EXPECT_EQ(Zeilen(TBonTabelle::BarverkaeufeGastro), erwartet);
    EXPECT_NE(dritter, fremd);
}

INSTANTIATE_TEST_SUITE_P(Dialekte, RksvNachsignierenTest, AllDialects(), DialectParamName);

} // namespace
