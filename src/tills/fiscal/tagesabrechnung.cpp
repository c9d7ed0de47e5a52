#include "tills/fiscal/tagesabrechnung.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/identifiers.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "tills/fiscal/kassenbuch.h"

#include <QTime>

namespace {

// Rows closed per statement: a bound list of ids, short enough for every server.
constexpr int kBlock = 200;

TKassenbuch Kassenbuch(TAbrechnungsKasse kasse) { return kasse == TAbrechnungsKasse::Shop ? TKassenbuch::Shop : TKassenbuch::Gastro; }

QString ZumAendern(const QSqlDatabase& db) { return DialectOf(db) == TSqlDialect::SQLite ? QString() : QStringLiteral(" for update"); }

// Each till counts its own closings (the Z_NR of its exports, which the tax office reads per till without a
// gap); a till that shared the firm's series before counts on from its own highest number.
int NaechsteNummer(TAbrechnungsKasse kasse, int firma, int kassa, const QSqlDatabase& db) {
    const QString tabelle = BelegTabelle(kasse);
    LockKeyTable(db, tabelle + QStringLiteral(".TagesabrechnungNummer"));
    TQuery q(db, QStringLiteral("select max(TagesabrechnungNummer) as MaxID from ") + tabelle +
                     QStringLiteral(" where Firma = :pfirma and Kassa = :pkassa"));
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassa"), kassa).Open();
    return (q.IsEmpty() || q.IsNull(QStringLiteral("MaxID")) ? 0 : q.AsInteger(QStringLiteral("MaxID"))) + 1;
}

QString Feld(const QString& text) { return text.trimmed().remove(QLatin1Char(';')) + QLatin1Char(';'); }

} // namespace

QDateTime TagesabrechnungsDatum(TAbrechnungsDatumArt art, const QDateTime& jetzt, const std::optional<QDate>& gewaehlt) {
    switch (art) {
    case TAbrechnungsDatumArt::Aktuell:
        break;
    case TAbrechnungsDatumArt::Gestern:
        return QDateTime(jetzt.date().addDays(-1), QTime(0, 0));
    case TAbrechnungsDatumArt::Waehlbar:
        if (gewaehlt && gewaehlt->isValid())
            return QDateTime(*gewaehlt, QTime(0, 0));
        break;
    }
    return jetzt;
}

QString TagesabrechnungFirmenzeile(const QString& firma, const QString& strasse, const QString& ort, const QString& firmennummer,
                                   const QString& kassenId) {
    const QString zeile = Feld(firma) + Feld(strasse) + QLatin1Char(';') + Feld(ort) + QStringLiteral("DE;") + Feld(firmennummer) + Feld(kassenId);
    return zeile.left(254);
}

TKassenblock KassenblockAb(const QDateTime& ersterBeleg, TAbrechnungsKasse kasse, int firma, const QSqlDatabase& db,
                           const QDateTime& bis, int kassa) {
    const TKassenbuch buch = Kassenbuch(kasse);
    TKassenblock k;
    k.Bis = bis.isValid() ? bis : Now();
    // "Before" is what lies before the first receipt's second ends minus that second: every row earlier
    // than the receipt; the day's movements start with it.
    // The opening cash typed after the first sale is still the cash the day started with, not a deposit; the
    // cash the till should hold stays the same.
    const double eroeffnung = SumKassenbuchAnfangsbestandZwischen(ersterBeleg, k.Bis, buch, firma, db, kassa);
    k.Anfangsbestand = RoundToCents(SumKassenbuchAnfangsbestand(ersterBeleg.addSecs(1), buch, firma, db, kassa) + eroeffnung);
    k.Entnahmen = RoundToCents(SumKassenbuchEntnahmenZwischen(ersterBeleg, k.Bis, buch, firma, db, kassa));
    k.Einlagen = RoundToCents(SumKassenbuchEinlagenZwischen(ersterBeleg, k.Bis, buch, firma, db, kassa) - eroeffnung);
    return k;
}

int NextTagesabrechnungNummerShop(int firma, int kassa, const QSqlDatabase& db) {
    return NaechsteNummer(TAbrechnungsKasse::Shop, firma, kassa, db);
}
int NextTagesabrechnungNummerGastro(int firma, int kassa, const QSqlDatabase& db) {
    return NaechsteNummer(TAbrechnungsKasse::Gastro, firma, kassa, db);
}

TBediener SitzungsBediener() {
    const TSession& s = Session();
    if (s.CurrentAngestellter.Gefunden && s.CurrentAngestellter.ID_Ang >= 0 && !s.CurrentAngestellter.Name.trimmed().isEmpty())
        return {QString::number(s.CurrentAngestellter.ID_Ang), s.CurrentAngestellter.Name.trimmed()};
    return {s.CurrentUser.trimmed(), s.CurrentUser.trimmed()};
}

TTagesabrechnung SchreibeTagesabrechnung(const TTagesabrechnungAuftrag& a, const QSqlDatabase& db) {
    TTransaktion t(db);
    const QString tabelle = BelegTabelle(a.Kasse);
    TTagesabrechnung r;
    // The number first: a second workstation closing at the same time waits here until this closing is
    // committed, then reads the rows it left open and draws the next number.
    const int nummer = NaechsteNummer(a.Kasse, a.Firma, a.Kassa, db);

    QList<qint64> ids;
    {
        TQuery offen(db, QStringLiteral("select ID_Barverkaufspositionen, Erfassung, Barverkauf_nr from ") + tabelle +
                             QStringLiteral(" where Firma = :pfirma and Kassa = :pkassa and Status = 0 order by Erfassung, "
                                            "ID_Barverkaufspositionen") +
                             ZumAendern(db));
        offen.Param(QStringLiteral("pfirma"), a.Firma).Param(QStringLiteral("pkassa"), a.Kassa).Open();
        if (offen.IsEmpty())
            return r;
        QDateTime t1;
        for (; !offen.Eof(); offen.Next()) {
            if (ids.isEmpty()) {
                t1 = offen.AsDateTime(QStringLiteral("Erfassung"));
                r.ErsterBeleg = offen.AsInteger(QStringLiteral("Barverkauf_nr"));
            }
            r.LetzterBeleg = offen.AsInteger(QStringLiteral("Barverkauf_nr"));
            ids << offen.AsLargeInt(QStringLiteral("ID_Barverkaufspositionen"));
        }
        r.Kasse = KassenblockAb(t1, a.Kasse, a.Firma, db, QDateTime(), a.Kassa);
    }

    // Who closes, kept in the closed rows: the operator of the closing's own rows in the DSFinV-K export.
    const TBediener bediener = SitzungsBediener();
    QString setzen = QStringLiteral("update ") + tabelle +
                     QStringLiteral(" set Tagesabrechnung = :pdatum, TagesabrechnungNummer = :pnummer, Status = 1, SeqNoTransaction = :perster, "
                                    "SteuerIDNr = :pletzter, SteuerID = :psteuerid, Anfangsbestand = :panfang, Entnahme1 = :pentnahme, "
                                    "Einlage1 = :peinlage, KassenbuchBis = :pkassenbuchbis, AbschlussBedienerID = :pbedienerid, "
                                    "AbschlussBediener = :pbediener");
    for (int i = 2; i <= 10; ++i)
        setzen += QStringLiteral(", Entnahme%1 = 0, Einlage%1 = 0").arg(i);
    setzen += QStringLiteral(" where Firma = :pfirma and Kassa = :pkassa and Status = 0 and ID_Barverkaufspositionen in (");
    for (qsizetype von = 0; von < ids.size(); von += kBlock) {
        const qsizetype n = std::min<qsizetype>(kBlock, ids.size() - von);
        QStringList marken;
        for (qsizetype i = 0; i < n; ++i)
            marken << QStringLiteral(":pid%1").arg(i);
        TQuery u(db, setzen + marken.join(QStringLiteral(", ")) + QLatin1Char(')'));
        u.Param(QStringLiteral("pdatum"), a.Datum)
            .Param(QStringLiteral("pnummer"), nummer)
            .Param(QStringLiteral("perster"), r.ErsterBeleg)
            .Param(QStringLiteral("pletzter"), r.LetzterBeleg)
            .Param(QStringLiteral("psteuerid"), a.SteuerID.left(254))
            .Param(QStringLiteral("panfang"), r.Kasse.Anfangsbestand)
            .Param(QStringLiteral("pentnahme"), r.Kasse.Entnahmen)
            .Param(QStringLiteral("peinlage"), r.Kasse.Einlagen)
            .Param(QStringLiteral("pkassenbuchbis"), r.Kasse.Bis)
            .Param(QStringLiteral("pbedienerid"), bediener.ID.left(50))
            .Param(QStringLiteral("pbediener"), bediener.Name.left(50))
            .Param(QStringLiteral("pfirma"), a.Firma)
            .Param(QStringLiteral("pkassa"), a.Kassa);
        for (qsizetype i = 0; i < n; ++i)
            u.Param(QStringLiteral("pid%1").arg(i), ids[von + i]);
        // Every row read as open must still be open: otherwise another workstation closed it meanwhile.
        if (u.ExecSQL() != n)
            throw ETestException(QStringLiteral("Die Belege der Kassa %1 wurden inzwischen von einem anderen Arbeitsplatz geändert!").arg(a.Kassa));
        r.Zeilen += static_cast<int>(n);
        if (a.Fortschritt)
            a.Fortschritt(r.Zeilen);
    }
    t.Commit();
    r.Nummer = nummer;
    return r;
}

double BucheKassenleerung(int firma, const QSqlDatabase& db, int kassa) {
    double stand = 0;
    TTransaktion t(db);
    // The level decides the withdrawal: read under the lock that numbers the cash book's rows. It is the
    // drawer of the till that closed: every row before tomorrow, live and archived.
    LockKeyTable(db, KassenbuchTabelle(TKassenbuch::Shop));
    const QDateTime morgen(Now().date().addDays(1), QTime(0, 0, 1));
    stand = RoundToCents(SumKassenbuchAnfangsbestand(morgen, TKassenbuch::Shop, firma, db, kassa));
    TKassenbuchBuchung b;
    b.Kassa = kassa;
    b.Firma = firma;
    b.Periode = 0;
    b.Belegnummer = 0;
    b.Zahlungsart = 0;
    b.Datum = Now();
    b.Summen.NettoD = stand;
    b.Vorgang = kEntnahme;
    PostKassenbuchShopAusgabe(b, db);
    t.Commit();
    return stand;
}

void MeldeTagesabrechnungsFehler(int firma, const QString& kassa, const QString& meldung) {
    MessageDlg(QStringLiteral("Ein Fehler ist aufgetreten!\r\rFehler: ") + meldung + QStringLiteral("\r\rTransaktion wurde zurückgesetzt."),
               mtError, mbOK);
    // blanked before it is cut (ProtokollText): a device's error may quote its PIN
    WriteProtokoll(Session().CurrentUser, ProtokollText(QStringLiteral("Fehler Tagesabrechnung:Firma %1/Kassa %2 ").arg(firma).arg(kassa) + meldung),
                   Now());
}
