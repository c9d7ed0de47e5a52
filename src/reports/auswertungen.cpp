#include "reports/auswertungen.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/session.h"
#include "core/rules/prices.h"
#include "core/rules/tabellenexport.h"
#include "core/rules/stock.h"

#include <QHash>
#include <QSqlRecord>

namespace {

TAuswertungsListe Lesen(TQuery& q) {
    TAuswertungsListe l;
    QSqlQuery& raw = q.Raw();
    const QSqlRecord rec = raw.record();
    for (int i = 0; i < rec.count(); ++i)
        l.Felder << rec.fieldName(i);
    for (; !q.Eof(); q.Next()) {
        QVariantList z;
        for (int i = 0; i < rec.count(); ++i)
            z << raw.value(i);
        l.Zeilen << z;
    }
    return l;
}

TAuswertungsListe Lesen(const QSqlDatabase& db, const TAuswertungsAbfrage& abfrage) {
    TQuery q(db, abfrage.Sql);
    for (auto it = abfrage.Parameter.cbegin(); it != abfrage.Parameter.cend(); ++it)
        q.Param(it.key(), it.value());
    q.Open();
    return Lesen(q);
}

void Anhaengen(TAuswertungsListe& l, const QString& feld) {
    l.Felder << feld;
    for (QVariantList& z : l.Zeilen)
        z << QVariant();
}

// One row per receipt of the till: its key, its total and its time. A receipt stands once per position, with
// the total repeated; two receipts of the same second and total are still two.
QString JeBeleg(const QString& bedingung, const QString& mehr = QString()) {
    return QStringLiteral("(select Firma, Kassa, Periode_bv, Barverkauf_nr, max(BarBetrag) as BarBetrag, min(Erfassung) as Erfassung") +
           mehr + QStringLiteral(" from Barverkaeufe where ") + bedingung +
           QStringLiteral(" group by Firma, Kassa, Periode_bv, Barverkauf_nr") + mehr + QStringLiteral(") b");
}

const QString kErfassungTage =
    QStringLiteral("Erfassung between :pvondatum and :pbisdatum and Erfassung <> :pbisdatum2");

}  // namespace

int TAuswertungsListe::Spalte(const QString& feld) const {
    for (int i = 0; i < Felder.size(); ++i)
        if (Felder[i].compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TAuswertungsListe::Wert(int zeile, const QString& feld) const {
    const int s = Spalte(feld);
    return zeile >= 0 && zeile < Zeilen.size() && s >= 0 ? Zeilen[zeile].value(s) : QVariant();
}

void TTagesbereich::Setze(TQuery& q, const QString& suffix) const {
    QVariantMap parameter;
    Setze(parameter, suffix);
    for (auto it = parameter.cbegin(); it != parameter.cend(); ++it)
        q.Param(it.key(), it.value());
}

void TTagesbereich::Setze(QVariantMap& parameter, const QString& suffix) const {
    const QDateTime bis(Bis.addDays(1), QTime(0, 0));
    parameter.insert(QStringLiteral("pvondatum") + suffix, QDateTime(Von, QTime(0, 0)));
    parameter.insert(QStringLiteral("pbisdatum") + suffix, bis);
    parameter.insert(QStringLiteral("pbisdatum2") + suffix, bis);
}

TAuswertungsAbfrage KundenArtikelAbfrage(int firma, int kunde, const TTagesbereich& tage, bool summieren) {
    const QString rechnungen = QStringLiteral(
        "from Artikelpositionen inner join Kundenstamm on Kundenstamm.Firma = Artikelpositionen.Firma and Kundenstamm.Kunde = Artikelpositionen.Kunde "
        "inner join Artikelstamm on Artikelstamm.Artikel = Artikelpositionen.Artikel "
        "where Artikelpositionen.Firma = :pfirma1 and Artikelpositionen.Kunde = :pkunde1 and Artikelpositionen.Rechnung_nr <> 0 and "
        "Artikelpositionen.Rechnungsdatum between :pvondatum1 and :pbisdatum1 and Artikelpositionen.Rechnungsdatum <> :pbisdatum21 ");
    const QString kasse = QStringLiteral(
        "from Barverkaeufe inner join Kundenstamm on Kundenstamm.Firma = Barverkaeufe.Firma and Kundenstamm.Kunde = Barverkaeufe.Kunde "
        "inner join Artikelstamm on Artikelstamm.Artikel = Barverkaeufe.Artikel "
        "where Barverkaeufe.Firma = :pfirma2 and Barverkaeufe.Kunde = :pkunde2 and Barverkaeufe.Barverkauf_nr %1 0 and "
        "Barverkaeufe.Erfassung between :pvondatum2 and :pbisdatum2 and Barverkaeufe.Erfassung <> :pbisdatum22 ");
    QString sql;
    if (summieren)
        sql = QStringLiteral("select Artikel, Artikelbezeichnung, sum(Gesamtmenge) as Gesamtmenge from ("
                             "select Artikelstamm.Artikel as Artikel, Artikelstamm.Name_AR as Artikelbezeichnung, sum(Artikelpositionen.Menge) as Gesamtmenge ") +
              rechnungen + QStringLiteral("group by Artikelstamm.Artikel, Artikelstamm.Name_AR union all "
                                          "select Artikelstamm.Artikel, Artikelstamm.Name_AR, sum(Barverkaeufe.Menge) ") +
              kasse.arg(QStringLiteral(">")) +
              QStringLiteral("group by Artikelstamm.Artikel, Artikelstamm.Name_AR) t group by Artikel, Artikelbezeichnung order by Artikelbezeichnung, Artikel");
    else
        sql = QStringLiteral("select Artikel, Artikelbezeichnung, Periode, Rechnung, Rechnungsdatum, Menge from ("
                             "select Artikelstamm.Artikel as Artikel, Artikelstamm.Name_AR as Artikelbezeichnung, Artikelpositionen.Periode_re as Periode, "
                             "Artikelpositionen.Rechnung_nr as Rechnung, Artikelpositionen.Rechnungsdatum as Rechnungsdatum, Artikelpositionen.Menge as Menge ") +
              rechnungen +
              QStringLiteral("union all select Artikelstamm.Artikel, Artikelstamm.Name_AR, Barverkaeufe.Periode_bv, Barverkaeufe.Barverkauf_nr, "
                             "Barverkaeufe.Erfassung, Barverkaeufe.Menge ") +
              kasse.arg(QStringLiteral("<>")) + QStringLiteral(") t order by Artikelbezeichnung, Periode, Rechnung, Rechnungsdatum");
    TAuswertungsAbfrage a{sql, {}};
    a.Parameter.insert(QStringLiteral("pfirma1"), firma);
    a.Parameter.insert(QStringLiteral("pfirma2"), firma);
    a.Parameter.insert(QStringLiteral("pkunde1"), kunde);
    a.Parameter.insert(QStringLiteral("pkunde2"), kunde);
    // the till's day parameters end in 2 as the invoice's end in 1 (the second "not midnight" ones in 21 and 22)
    tage.Setze(a.Parameter, QStringLiteral("1"));
    tage.Setze(a.Parameter, QStringLiteral("2"));
    return a;
}

TAuswertungsListe KundenArtikel(int firma, int kunde, const TTagesbereich& tage, bool summieren, const QSqlDatabase& db) {
    return Lesen(db, KundenArtikelAbfrage(firma, kunde, tage, summieren));
}

TAuswertungsAbfrage KundenZuArtikelAbfrage(const QString& artikel, const TTagesbereich& tage, bool summieren) {
    const QString von = QStringLiteral(
        "from Artikelpositionen inner join Kundenstamm on Kundenstamm.Firma = Artikelpositionen.Firma and Kundenstamm.Kunde = Artikelpositionen.Kunde "
        "where Artikelpositionen.Artikel = :partikel and Artikelpositionen.Rechnung_nr <> 0 and "
        "Artikelpositionen.Rechnungsdatum between :pvondatum and :pbisdatum and Artikelpositionen.Rechnungsdatum <> :pbisdatum2 ");
    const QString kunde = QStringLiteral("Kundenstamm.Kunde, Kundenstamm.Name_KU, Kundenstamm.Strasse_Hnr, Kundenstamm.PLZ, Kundenstamm.Ort, "
                                         "Kundenstamm.TelefonPrivat, Kundenstamm.EMail1");
    const QString sql =
        summieren ? QString(QStringLiteral("select sum(Artikelpositionen.Menge) as Gesamtmenge, Kundenstamm.Kunde, Kundenstamm.Name_KU as Kundenname, "
                                   "Kundenstamm.Strasse_Hnr, Kundenstamm.PLZ, Kundenstamm.Ort, Kundenstamm.TelefonPrivat, Kundenstamm.EMail1 ") +
                        von + QStringLiteral("group by Kundenstamm.Firma, ") + kunde + QStringLiteral(" order by Kundenstamm.Name_KU, Kundenstamm.Kunde"))
                  : QString(QStringLiteral("select Kundenstamm.Kunde, Kundenstamm.Name_KU as Kundenname, Kundenstamm.Strasse_Hnr, Kundenstamm.PLZ, "
                                   "Kundenstamm.Ort, Kundenstamm.TelefonPrivat, Kundenstamm.EMail1, Artikelpositionen.Periode_re as Periode, "
                                   "Artikelpositionen.Rechnung_nr, Artikelpositionen.Rechnungsdatum, Artikelpositionen.Menge ") +
                        von +
                        QStringLiteral("order by Kundenstamm.Name_KU, Artikelpositionen.Periode_re, Artikelpositionen.Rechnung_nr, "
                                       "Artikelpositionen.Rechnungsdatum"));
    TAuswertungsAbfrage a{sql, {{QStringLiteral("partikel"), artikel}}};
    tage.Setze(a.Parameter);
    return a;
}

TAuswertungsListe KundenZuArtikel(const QString& artikel, const TTagesbereich& tage, bool summieren, const QSqlDatabase& db) {
    return Lesen(db, KundenZuArtikelAbfrage(artikel, tage, summieren));
}

TAuswertungsListe Lagerchronologie(const QString& artikel, const TTagesbereich& tage, const QSqlDatabase& db) {
    // the new stock in the statement itself, so the list is one read however long it is
    QString sql = QStringLiteral("select LagerChronologie.*, ") + NeuerBestandSql() + QStringLiteral(" as NeuerBestand from LagerChronologie where ");
    if (!artikel.isEmpty())
        sql += QStringLiteral("Artikel = :partikel and ");
    sql += QStringLiteral("ZeitStempel between :pvondatum and :pbisdatum and ZeitStempel <> :pbisdatum2 order by ") +
           (artikel.isEmpty() ? QStringLiteral("Artikel, ZeitStempel desc") : QStringLiteral("ZeitStempel desc"));
    TQuery q(db, sql);
    if (!artikel.isEmpty())
        q.Param(QStringLiteral("partikel"), artikel);
    tage.Setze(q);
    q.Open();
    return Lesen(q);
}

TAuswertungsListe EinnahmenAngestellte(int firma, const TTagesbereich& tage, const QSqlDatabase& db) {
    const TSession& s = Session();
    if (s.CurrentAngestellter.KassaEingeschraenkt || s.CurrentAngestellter.KassaEingeschraenktPlus ||
        !s.UserRights[brKassenTagesabrechnungen])
        throw ETestException(kMeldungEinnahmenAngestellte);
    const QString sql = QStringLiteral("select Angestellte, AngNr, sum(BarBetrag) as Eingenommen from ") +
                        JeBeleg(QStringLiteral("Firma = :pfirma and ") + kErfassungTage, QStringLiteral(", Angestellte, AngNr")) +
                        QStringLiteral(" group by Angestellte, AngNr order by Angestellte, AngNr");
    TQuery q(db, sql);
    q.Param(QStringLiteral("pfirma"), firma);
    tage.Setze(q);
    q.Open();
    return Lesen(q);
}

TAuswertungsListe Tagesabrechnungen(int firma, const TTagesbereich& tage, const QSqlDatabase& db) {
    const QString bedingung = QStringLiteral(
        "Firma = :pfirma and Kassa between :pvonkassa and :pbiskassa and Tagesabrechnung >= :pvondatum and Tagesabrechnung <= :pbisdatum and "
        "Tagesabrechnung <> :pbisdatum2 and Status >= 1 and Zahlungsart between 0 and 6");
    const QString sql = QStringLiteral("select Kassa, Tagesabrechnung, TagesabrechnungNummer, sum(BarBetrag) as TagesabrechnungGesamtbetrag, "
                                       "min(Erfassung) as ErsterBeleg, max(Erfassung) as LetzterBeleg from ") +
                        JeBeleg(bedingung, QStringLiteral(", Tagesabrechnung, TagesabrechnungNummer")) +
                        QStringLiteral(" group by Firma, Kassa, Tagesabrechnung, TagesabrechnungNummer order by Tagesabrechnung desc, Kassa");
    TQuery q(db, sql);
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pvonkassa"), 0).Param(QStringLiteral("pbiskassa"), 32767);
    tage.Setze(q);
    q.Open();
    TAuswertungsListe l = Lesen(q);
    const int betrag = l.Spalte(QStringLiteral("TagesabrechnungGesamtbetrag"));
    const int erster = l.Spalte(QStringLiteral("ErsterBeleg")), letzter = l.Spalte(QStringLiteral("LetzterBeleg"));
    for (QVariantList& z : l.Zeilen) {
        z[betrag] = RoundToCents(z[betrag].toDouble());
        z[erster] = DateTimeFromVariant(z[erster]).time().toString(QStringLiteral("hh:mm"));
        z[letzter] = DateTimeFromVariant(z[letzter]).time().toString(QStringLiteral("hh:mm"));
    }
    return l;
}

TAuswertungsListe KundenJahresumsaetze(int erstesJahr, const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral(
                     "select Kundenstamm.Firma, Kundenstamm.Markierung, Kundenstamm.Kundengruppe, Kundenstamm.Kunde, Kundenstamm.Anrede, "
                     "Kundenstamm.Name_KU, Kundenstamm.Zusatzname_KU, Kundenstamm.PLZ, Kundenstamm.Ort, Kundenstamm.Strasse_Hnr, "
                     "Kundenstamm.TelefonFirma, Kundenstamm.TelefonPrivat, Kundenstamm.MobilTelefon, Kundenstamm.EMail1, "
                     "Kundenstamm.Sonstiges1, Kundenstamm.Sonstiges2, Kundenstamm.Sonstiges3, Kundenstamm.Sonstiges4, Kundenstamm.Sonstiges5, "
                     "Kundenstamm.Anlagedatum, Kundenstamm.Benutzerdatum as Aenderungsdatum from Kundenstamm "
                     "where Kundenstamm.Aktiv = 1 and exists (select 1 from Barverkaeufe where Barverkaeufe.Firma = Kundenstamm.Firma and "
                     "Barverkaeufe.Kunde = Kundenstamm.Kunde) order by Kundenstamm.Kundengruppe, Kundenstamm.Kunde, Kundenstamm.Firma"));
    q.Open();
    TAuswertungsListe l = Lesen(q);
    for (int i = 1; i <= 10; ++i)
        Anhaengen(l, QStringLiteral("Jahr%1").arg(i));
    Anhaengen(l, QStringLiteral("Gesamt"));
    const int jahr1 = l.Spalte(QStringLiteral("Jahr1")), gesamt = l.Spalte(QStringLiteral("Gesamt"));
    QHash<QPair<int, int>, int> zeileVon;
    for (int r = 0; r < l.Zeilen.size(); ++r) {
        zeileVon.insert({l.Zeilen[r][0].toInt(), l.Zeilen[r][l.Spalte(QStringLiteral("Kunde"))].toInt()}, r);
        for (int i = 0; i < 10; ++i)
            l.Zeilen[r][jahr1 + i] = 0.0;
        l.Zeilen[r][gesamt] = 0.0;
    }
    // the receipts of the ten years in one read, each receipt once, added to its customer's year
    TQuery u(db, QStringLiteral("select Firma, Kunde, Erfassung, BarBetrag from ") +
                     JeBeleg(QStringLiteral("Erfassung >= :pvon and Erfassung < :pbis"), QStringLiteral(", Kunde")));
    u.Param(QStringLiteral("pvon"), QDateTime(QDate(erstesJahr, 1, 1), QTime(0, 0)))
        .Param(QStringLiteral("pbis"), QDateTime(QDate(erstesJahr + 10, 1, 1), QTime(0, 0)));
    for (u.Open(); !u.Eof(); u.Next()) {
        const auto it = zeileVon.constFind({u.AsInteger(QStringLiteral("Firma")), u.AsInteger(QStringLiteral("Kunde"))});
        if (it == zeileVon.cend())
            continue;
        const int i = u.AsDateTime(QStringLiteral("Erfassung")).date().year() - erstesJahr;
        if (i < 0 || i > 9)
            continue;
        QVariantList& z = l.Zeilen[*it];
        const double betrag = u.AsFloat(QStringLiteral("BarBetrag"));
        z[jahr1 + i] = z[jahr1 + i].toDouble() + betrag;
        z[gesamt] = z[gesamt].toDouble() + betrag;
    }
    return l;
}

QList<TExportSpalte> TagesabrechnungsSpalten() {
    return {{QStringLiteral("Kassa"), QStringLiteral("Kasse"), TSpaltenart::Ganzzahl},
            {QStringLiteral("Tagesabrechnung"), QStringLiteral("Tagesabrechnung"), TSpaltenart::DatumZeit},
            {QStringLiteral("TagesabrechnungGesamtbetrag"), QStringLiteral("Umsatz"), TSpaltenart::Betrag},
            {QStringLiteral("ErsterBeleg"), QStringLiteral("Erster Beleg"), TSpaltenart::Text},
            {QStringLiteral("LetzterBeleg"), QStringLiteral("Letzter Beleg"), TSpaltenart::Text}};
}

TExportQuelle AuswertungsQuelle(const TAuswertungsListe& liste) {
    return {[&liste] { return int(liste.Zeilen.size()); }, [&liste](int zeile, const QString& feld) { return liste.Wert(zeile, feld); }};
}

QString ExportiereTagesabrechnungen(const TAuswertungsListe& liste, const QString& datei, const TExportFortschritt& fortschritt) {
    TExportOptionen o;
    o.Format = TExportFormat::Excel;
    o.Datei = datei;
    TExportQuelle quelle = AuswertungsQuelle(liste);
    const int zeilen = int(liste.Zeilen.size());
    if (fortschritt) {
        // a row is reported when the writer reads its first field
        quelle.Wert = [&liste, &fortschritt, zeilen, letzte = -1](int zeile, const QString& feld) mutable {
            if (zeile != letzte) {
                letzte = zeile;
                fortschritt(zeile, zeilen);
            }
            return liste.Wert(zeile, feld);
        };
    }
    const QString geschrieben = ExportiereTabelle(TagesabrechnungsSpalten(), quelle, o).Datei;
    if (fortschritt)
        fortschritt(zeilen, zeilen);
    return geschrieben;
}

QString ExportFortschrittText(int position, int maximum) {
    if (maximum == 0)
        return QString();
    return QStringLiteral("Exporting (%1% finished)").arg(qRound(100.0 * position / maximum));
}
