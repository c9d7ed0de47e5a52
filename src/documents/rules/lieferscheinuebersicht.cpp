#include "documents/rules/lieferscheinuebersicht.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/rules/identifiers.h"
#include "core/rules/prices.h"
#include "documents/rules/belegzeile.h"
#include "documents/rules/lieferscheinspeichern.h"

#include <QStringList>

namespace {

constexpr int kGroessen = 30;
const QString kZubuchungLoeschen = QStringLiteral("Lagerzubuchung Lieferschein löschen");

QString MengeN(int i) { return QStringLiteral("Menge%1").arg(i + 1); }

QString MengenSpalten(const QString& tabelle) {
    QStringList s;
    for (int i = 0; i < kGroessen; ++i)
        s << tabelle + QLatin1Char('.') + MengeN(i);
    return s.join(QStringLiteral(", "));
}

const QString kEineNote = QStringLiteral(" where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Periode_ls = :pperiode and "
                                         "Artikelpositionen.Lieferschein_nr = :plieferschein");

void Schluessel(TQuery& q, int firma, int periode, int nummer) {
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pperiode"), periode).Param(QStringLiteral("plieferschein"), nummer);
}

TRechnungAusLieferschein& Registrierte() {
    static TRechnungAusLieferschein f;
    return f;
}

} // namespace

// ---- The list -------------------------------------------------------------------------------------------

QString LieferscheinUebersichtSelect(const QString& kanu) {
    return QStringLiteral(
               "select Artikelpositionen.Firma, max(Artikelpositionen.Lieferdatum) as Lieferdatum, Artikelpositionen.Periode_ls, "
               "Artikelpositionen.Lieferschein_nr, max(Artikelpositionen.Kunde) as Kunde, max(Artikelpositionen.Name_EKU) as Name_EKU, "
               "max(Artikelpositionen.Status) as Status, max(Artikelpositionen.Rechnung_nr) as Rechnung_nr, "
               "max(Artikelpositionen.Rechnungsempfaenger) as Rechnungsempfaenger, max(Kundenstamm.Name_KU) as Name_KU, ") +
           kanu +
           QStringLiteral(
               " as KANU from Artikelpositionen left join Kundenstamm on Kundenstamm.Firma = Artikelpositionen.Firma and "
               "Kundenstamm.Kunde = Artikelpositionen.Kunde where Artikelpositionen.Firma = :pfirma and "
               "Artikelpositionen.Lieferschein_nr <> 0 and Artikelpositionen.Lieferdatum >= :pdatum "
               "group by Artikelpositionen.Firma, Artikelpositionen.Periode_ls, Artikelpositionen.Lieferschein_nr");
}

TGruppenTabelle LieferscheinUebersichtTabelle(TSqlDialect dialekt) {
    // The name column is computed in the database, so the grid sorts and pages without reading every line.
    TUebersichtsGruppe g;
    g.Spalten = QStringLiteral("P.Firma, max(P.Lieferdatum) as Lieferdatum, P.Periode_ls, P.Lieferschein_nr, max(P.Kunde) as Kunde, "
                               "max(P.Name_EKU) as Name_EKU, max(P.Status) as Status, max(P.Rechnung_nr) as Rechnung_nr, "
                               "max(P.Rechnungsempfaenger) as Rechnungsempfaenger");
    g.Positionen = QStringLiteral("Artikelpositionen");
    g.Schluessel = {QStringLiteral("Firma"), QStringLiteral("Periode_ls"), QStringLiteral("Lieferschein_nr")};
    g.Bedingung = QStringLiteral("P.Firma = :pfirma and P.Lieferschein_nr <> 0 and P.Lieferdatum >= :pdatum");
    return UebersichtsTabelle(dialekt, g, 60, QStringLiteral("LSU"));
}

QDateTime LieferscheinUebersichtAb(int anzeige) {
    if (anzeige == 1)
        return QDateTime(Date().addDays(-180), QTime(0, 0));
    // Without a session's first date (a run that has not read its locale) every note still shows.
    const QDate ab = Session().MinDatum.isValid() ? Session().MinDatum : QDate(1900, 1, 1);
    return QDateTime(ab, QTime(0, 0));
}

bool LieferscheinVerrechnetMarke(int status) { return status >= 50 && status <= 59; }

// ---- One stored note ------------------------------------------------------------------------------------

TLieferscheinStand LeseLieferscheinStand(int periode, int nummer, const QSqlDatabase& db, int firma) {
    TQuery q(db, QStringLiteral("select count(*) as Zeilen, sum(case when Status > 49 or Rechnung_nr <> 0 then 1 else 0 end) "
                                "as Verrechnet from Artikelpositionen") + kEineNote);
    Schluessel(q, firma, periode, nummer);
    q.Open();
    TLieferscheinStand s;
    s.Zeilen = q.AsInteger(QStringLiteral("Zeilen"));
    s.Verrechnet = q.AsInteger(QStringLiteral("Verrechnet")) > 0;
    return s;
}

QString PruefeLieferscheinAenderung(int periode, int nummer, const QSqlDatabase& db, int firma) {
    return LeseLieferscheinStand(periode, nummer, db, firma).Verrechnet ? kLsNichtAenderbar : QString();
}

QString PruefeLieferscheinLoeschen(int periode, int nummer, const QSqlDatabase& db, int firma) {
    if (!Session().UserRights[brLS_Loeschen])
        return kLsKeinLoeschrecht;
    return LeseLieferscheinStand(periode, nummer, db, firma).Verrechnet ? kLsNichtLoeschbar : QString();
}

std::optional<TGeladenerLieferschein> LeseLieferscheinZurAenderung(int periode, int nummer, const QSqlDatabase& db, int firma) {
    TQuery q(db, QStringLiteral("select Artikelpositionen.*, Artikelstamm.Einheit as EinheitAR, KS.Name_KU, KS.Strasse_Hnr, KS.PLZ, "
                                "KS.Ort, REEMPF.Zahlschein, REEMPF.Name_KU as Name_Rechnungsempfaenger from Artikelpositionen "
                                "left join Artikelstamm on Artikelstamm.Artikel = Artikelpositionen.Artikel "
                                "left join Kundenstamm KS on KS.Firma = Artikelpositionen.Firma and KS.Kunde = Artikelpositionen.Kunde "
                                "left join Kundenstamm REEMPF on REEMPF.Firma = Artikelpositionen.Firma and "
                                "REEMPF.Kunde = Artikelpositionen.Rechnungsempfaenger") +
                     kEineNote + QStringLiteral(" order by Artikelpositionen.Position_X, Artikelpositionen.ID_Artikelpositionen"));
    Schluessel(q, firma, periode, nummer);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    TGeladenerLieferschein b;
    const auto s = [&q](const char* f) { return q.AsString(QLatin1String(f)); };
    b.Lieferdatum = q.AsDateTime(QStringLiteral("Lieferdatum")).date();
    b.Kunde = q.AsInteger(QStringLiteral("Kunde"));
    b.Name_KU = s("Name_KU");
    b.Strasse_Hnr = s("Strasse_Hnr");
    b.PLZ = s("PLZ");
    b.Ort = s("Ort");
    b.Rechnungsempfaenger = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
    b.Name_Rechnungsempfaenger = s("Name_Rechnungsempfaenger");
    b.Zahlschein = q.AsInteger(QStringLiteral("Zahlschein")) == 1;
    b.Name_EKU = s("Name_EKU");
    b.Strasse_Hnr_EKU = s("Strasse_Hnr_EKU");
    b.PLZ_EKU = s("PLZ_EKU");
    b.Ort_EKU = s("Ort_EKU");
    b.Lieferadresse_EKU = s("Lieferadresse_EKU");
    for (; !q.Eof(); q.Next()) {
        TGeladenerLieferschein::TZeile z;
        z.Artikel = s("Artikel");
        z.ArtikelName = s("ArtikelName");
        z.Einheit = s("EinheitAR");
        z.Text = s("Text");
        z.Info = s("Info");
        z.Seriennummer = s("Seriennummer");
        z.Zusatztext1 = s("Zusatztext1");
        z.Kopftext = s("Kopftext");
        z.Fusstext = s("Fusstext");
        z.Menge = q.AsFloat(QStringLiteral("Menge"));
        z.Preis = q.AsFloat(QStringLiteral("Preis"));
        z.Rabatt = q.AsFloat(QStringLiteral("Rabatt"));
        z.Einkaufspreis = q.AsFloat(QStringLiteral("Einkaufspreis"));
        for (int i = 0; i < kGroessen; ++i)
            z.Mengen[i] = q.AsFloat(MengeN(i));
        b.Zeilen << z;
        b.AuftragPeriode = q.AsInteger(QStringLiteral("Periode_au_merken"));
        b.AuftragNummer = q.AsInteger(QStringLiteral("Auftrag_nr_merken"));
        b.Hinweis = s("Hinweis");
    }
    return b;
}

void SchreibeInErfassung(const TGeladenerLieferschein& beleg, const QSqlDatabase& lokal) {
    TQuery(lokal, QStringLiteral("delete  from Artikelpositionen")).ExecSQL();
    QStringList spalten{QStringLiteral("ID_Artikelposition"), QStringLiteral("Artikel"), QStringLiteral("ArtikelName"),
                        QStringLiteral("Menge"),  QStringLiteral("Preis"),   QStringLiteral("Rabatt"),
                        QStringLiteral("Text"),   QStringLiteral("Gesamt"),  QStringLiteral("Einheit"),
                        QStringLiteral("Einkaufspreis"), QStringLiteral("Info"), QStringLiteral("Zusatztext1"),
                        QStringLiteral("Seriennummer"), QStringLiteral("Kopftext"), QStringLiteral("Fusstext")};
    for (int i = 0; i < kGroessen; ++i)
        spalten << MengeN(i);
    QStringList marken;
    for (const QString& sp : spalten)
        marken << QStringLiteral(":p") + sp.toLower();
    TQuery ins(lokal, QStringLiteral("insert into Artikelpositionen (") + spalten.join(QStringLiteral(", ")) +
                          QStringLiteral(") values (") + marken.join(QStringLiteral(", ")) + QLatin1Char(')'));
    const auto p = [&ins](const QString& spalte, const QVariant& wert) { ins.Param(QStringLiteral("p") + spalte.toLower(), wert); };
    int id = NextLokalPositionId(baLieferschein, lokal);
    for (const TGeladenerLieferschein::TZeile& z : beleg.Zeilen) {
        p(QStringLiteral("ID_Artikelposition"), id++);
        p(QStringLiteral("Artikel"), z.Artikel);
        p(QStringLiteral("ArtikelName"), z.ArtikelName);
        p(QStringLiteral("Menge"), z.Menge);
        p(QStringLiteral("Preis"), z.Preis);
        p(QStringLiteral("Rabatt"), z.Rabatt);
        p(QStringLiteral("Text"), z.Text);
        p(QStringLiteral("Gesamt"), PositionBetrag(baLieferschein, z.Menge, z.Preis, z.Rabatt));
        p(QStringLiteral("Einheit"), z.Einheit);
        p(QStringLiteral("Einkaufspreis"), z.Einkaufspreis);
        p(QStringLiteral("Info"), z.Info);
        p(QStringLiteral("Zusatztext1"), z.Zusatztext1);
        p(QStringLiteral("Seriennummer"), z.Seriennummer);
        p(QStringLiteral("Kopftext"), z.Kopftext);
        p(QStringLiteral("Fusstext"), z.Fusstext);
        for (int i = 0; i < kGroessen; ++i)
            p(MengeN(i), z.Mengen[i]);
        ins.ExecSQL();
    }
}

QString LieferscheinGeaendertText(int periode, int nummer) {
    return ProtokollText(QStringLiteral("Lieferschein %1;Periode %2 wurde geändert").arg(nummer).arg(periode));
}

QString LieferscheinGeloeschtText(int periode, int nummer, int firma) {
    return ProtokollText(QStringLiteral("Lieferschein %1 (Firma %2;Periode %3) wurde gelöscht").arg(nummer).arg(firma).arg(periode));
}

int LoescheLieferschein(int periode, int nummer, int lagerort, const QSqlDatabase& db, int firma) {
    TTransaktion t(db);
    // The lock every writer of positions takes: an invoicing run of another workstation either committed
    // before the check below, or waits until the note is gone.
    LockKeyTable(db, QStringLiteral("Artikelpositionen"));
    if (LeseLieferscheinStand(periode, nummer, db, firma).Verrechnet)
        throw ETestException(kLsNichtLoeschbar);
    const int lager = GebuchterLagerort(periode, nummer, db, firma).value_or(lagerort);
    struct TZeile {
        QString artikel;
        double menge = 0;
        TGroessenArray groessen{};
    };
    QList<TZeile> zeilen;
    {
        TQuery q(db, QStringLiteral("select Artikelpositionen.Artikel, Artikelpositionen.Menge, ") + MengenSpalten(QStringLiteral("Artikelpositionen")) +
                         QStringLiteral(" from Artikelpositionen") + kEineNote + QStringLiteral(" order by Artikelpositionen.Position_X"));
        Schluessel(q, firma, periode, nummer);
        for (q.Open(); !q.Eof(); q.Next()) {
            TZeile z;
            z.artikel = q.AsString(QStringLiteral("Artikel"));
            z.menge = q.AsFloat(QStringLiteral("Menge"));
            for (int i = 0; i < kGroessen; ++i)
                z.groessen[i] = -q.AsFloat(MengeN(i));
            zeilen << z;
        }
    }
    // The stock statements run once per row: prepared once for the whole note.
    TAnweisungsVorrat anweisungen(db);
    for (const TZeile& z : zeilen) {
        TLagerChronologieZeile c;
        c.LagerortID = lager;
        c.Angestellter = Session().CurrentUser;
        c.ZeitStempel = Now();
        c.Firma = firma;
        c.Periode_ls = periode;
        c.Lieferschein_nr = nummer;
        c.Anmerkung = kZubuchungLoeschen;
        BookLagerbestandMitChronologie(z.artikel, z.groessen, lager, -z.menge, c, db);
    }
    const int n = LoescheOffeneZeilen(periode, nummer, static_cast<int>(zeilen.size()), db, firma);
    WriteProtokoll(LieferscheinGeloeschtText(periode, nummer, firma));
    t.Commit();
    return n;
}

int LoescheOffeneZeilen(int periode, int nummer, int zeilen, const QSqlDatabase& db, int firma) {
    // The delete names the state it expects and must take every row read: an invoiced row is never deleted.
    TQuery loeschen(db, QStringLiteral("delete from Artikelpositionen where Firma = :pfirma and Periode_ls = :pperiode and "
                                       "Lieferschein_nr = :plieferschein and Status < 50 and Rechnung_nr = 0"));
    Schluessel(loeschen, firma, periode, nummer);
    const int n = loeschen.ExecSQL();
    if (n != zeilen)
        throw ETestException(kLsNichtLoeschbar);
    return n;
}

// ---- Invoice from one note ------------------------------------------------------------------------------

void RegisterRechnungAusLieferschein(TRechnungAusLieferschein funktion) { Registrierte() = std::move(funktion); }
bool HasRechnungAusLieferschein() { return static_cast<bool>(Registrierte()); }

std::optional<int> ErstelleRechnungAusLieferschein(const TLieferscheinFaktura& auftrag, const QSqlDatabase& db) {
    if (!Registrierte())
        throw ETestException(QStringLiteral("Diese Funktion ist in dieser Programmversion noch nicht verfügbar."));
    return Registrierte()(auftrag, db);
}
