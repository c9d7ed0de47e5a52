/*
 * Builds the SQL of the article journal and the top sellers as derived tables with their bound
 * parameters, and works out the amounts the till shows. One shared source query feeds both the
 * list and the sums, so the two read the same positions for the same filter. The SQL amounts are
 * raw gross values; binding subtotals and totals come from reading the rows and passing each
 * through JournalBetrag with one TBonKontext. The print combines the two: it takes the order and
 * the group flag from the list and replaces its amounts by the computed ones before the rows reach
 * the report.
 */
#include "tills/retail/artikeljournal.h"

#include "core/clock.h"
#include "core/data/query.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "tills/retail/tagesabrechnungsdruck.h"

#include <QTime>

namespace {

// The live positions and the archived ones, with the conditions of the journal or the top sellers bound
// apart for each table (a statement binds every name once).
QString Positionen(const QString& spalten, const QString& bedingung) {
    // The archive half gets its own parameter names, ":pfirma" becoming ":pfirma_a". A name the
    // condition does not contain, such as pkassa for the top sellers, is simply not found. A new
    // parameter in a condition must be added to this list, or both halves would share one name.
    QString archiv = bedingung;
    for (const char* p : {"pfirma", "pkassa", "pvondatum", "pbisdatum", "pvonkunde", "pbiskunde"})
        archiv.replace(QStringLiteral(":") + QLatin1String(p), QStringLiteral(":") + QLatin1String(p) + QStringLiteral("_a"));
    // "union all" matters: the top sellers select only article, quantity, price and discount, so a
    // plain union would merge two equal sales into one and lose quantity.
    return QStringLiteral("(select ") + spalten + QStringLiteral(" from Barverkaeufe where ") + bedingung + QStringLiteral(" union all select ") +
           spalten + QStringLiteral(" from BarverkaeufeShopVerschieben where ") + archiv + QStringLiteral(") B");
}

// Counterpart of Positionen: each value is bound under its plain name for the live table and under
// the "_a" name for the archive.
void Binden(QVariantMap& p, const QString& name, const QVariant& wert) {
    p.insert(name, wert);
    p.insert(name + QStringLiteral("_a"), wert);
}

// The upper time bound is exclusive, the customer range includes both ends.
const QString kJournalBedingung = QStringLiteral(
    "Firma = :pfirma and Kassa = :pkassa and Erfassung >= :pvondatum and Erfassung < :pbisdatum and Kunde between :pvonkunde and :pbiskunde");

// Gross amount of a position after discount, unrounded: price 10, discount 10 and quantity 3 give
// 10 * 90 * 3 / 100 = 27.
const QString kGross = QStringLiteral("B.Preis * (100 - B.Rabatt) * B.Menge / 100");

// The text starts with " and", so it can only follow another condition. An empty flag counts as
// taxable; values other than 1 and 2 add no restriction.
QString SteuerBedingung(int steuer) {
    if (steuer == 1)
        return QStringLiteral(" and (A.NichtSteuerpflichtig = 0 or A.NichtSteuerpflichtig is null)");
    if (steuer == 2)
        return QStringLiteral(" and A.NichtSteuerpflichtig = 1");
    return QString();
}

// Positions of the filter joined to their article, group, firm and (loosely) customer.
QString JournalQuelle(const TJournalFilter& f, const QString& gruppenBedingung) {
    // Both branches deliver the same column names under the alias B, so the joins and the outer
    // selects need no distinction. The restaurant table has no size column and supplies an empty
    // text instead.
    const QString quelle =
        f.Gastro ? QStringLiteral("(select ID_Barverkaufspositionen, Firma, Kassa, Kunde, Artikel, Menge, Preis, Rabatt, Erfassung, KundeBruttoNetto, "
                                  "'' as GroessenBezeichnung, AusserhausMwSt, ArtikelMwSt, MwStProzent, Barverkauf_nr "
                                  "from BarverkaeufeGastro where ") +
                       kJournalBedingung + QStringLiteral(" and Barverkauf_nr > 0) B")
                 : Positionen(QStringLiteral("ID_Barverkaufspositionen, Firma, Kassa, Kunde, Artikel, Menge, Preis, Rabatt, Erfassung, KundeBruttoNetto, "
                                     "GroessenBezeichnung, AusserhausMwSt, ArtikelMwSt, MwStProzent, Barverkauf_nr"),
                      kJournalBedingung);
    // Article, group and firm are inner joins: a position whose article or group row is missing
    // drops out of the list and the sums alike. The customer is a left join, so a sale without a
    // customer row stays.
    return quelle + QStringLiteral(" join Artikelstamm A on A.Artikel = B.Artikel join Artikelgruppen G on G.Artikelgruppe = A.Artikelgruppe "
                          "join Firmenstamm F on F.Firma = B.Firma left join Kundenstamm K on K.Firma = B.Firma and K.Kunde = B.Kunde where ") +
           gruppenBedingung + SteuerBedingung(f.Steuer);
}

QVariantMap JournalParameter(const TJournalFilter& f) {
    QVariantMap p;
    Binden(p, QStringLiteral("pfirma"), f.Firma);
    Binden(p, QStringLiteral("pkassa"), f.Kassa);
    Binden(p, QStringLiteral("pvondatum"), f.Von);
    Binden(p, QStringLiteral("pbisdatum"), f.Bis);
    Binden(p, QStringLiteral("pvonkunde"), f.VonKunde);
    Binden(p, QStringLiteral("pbiskunde"), f.BisKunde);
    // The loop runs over the copy that keys() returns, so removing entries from the map meanwhile
    // does not disturb it.
    if (f.Gastro) {  // no archive part in the statement: its names stay unbound
        for (const QString& n : p.keys())
            if (n.endsWith(QStringLiteral("_a")))
                p.remove(n);
    }
    return p;
}

// The position id comes last so that rows equal in name, rate and time still have a settled order.
// The row number and the group flag both rest on this order.
const QString kReihenfolge = QStringLiteral("order by G.Name_AG, B.MwStProzent, A.Name_AR, B.Erfassung, B.ID_Barverkaufspositionen");

// Has no till condition, so the sales of all tills of the firm are added up per article. The sum
// and its column name are pasted into the SQL as text and must therefore stay constants of this
// code, never user input.
TAbrechnungsListe Topseller(int firma, const QDateTime& von, const QDateTime& bis, const QString& summe, const QString& name) {
    TAbrechnungsListe l;
    l.Tabelle = QStringLiteral("(select B.Artikel, A.Name_AR as Artikelbezeichnung, ") + summe + QStringLiteral(" as ") + name +
                QStringLiteral(" from ") +
                Positionen(QStringLiteral("Artikel, Menge, Preis, Rabatt"),
                           QStringLiteral("Firma = :pfirma and Erfassung >= :pvondatum and Erfassung < :pbisdatum")) +
                QStringLiteral(" join Artikelstamm A on A.Artikel = B.Artikel group by B.Artikel, A.Name_AR) t");
    Binden(l.Parameter, QStringLiteral("pfirma"), firma);
    Binden(l.Parameter, QStringLiteral("pvondatum"), von);
    Binden(l.Parameter, QStringLiteral("pbisdatum"), bis);
    return l;
}

} // namespace

TJournalFilter JournalZeitraum(const QDate& von, const QTime& vonZeit, const QDate& bis, const QTime& bisZeit) {
    TJournalFilter f;
    f.Von = QDateTime(von, QTime(vonZeit.hour(), vonZeit.minute(), vonZeit.second()));
    f.Bis = QDateTime(bis, QTime(bisZeit.hour(), bisZeit.minute(), bisZeit.second())).addSecs(1);
    return f;
}

TAbrechnungsListe JournalListe(const TJournalFilter& f) {
    // The row number and the comparison with the previous row must use the same window, or the
    // flag would mark rows that do not start a group in the displayed order.
    const QString fenster = QStringLiteral(" over (") + kReihenfolge + QStringLiteral(")");
    TAbrechnungsListe l;
    // Window functions are computed in the inner select, since the outer one needs the finished
    // Flag to decide where the group sum shows. On the first row lag gives null, the comparison is
    // not true, and the flag becomes 1.
    l.Tabelle = QStringLiteral(
                    "(select j.*, case when j.Flag = 1 then j.Gruppensumme else 0 end as ArtikelGruppenSumme from (select A.Artikel, "
                    "A.Name_AR, A.Einheit, A.NichtSteuerpflichtig, A.MWST as ArtikelKlasse, A.Hauptnummer, G.Name_AG, G.Artikelgruppe, "
                    "B.ID_Barverkaufspositionen, B.Menge, B.Preis, B.Rabatt, B.Erfassung, B.KundeBruttoNetto, B.GroessenBezeichnung, "
                    "B.AusserhausMwSt, B.ArtikelMwSt, B.MwStProzent, B.Barverkauf_nr, B.Kunde, F.Firma, F.Name_FI, K.Name_KU, "
                    "K.Zusatzname_KU, K.Strasse_Hnr as Kunden_Strasse, K.PLZ as Kunden_PLZ, K.Ort as Kunden_Ort, K.Land as Kunden_Land, "
                    "K.TelefonPrivat, K.EMail1, K.UIDNummer, ") +
                kGross + QStringLiteral(" as Betrag, row_number()") + fenster +
                QStringLiteral(" as Zeile, case when lag(G.Artikelgruppe)") + fenster +
                QStringLiteral(" = G.Artikelgruppe then 0 else 1 end as Flag, sum(") + kGross +
                QStringLiteral(") over (partition by G.Artikelgruppe) as Gruppensumme from ") +
                JournalQuelle(f, QStringLiteral("G.Artikelgruppe between :pvongruppe and :pbisgruppe")) + QStringLiteral(") j) jo");
    l.Parameter = JournalParameter(f);
    // The group range stands outside the live and archive halves and occurs once in the statement,
    // so it is inserted without an "_a" twin.
    l.Parameter.insert(QStringLiteral("pvongruppe"), f.VonGruppe);
    l.Parameter.insert(QStringLiteral("pbisgruppe"), f.BisGruppe);
    return l;
}

TBonKontext JournalKontext(int firma, bool steuerbefreiteKlasseD, const QSqlDatabase& db) {
    TBonKontext k;
    // The price kind comes from the session, not from the firm passed in, so the context belongs
    // to the session that built it.
    k.Preisart = Session().CurrentPreisart;
    k.RappenRundung = 0;
    k.SteuerbefreiteKlasseD = steuerbefreiteKlasseD;
    ReadMwstSaetze(firma, Now(), k.Saetze, db);
    return k;
}

double JournalBetrag(double preis, double menge, double rabatt, int kundeBruttoNetto, int artikelKlasse, bool nichtSteuerpflichtig,
                     const TBonKontext& k) {
    // Only the VAT class and the tax flag of the article are filled, the two values the stored row
    // delivers for choosing the sales class.
    TArtikelSteuer a;
    a.Klasse = artikelKlasse;
    a.NichtSteuerpflichtig = nichtSteuerpflichtig;
    return ZeilenBetrag(preis, menge, rabatt, kundeBruttoNetto != 0, VerkaufsKlasse(a, k), k);
}

namespace {
TJournalSummen Summieren(const TJournalFilter& f, const QString& gruppenBedingung, const QVariantMap& extra, const TBonKontext& k,
                         const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select G.Artikelgruppe, B.Preis, B.Menge, B.Rabatt, B.KundeBruttoNetto, A.MWST as ArtikelKlasse, "
                                "A.NichtSteuerpflichtig from ") +
                     JournalQuelle(f, gruppenBedingung));
    // The group parameters arrive in extra because the two callers use different group conditions
    // with different names.
    QVariantMap p = JournalParameter(f);
    p.insert(extra);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.Param(it.key(), it.value());
    TJournalSummen s;
    for (q.Open(); !q.Eof(); q.Next()) {
        const double b = JournalBetrag(q.AsFloat(QStringLiteral("Preis")), q.AsFloat(QStringLiteral("Menge")), q.AsFloat(QStringLiteral("Rabatt")),
                                       q.AsInteger(QStringLiteral("KundeBruttoNetto")), q.AsInteger(QStringLiteral("ArtikelKlasse")),
                                       q.AsInteger(QStringLiteral("NichtSteuerpflichtig")) == 1, k);
        const int g = q.AsInteger(QStringLiteral("Artikelgruppe"));
        // Adds line amounts and rounds after every step, so binary fractions cannot pile up over a
        // long journal.
        s.Gruppen[g] = RoundToCents(s.Gruppen.value(g) + b);
        s.Gesamt = RoundToCents(s.Gesamt + b);
        ++s.Zeilen;
    }
    return s;
}
} // namespace

TJournalSummen JournalSummen(const TJournalFilter& f, const TBonKontext& k, const QSqlDatabase& db) {
    return Summieren(f, QStringLiteral("G.Artikelgruppe between :pvongruppe and :pbisgruppe"),
                     {{QStringLiteral("pvongruppe"), f.VonGruppe}, {QStringLiteral("pbisgruppe"), f.BisGruppe}}, k, db);
}

double JournalGruppensumme(int gruppe, TJournalFilter f, const TBonKontext& k, const QSqlDatabase& db) {
    // The condition names one group, so the group range held in the filter is not used and Gesamt
    // is that group's subtotal.
    return Summieren(f, QStringLiteral("G.Artikelgruppe = :pGruppe"), {{QStringLiteral("pGruppe"), gruppe}}, k, db).Gesamt;
}

TAbrechnungsListe TopsellerMenge(int firma, const QDateTime& von, const QDateTime& bis) {
    return Topseller(firma, von, bis, QStringLiteral("sum(B.Menge)"), QStringLiteral("Gesamtmenge"));
}

TAbrechnungsListe TopsellerUmsatz(int firma, const QDateTime& von, const QDateTime& bis) {
    // Sums the unrounded gross values, so the result can differ by cents from a sum of journal
    // lines rounded one by one.
    return Topseller(firma, von, bis, QStringLiteral("sum(") + kGross + QStringLiteral(")"), QStringLiteral("Gesamtbetrag"));
}

// ---- Print ----------------------------------------------------------------------------------------------

bool DruckeArtikeljournal(TReport& r, const TJournaldruck& d, const QSqlDatabase& db) {
    const TBonKontext k = JournalKontext(d.Filter.Firma, d.E.Einstellungen3.cb_steuerbefreiteArtikelBeruecksichtigen, db);
    const TAbrechnungsListe l = JournalListe(d.Filter);
    // A derived table has no order of its own; Zeile restores the journal's order.
    TQuery q(db, QStringLiteral("select * from ") + l.Tabelle + QStringLiteral(" order by Zeile"));
    for (auto it = l.Parameter.cbegin(); it != l.Parameter.cend(); ++it)
        q.Param(it.key(), it.value());
    // The last three columns are computed here and not copied from the query. They must stay last
    // and in this order, because the code below addresses them by their distance from the end.
    const QStringList felder = {QStringLiteral("Artikel"), QStringLiteral("Name_AR"), QStringLiteral("Einheit"), QStringLiteral("Name_AG"),
                                QStringLiteral("Artikelgruppe"), QStringLiteral("Menge"), QStringLiteral("Preis"), QStringLiteral("Rabatt"),
                                QStringLiteral("erfassung"), QStringLiteral("Barverkauf_nr"), QStringLiteral("GroessenBezeichnung"),
                                QStringLiteral("MwStProzent"), QStringLiteral("Name_FI"), QStringLiteral("Name_KU"), QStringLiteral("Zusatzname_KU"),
                                QStringLiteral("Kunden_Strasse"), QStringLiteral("Kunden_PLZ"), QStringLiteral("Kunden_Ort"),
                                QStringLiteral("Betrag"), QStringLiteral("Flag"), QStringLiteral("ArtikelGruppenSumme")};
    auto zeilen = std::make_shared<TMemoryPipeline>(felder);
    QList<QVariantList> werte;
    QHash<int, double> gruppen;
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantList z;
        for (int i = 0; i < felder.size() - 3; ++i)
            z << q.Field(felder[i]);
        const double b = JournalBetrag(q.AsFloat(QStringLiteral("Preis")), q.AsFloat(QStringLiteral("Menge")), q.AsFloat(QStringLiteral("Rabatt")),
                                       q.AsInteger(QStringLiteral("KundeBruttoNetto")), q.AsInteger(QStringLiteral("ArtikelKlasse")),
                                       q.AsInteger(QStringLiteral("NichtSteuerpflichtig")) == 1, k);
        const int g = q.AsInteger(QStringLiteral("Artikelgruppe"));
        gruppen[g] = RoundToCents(gruppen.value(g) + b);
        // The subtotal is a placeholder, since a group's sum is known only after its last row has
        // been read.
        z << b << q.AsInteger(QStringLiteral("Flag")) << 0.0;
        werte << z;
    }
    q.Close();
    if (werte.isEmpty()) {
        ShowMessage(kKeineDruckdaten);
        return false;
    }
    // Second pass: the row flagged 1 receives its group's finished subtotal and the others keep 0,
    // so adding up the column does not count a group once per row.
    const int gruppe = felder.indexOf(QStringLiteral("Artikelgruppe"));
    for (QVariantList& z : werte) {
        if (z[felder.size() - 2].toInt() == 1)
            z[felder.size() - 1] = gruppen.value(z[gruppe].toInt());
        zeilen->AddRow(z);
    }

    r.LoadFromFile(ReportTemplatePath(kArtikeljournalVorlage));
    r.SetDataPipeline(QStringLiteral("pl_journal"), zeilen);
    r.OnEvent(QStringLiteral("rp_journalPreviewFormCreate"), [](TReport& r) { r.PreviewPrintVisible = false; });
    // The handlers hold d by reference, so d must outlive every moment at which the report can
    // still fire them.
    r.OnEvent(QStringLiteral("rp_journalBeforePrint"), [&d](TReport& r) {
        const QString format = QStringLiteral("dd.MM.yyyy  HH:mm:ss");
        r.Element(QStringLiteral("lbl_vondatum")).SetText(d.Filter.Von.toString(format));
        r.Element(QStringLiteral("lbl_bisdatum")).SetText(d.Filter.Bis.toString(format));
        const QString symbol = Session().CurrentWaehrungskuerzel.isEmpty() ? QStringLiteral("€") : Session().CurrentWaehrungskuerzel;
        r.Element(QStringLiteral("lbl_sumbetrag")).SetFormat(symbol + QStringLiteral(" ,0.00;-") + symbol + QStringLiteral(" ,0.00"));
        const bool nurGruppen = d.E.Einstellungen3.cb_artikeljournalnurgruppensumme;
        r.Band(QStringLiteral("aj_groupheader")).SetVisible(!nurGruppen);
        r.Band(QStringLiteral("aj_details")).SetVisible(!nurGruppen);
        r.Element(QStringLiteral("reg_kundejournal")).SetVisible(d.KundeGewaehlt);
    });
    r.OnEvent(QStringLiteral("ppHeaderBand6BeforePrint"),
              [&d](TReport& r) { r.Element(QStringLiteral("lbl_firmazbon2")).SetText(d.E.BonDrucker.ed_firma); });
    // An article whose quantities cancel out prints no line.
    r.OnEvent(QStringLiteral("aj_detailsBeforePrint"),
              [](TReport& r) { r.Element(QStringLiteral("reg_artikel")).SetVisible(r.Element(QStringLiteral("val_menge")).Value().toDouble() != 0); });
    // Works on a copy because d is constant; a document name set by the caller is kept.
    TKassenDruck ziel = d.Ziel;
    if (ziel.Dokumentname.isEmpty())
        ziel.Dokumentname = QStringLiteral("Artikeljournal");
    return KassenberichtAusgeben(r, ziel);
}
