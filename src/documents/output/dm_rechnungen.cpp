/*
 * Turns the table `Artikelpositionen` into printed invoices, reminders, payment slips, overviews
 * and export data. The constructor builds the queries once, with their SQL, key columns and event
 * handlers; the print methods later just bind parameters and hand a query to a report. Invoice and
 * reminder share `qry_rechnung`, so a call to one rebinds the parameters of the other, while
 * payment slips have their own query whose text is swapped per run. An invoice has no header row
 * here: its number, date and totals are read from its positions, which is why the overviews group
 * and the print queries sort by invoice.
 */
#include "documents/output/dm_rechnungen.h"

#include "core/data/transaction.h"
#include "core/prompts.h"
#include "core/report/report_pipeline.h"
#include "core/startup.h"
#include "documents/rules/belegzeile.h"

RV_INSTANZ(Tdm_rechnungen, dm_rechnungen);

namespace {

// Put into column names in place of `%1`, so "A" gives `MWSTABetrag_O` and `MWSTANetto`. The array
// order is also the order of these columns in the select lists.
const char* const kKlassen[] = {"A", "B", "C", "D"};

// The year and month of the invoice date: the functions that differ between the databases.
struct TDatumsteile {
    QString jahr, monat, verbinden;  // verbinden: "%1 || %2" or CONCAT
};
// The parts are integers because the overview compares them with numeric parameters. In SQLite
// `strftime` returns text, and a text such as '03' never equals the number 3, hence the cast.
TDatumsteile Datumsteile(TSqlDialect d) {
    const QString spalte = QStringLiteral("Artikelpositionen.Rechnungsdatum");
    switch (d) {
    case TSqlDialect::SQLite:
        return {QStringLiteral("CAST(strftime('%Y', ") + spalte + QStringLiteral(") AS INTEGER)"),
                QStringLiteral("CAST(strftime('%m', ") + spalte + QStringLiteral(") AS INTEGER)"), QStringLiteral("%1 || %2")};
    case TSqlDialect::PostgreSQL:
        return {QStringLiteral("CAST(EXTRACT(YEAR FROM ") + spalte + QStringLiteral(") AS INTEGER)"),
                QStringLiteral("CAST(EXTRACT(MONTH FROM ") + spalte + QStringLiteral(") AS INTEGER)"), QStringLiteral("%1 || %2")};
    // In its default mode MySQL reads `||` as a logical OR, so texts are joined with `CONCAT`
    // there.
    case TSqlDialect::MySQL:
        return {QStringLiteral("YEAR(") + spalte + QLatin1Char(')'), QStringLiteral("MONTH(") + spalte + QLatin1Char(')'),
                QStringLiteral("CONCAT(%1, %2)")};
    }
    // Reached just for a value outside the enum; the empty parts would then leave the where clause
    // without its year and month expressions.
    return {};
}

// One line per invoice over the invoices of a year and month range. The aggregated VAT amounts keep the
// name of the stored column they come from (`MWSTABetrag_O` ...): `MWSTABetrag` is the VAT paid.
QString UebersichtSql(TSqlDialect dialekt, bool rzl) {
    // Columns outside the group by need an aggregate, and `max` picks one value per invoice
    // instead of adding. If both positions of an invoice carry a total of 120, its line shows 120
    // and not 240. NULLs are ignored as long as one position has a value. A new column must
    // therefore be wrapped in `max` too, or be added to the group by.
    const TDatumsteile d = Datumsteile(dialekt);
    QString spalten = QStringLiteral(
        "select Artikelpositionen.Firma, max(Artikelpositionen.Rechnungsdatum) as Rechnungsdatum, Artikelpositionen.Periode_re, "
        "Artikelpositionen.Rechnung_nr, max(Artikelpositionen.Kunde) as Kunde, max(Artikelpositionen.Name_EKU) as Name_EKU, "
        "max(Artikelpositionen.Status) as Status, max(Artikelpositionen.ZahlungsStatus) as ZahlungsStatus, "
        "max(Artikelpositionen.ZahlungBis) as ZahlungBis, max(Artikelpositionen.Hinweis) as Hinweis, "
        "max(Artikelpositionen.Rechnungsempfaenger) as Rechnungsempfaenger, max(Artikelpositionen.Rechnungsbetrag) as Rechnungsbetrag, "
        "max(Artikelpositionen.Rechnungsbetrag_Bezahlt) as Rechnungsbetrag_Bezahlt, max(Artikelpositionen.BezahltAm) as BezahltAm");
    for (const char* k : kKlassen)
        spalten += QStringLiteral(", max(Artikelpositionen.MWST%1Betrag_O) as MWST%1Betrag_O").arg(QLatin1String(k));
    // The `Laender` columns added here need the join that is appended further down under the same
    // condition; change both together, or the statement names a table it does not join.
    if (rzl) {
        for (const char* k : kKlassen)
            spalten += QStringLiteral(", max(Artikelpositionen.MWST%1Netto) as MWST%1Netto").arg(QLatin1String(k));
        spalten += QStringLiteral(", max(ReEmpf.Mahnung) as Mahnung, max(ReEmpf.MWST) as MWST, max(ReEmpf.InnerGemLieferung) as "
                                  "InnerGemLieferung, max(ReEmpf.UIDNummer) as UIDNummer, max(Laender.Waehrung) as Waehrung, "
                                  "max(Laender.Umrechnung) as Umrechnung");
    }
    // Each name gets its own COALESCE because joining a text with NULL gives NULL, and one missing
    // name would blank the whole field. No separator is put between them: ' Nord' and 'Laden '
    // become 'NordLaden'. Both texts go into one `arg` call, which fills `%1` and `%2` in a single
    // pass.
    const QString kanu = d.verbinden.arg(QStringLiteral("RTRIM(LTRIM(COALESCE(max(Artikelpositionen.Name_EKU), '')))"),
                                         QStringLiteral("RTRIM(LTRIM(COALESCE(max(KS.Name_KU), '')))"));
    spalten += QStringLiteral(", max(KS.Name_KU) as Name_KU, max(ReEmpf.Name_KU) as ReEmpfName, ") + kanu + QStringLiteral(" as KANU");
    // Outer joins: an invoice whose customer was deleted is still listed.
    QString von = QStringLiteral(
        " from Artikelpositionen left join Kundenstamm KS on KS.Firma = Artikelpositionen.Firma and KS.Kunde = Artikelpositionen.Kunde "
        "left join Kundenstamm ReEmpf on ReEmpf.Firma = Artikelpositionen.Firma and ReEmpf.Kunde = Artikelpositionen.Rechnungsempfaenger");
    if (rzl)
        von += QStringLiteral(" left join Laender on Laender.Land = ReEmpf.Land");
    // The conditions work on single positions, before the grouping. The months lie within the one
    // year `pjahr`: from 3 to 5 selects March to May, whereas from 11 to 2 asks for a month that
    // is at least 11 and at most 2 and finds nothing. A position without an invoice date drops
    // out, since a comparison with NULL is not true.
    const QString wo = QStringLiteral(" where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Rechnung_nr <> 0 and "
                                      "Artikelpositionen.Status >= 50 and ") +
                       d.jahr + QStringLiteral(" = :pjahr and ") + d.monat + QStringLiteral(" <= :pbismonat and ") + d.monat +
                       QStringLiteral(" >= :pvonmonat group by Artikelpositionen.Firma, Artikelpositionen.Periode_re, "
                                      "Artikelpositionen.Rechnung_nr");
    // The export variant lists the invoices in ascending order, the overview on screen starts with
    // the newest period and the highest number.
    const QString ordnung = rzl ? QStringLiteral(" order by Artikelpositionen.Firma, Artikelpositionen.Periode_re, Artikelpositionen.Rechnung_nr")
                                : QStringLiteral(" order by Artikelpositionen.Firma, Artikelpositionen.Periode_re desc, "
                                                 "Artikelpositionen.Rechnung_nr desc");
    return spalten + von + wo + ordnung;
}

// The query already carries the SQLite text from its construction; this adds the texts of the
// other two databases. `rzl` must be the same value that was used for the SQLite text, otherwise
// the columns would depend on the database. The query itself is returned so that the call can wrap
// its creation.
TBelegAbfrage* MitDialekten(TBelegAbfrage* a, bool rzl) {
    for (TSqlDialect d : {TSqlDialect::PostgreSQL, TSqlDialect::MySQL})
        a->SetDialektSql(d, UebersichtSql(d, rzl));
    return a;
}

// The rows of a report's data that are printed, in their order: the slips of the invoices with something
// to pay.
class TZeilenauswahl : public TReportPipeline {
public:
    // `zeilen` holds row numbers of `alle`, counted from 0, and each must exist there, as `Value`
    // passes them on without a check. The shared pointer keeps the full data alive as long as the
    // selection.
    TZeilenauswahl(std::shared_ptr<TReportPipeline> alle, QVector<int> zeilen) : m_alle(std::move(alle)), m_zeilen(std::move(zeilen)) {}
    QStringList FieldNames() const override { return m_alle->FieldNames(); }
    int RowCount() const override { return static_cast<int>(m_zeilen.size()); }
    // Translates the row and leaves the field as it is: with the rows {0, 1, 3}, row 2 of the
    // selection reads row 3 of the full data.
    QVariant Value(int row, int field) const override { return m_alle->Value(m_zeilen.at(row), field); }

private:
    std::shared_ptr<TReportPipeline> m_alle;
    QVector<int> m_zeilen;
};

// The query must deliver `Kunde`, `Name_KU` and `Name_EKU`, from which the field is worked out for
// the row passed in. `breite` is captured by value because the function is called long after this
// one has returned.
void KundennameFeld(TDataSet* d, int breite) {
    d->AddCalculatedField(QStringLiteral("Kundenname"), [breite](const TDataSet& z) {
        return QVariant(Kundenname(z.AsInteger(QStringLiteral("Kunde")), z.AsString(QStringLiteral("Name_KU")),
                                   z.AsString(QStringLiteral("Name_EKU")), breite));
    });
}

}  // namespace

// Builds the select list and the joins without a where clause, so that `DruckSql` can add its
// filters. `t` is the table the positions come from and is pasted into the text as it stands; it
// must be a table name from the code, never input.
QString Tdm_rechnungen::DruckSelect(const QString& t) {
    // Collects 20 columns, four footer lines in five language variants, from `Fusstext1` to
    // `Fusstext4_n`. Each ends in a comma and a blank, so the text fits in front of
    // `Firmenstamm.Bankleitzahl` below.
    QString fussTexte;
    for (const char* sprache : {"", "_e", "_f", "_s", "_n"})
        for (int i = 1; i <= 4; ++i)
            fussTexte += QStringLiteral("Firmenstamm.Fusstext%1%2, ").arg(i).arg(QLatin1String(sprache));
    // Outer joins: a position whose article, recipient or country was deleted still prints and counts in
    // the totals, as it counted when the invoice was stored; every customer column comes from the
    // invoice recipient. A stored invoice keeps its recipient's VAT liability and country as they were
    // when it was made; the preview rows keep none and take the recipient's.
    const bool gespeichert = t == QLatin1String("Artikelpositionen");
    // A stored position whose `Empfaenger_MWST` is NULL falls back to the recipient's present
    // value. The preview text must not name the column at all, since a COALESCE over a column the
    // table lacks would fail.
    const QString mwst = gespeichert ? QStringLiteral("COALESCE(") + t + QStringLiteral(".Empfaenger_MWST, REEMPF.MWST)")
                                     : QStringLiteral("REEMPF.MWST");
    // Used twice below, as the printed country and as the key of the join to `Laender`. Both must
    // be the same expression, or currency, conversion factor and rounding would belong to another
    // country than the one in the address.
    const QString land = gespeichert ? QStringLiteral("COALESCE(") + t + QStringLiteral(".Empfaenger_Land, REEMPF.Land)")
                                     : QStringLiteral("REEMPF.Land");
    // `PreisU` is the price times the country's factor: a price of 10 with a factor of 1.5 gives
    // 15. Without a matching country the factor counts as 1 and the price stays 10 instead of
    // becoming NULL.
    return QStringLiteral("select ") + Positionsspalten(t, {QStringLiteral("Einheit")}) + QStringLiteral(", (") + t +
           QStringLiteral(".Preis*COALESCE(Laender.Umrechnung, 1)) AS PreisU, "
                          "Artikelstamm.Name_AR, Artikelstamm.Name_AR_e, Artikelstamm.Name_AR_f, Artikelstamm.Name_AR_s, "
                          "Artikelstamm.Name_AR_n, Artikelstamm.Einheit, Artikelstamm.Beschreibung_AR, Artikelstamm.Beschreibung_AR_e, "
                          "Artikelstamm.Beschreibung_AR_f, Artikelstamm.Beschreibung_AR_s, Artikelstamm.Beschreibung_AR_n, "
                          "Artikelstamm.MWST, Artikelstamm.Skontofaehig, Artikelstamm.Bildpfad, Artikelstamm.BildAufRechnung, "
                          "Artikelstamm.Sonstiges1, Artikelstamm.Sonstiges2, Artikelstamm.Sonstiges3, Artikelstamm.Sonstiges4, "
                          "Artikelstamm.Sonstiges5, REEMPF.TelefonPrivat, REEMPF.EMail1, REEMPF.UIDNummer, REEMPF.Steuernummer, "
                          "REEMPF.Skontotage, REEMPF.Nettotage, REEMPF.Skontoprozent, ") +
           mwst + QStringLiteral(" as MWST_Faehig, REEMPF.Name_KU, "
                          "REEMPF.Zusatzname_KU, REEMPF.Strasse_Hnr as Kunden_Strasse, REEMPF.PLZ as Kunden_PLZ, "
                          "REEMPF.Ort as Kunden_Ort, ") +
           land + QStringLiteral(" as Kunden_Land, REEMPF.InnerGemLieferung, "
                          "REEMPF.Sonstiges1 as KuSonstiges1, REEMPF.Sonstiges2 as KuSonstiges2, REEMPF.Sonstiges3 as KuSonstiges3, "
                          "REEMPF.Sonstiges4 as KuSonstiges4, REEMPF.Sonstiges5 as KuSonstiges5, REEMPF.Anrede, REEMPF.Titel, "
                          "REEMPF.Bruttobetraganzeigen, REEMPF.Mahnung, Firmenstamm.Anschrift_FI, Firmenstamm.Name_FI, ") +
           fussTexte +
           QStringLiteral("Firmenstamm.Bankleitzahl, Firmenstamm.Bankkontonummer, Firmenstamm.Strasse_FI, Firmenstamm.PLZ_FI, "
                          "Firmenstamm.Ort_FI, Firmenstamm.FirmaUID, Firmenstamm.Land as FirmaLand, Firmenstamm.Telefon as FirmaTelefon, "
                          "Firmenstamm.EMAIL1 as FirmaEmail, Firmenstamm.IBAN, Firmenstamm.BIC, Laender.Name_LA, Laender.Umrechnung, "
                          "Laender.Waehrung, Laender.RappenRundung, Laender.Land as Laender_Land from ") +
           t + QStringLiteral(" left join Artikelstamm on Artikelstamm.Artikel = ") + t +
           QStringLiteral(".Artikel left join Kundenstamm REEMPF on REEMPF.Firma = ") + t +
           QStringLiteral(".Firma and REEMPF.Kunde = ") + t +
           QStringLiteral(".Rechnungsempfaenger left join Laender on Laender.Land = ") + land +
           QStringLiteral(" left join Firmenstamm on Firmenstamm.Firma = ") +
           t + QStringLiteral(".Firma");
}

// `bereich` also decides the parameter names: `prechnung_nr` for one invoice, `pvonrechnung` and
// `pbisrechnung` for a range with both ends included. `mitSession` adds `psession`, which must
// then be bound as well. `bedingung` is appended unchanged and has to begin with " and ". The sort
// order keeps the positions of an invoice together, which `ZahlscheineDrucken` relies on when it
// counts; the id at the end settles the order of positions that are otherwise equal.
QString Tdm_rechnungen::DruckSql(const QString& t, bool mitSession, bool bereich, const QString& bedingung) {
    return DruckSelect(t) + QStringLiteral(" where ") + t + QStringLiteral(".Firma = :pfirma and ") + t +
           QStringLiteral(".Periode_re = :pperiode_re and ") + t +
           (bereich ? QStringLiteral(".Rechnung_nr between :pvonrechnung and :pbisrechnung")
                    : QStringLiteral(".Rechnung_nr = :prechnung_nr")) +
           (mitSession ? QStringLiteral(" and ") + t + QStringLiteral(".Benutzersession = :psession") : QString()) + bedingung +
           QStringLiteral(" order by ") + t + QStringLiteral(".Firma, ") + t + QStringLiteral(".Periode_re, ") + t +
           QStringLiteral(".Rechnung_nr, ") + t + QStringLiteral(".Periode_ls, ") + t + QStringLiteral(".Lieferschein_nr, ") + t +
           QStringLiteral(".Periode_au, ") + t + QStringLiteral(".Auftrag_nr, ") + t + QStringLiteral(".Position_X, ") + t +
           QStringLiteral(".ID_Artikelpositionen");
}

Tdm_rechnungen::Tdm_rechnungen()
    : rp_rechnung(report.rp_rechnung), rp_zahlschein(zahlschein.rp_zahlschein), rp_mahnung(mahnung.rp_mahnung) {
    setObjectName(QStringLiteral("dm_rechnungen"));
    using A = TBelegAbfrage;
    const auto abfrage = [this](const char* name, const QString& sql) { return new A(QLatin1String(name), A::Haupt, sql, this); };
    const QString positionen = QStringLiteral("Artikelpositionen");
    // Key for the queries that write to `Artikelpositionen`. A position is found again by its id,
    // because invoice number, status and the like may be what is being changed.
    const QStringList id{QStringLiteral("ID_Artikelpositionen")};

    // ---- numbering, statistics, collective runs -----------------------------------------------------------
    qry_letzte_RE_Nummer_holen = abfrage("qry_letzte_RE_Nummer_holen",
                                         QStringLiteral("select Letzte_RE_Nummer from RechnungsNummern where Firma = :pfirma and "
                                                        "Periode = :pperiode"));
    qry_re_nummer_speichern = abfrage("qry_re_nummer_speichern",
                                      QStringLiteral("select * from RechnungsNummern where Firma = :pfirma and Periode = :pPeriode"));
    // The key columns are the ones the where clause filters on, so a changed number goes back to
    // the row of that firm and period.
    qry_re_nummer_speichern->SetUpdateTable(QStringLiteral("RechnungsNummern"), {QStringLiteral("Firma"), QStringLiteral("Periode")});
    qry_letzte_RE_Nummer_Intern_holen = abfrage("qry_letzte_RE_Nummer_Intern_holen",
                                                QStringLiteral("select Letzte_RE_Nummer_Int from RechnungsNummernIntern where "
                                                               "Firma = :pfirma and Periode = :pperiode"));
    qry_re_nummer_intern_speichern = abfrage("qry_re_nummer_intern_speichern",
                                             QStringLiteral("select * from RechnungsNummernIntern where Firma = :pfirma and "
                                                            "Periode = :pPeriode"));
    qry_re_nummer_intern_speichern->SetUpdateTable(QStringLiteral("RechnungsNummernIntern"),
                                                   {QStringLiteral("Firma"), QStringLiteral("Periode")});
    qry_re_perioden = abfrage("qry_re_perioden",
                              QStringLiteral("select * from RechnungsNummern where Firma = :pfirma and Periode between :pvonperiode "
                                             "and :pbisperiode order by Firma, Periode desc"));
    // The part of the key that both statistics share: firm, year and month. The article or the
    // customer completes it below, which gives one row per month for each of them.
    const QStringList statistikSchluessel{QStringLiteral("Firma"), QStringLiteral("Jahr"), QStringLiteral("Monat")};
    qry_artikelstatistik_aktualisieren = abfrage("qry_artikelstatistik_aktualisieren",
                                                 QStringLiteral("select * from Artikelstatistik where Firma = :pFirma and Artikel = "
                                                                ":pArtikel and Jahr = :pJahr and Monat = :pMonat"));
    qry_artikelstatistik_aktualisieren->SetUpdateTable(QStringLiteral("Artikelstatistik"),
                                                       statistikSchluessel + QStringList{QStringLiteral("Artikel")});
    qry_kundenstatistik_aktualisieren = abfrage("qry_kundenstatistik_aktualisieren",
                                                QStringLiteral("select * from Kundenstatistik where Firma = :pFirma and Kunde = "
                                                               ":pKunde and Jahr = :pJahr and Monat = :pMonat"));
    qry_kundenstatistik_aktualisieren->SetUpdateTable(QStringLiteral("Kundenstatistik"),
                                                      statistikSchluessel + QStringList{QStringLiteral("Kunde")});
    // There is no filter on the firm, so the highest number is that of all firms together. On an
    // empty table MAX still returns one row, with NULL in it.
    qry_letzte_sammelfakturanummer = abfrage("qry_letzte_sammelfakturanummer",
                                             QStringLiteral("select MAX(Sammelfaktura) as Letzte_Sammelfaktura from Sammelfakturen"));
    // The condition is never true: the query opens empty but with all columns of the table, ready
    // to take a new row without loading the old ones. `qry_re_positionen` and
    // `qry_storno_erzeugen` use the same means.
    qry_neue_sammelfaktura = abfrage("qry_neue_sammelfaktura", QStringLiteral("select * from Sammelfakturen where 1 = 2"));
    qry_neue_sammelfaktura->SetUpdateTable(QStringLiteral("Sammelfakturen"), {QStringLiteral("Sammelfaktura")});
    qry_sammelfakturen = abfrage("qry_sammelfakturen",
                                 QStringLiteral("select * from Sammelfakturen where Firma = :pfirma and Periode = :pperiode "
                                                "order by Sammelfaktura desc"));
    // Runs whenever the current row changes and offers that run's range of numbers for a repeat.
    qry_sammelfakturen->AfterScroll = [this](TDataSet& d) { ds_sammelfakturenDataChange(d); };
    // A second name for the same object, not a copy: closing or moving one moves the other. The
    // other `ds_` members set in this constructor work the same way.
    ds_sammelfakturen = qry_sammelfakturen;

    // ---- entry ----------------------------------------------------------------------------------------------
    tbl_rechnungerfassen = new TErfassungsTabelle(baRechnung, QStringLiteral("tbl_rechnungerfassen"), this);
    ds_positionen = tbl_rechnungerfassen;
    // The entry table reports its events to methods of this module, which hand them straight back
    // to the table. The handlers capture `this`, so they must not be called after the module is
    // gone.
    tbl_rechnungerfassen->OnNewRecord = [this](TDataSet& d) { tbl_rechnungerfassenNewRecord(d); };
    tbl_rechnungerfassen->BeforePost = [this](TDataSet& d) { tbl_rechnungerfassenBeforePost(d); };
    tbl_rechnungerfassen->AfterPost = [this](TDataSet& d) { tbl_rechnungerfassenAfterPost(d); };
    tbl_rechnungerfassen->AfterDelete = [this](TDataSet& d) { tbl_rechnungerfassenAfterDelete(d); };
    tbl_rechnungerfassen->AfterScroll = [this](TDataSet& d) { tbl_rechnungerfassenAfterScroll(d); };
    qry_re_positionen = abfrage("qry_re_positionen", QStringLiteral("select * from Artikelpositionen where 1=2"));
    qry_re_positionen->SetUpdateTable(positionen, id);
    // Gives an appended position its defaults, so code that copies positions need only set the
    // fields that differ.
    qry_re_positionen->OnNewRecord = [this](TDataSet& d) { qry_re_positionenNewRecord(d); };

    // ---- invoicing run --------------------------------------------------------------------------------------
    qry_rechnungs_positionen = abfrage(
        "qry_rechnungs_positionen",
        QStringLiteral("select * from Artikelpositionen where Firma = :pfirma and Status between :pvonstatus and :pbisstatus and "
                       "Periode_ls between :pvonperiode_ls and :pbisperiode_ls and Lieferschein_nr between :pvonlieferschein and "
                       ":pbislieferschein and Periode_au between :pvonperiode_au and :pbisperiode_au and Auftrag_nr between "
                       ":pvonauftrag and :pbisauftrag and Lieferdatum between :pvondatum and :pbisdatum and Kunde between "
                       ":pvonkunde and :pbiskunde order by Kunde, Rechnungsempfaenger, Name_EKU, Strasse_Hnr_EKU, ID_Artikelpositionen"));
    // The query above leaves out positions with NULL in one of its range columns, because
    // `between` is not true for NULL. Its order puts the positions of one customer, recipient and
    // delivery address next to each other, with the id keeping the order in which they are
    // numbered.
    qry_rechnungs_positionen->SetUpdateTable(positionen, id);
    // The number stands on each position, so `distinct` is needed: an invoice with three positions
    // appears once.
    qry_alle_rechnungen = abfrage(
        "qry_alle_rechnungen",
        QStringLiteral("select distinct Firma, Periode_re, Rechnung_nr from Artikelpositionen where Firma = :pfirma and "
                       "Periode_re = :pperiode_re and Rechnung_nr between :pvonrechnung and :pbisrechnung and Status between "
                       ":pvonstatus and :pbisstatus order by Firma, Periode_re, Rechnung_nr"));

    // ---- printing -------------------------------------------------------------------------------------------
    qry_rechnung = new TRechnungDruckAbfrage(QStringLiteral("qry_rechnung"), DruckSql(positionen, false), this);
    // Supplies the calculated amounts of the current row while the query is read.
    qry_rechnung->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_rechnungCalcFields(d); };
    ds_rechnung = qry_rechnung;
    // Invoice and reminder read the same query and so show the same figures. It holds the
    // parameters of one invoice at a time, hence the two cannot be printed interleaved.
    report.Abfrage = qry_rechnung;
    report.Rechnungen = qry_rechnung;
    mahnung.Abfrage = qry_rechnung;
    mahnung.Rechnungen = qry_rechnung;

    // ---- overview, cancellation, payment --------------------------------------------------------------------
    qry_rechnungen_uebersicht = MitDialekten(abfrage("qry_rechnungen_uebersicht", UebersichtSql(TSqlDialect::SQLite, false)), false);
    KundennameFeld(qry_rechnungen_uebersicht, 60);
    ds_rechnungen_uebersicht = qry_rechnungen_uebersicht;
    // Two joins to the customer table: `KS` is the customer who bought and gives `Name_KU`,
    // `REEMPF` is the recipient of the invoice. The parameters are called `pperiode` and
    // `prechnung` here, unlike `pperiode_re` and `prechnung_nr` in the print query.
    qry_rechnungen_uebersicht_details = abfrage(
        "qry_rechnungen_uebersicht_details",
        QStringLiteral("select ") + Positionsspalten(positionen, {QStringLiteral("Einheit")}) +
            QStringLiteral(", Artikelstamm.Name_AR, Artikelstamm.Einheit, KS.Name_KU, KS.Strasse_Hnr, KS.PLZ, KS.Ort, "
                           "REEMPF.Zahlschein, REEMPF.Name_KU as Name_Rechnungsempfaenger from Artikelpositionen "
                           "left join Artikelstamm on Artikelstamm.Artikel = Artikelpositionen.Artikel "
                           "left join Kundenstamm KS on KS.Firma = Artikelpositionen.Firma and KS.Kunde = Artikelpositionen.Kunde "
                           "left join Kundenstamm REEMPF on REEMPF.Firma = Artikelpositionen.Firma and "
                           "REEMPF.Kunde = Artikelpositionen.Rechnungsempfaenger "
                           "where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Periode_re = :pperiode and "
                           "Artikelpositionen.Rechnung_nr = :prechnung order by Artikelpositionen.Periode_ls, "
                           "Artikelpositionen.Lieferschein_nr, Artikelpositionen.Periode_au, Artikelpositionen.Auftrag_nr, "
                           "Artikelpositionen.Position_X"));
    KundennameFeld(qry_rechnungen_uebersicht_details, 50);
    ds_rechnungen_uebersicht_details = qry_rechnungen_uebersicht_details;
    // One text for two queries, each with its own parameters and position, so reading the invoice
    // data does not disturb an update. There is no order by; do not rely on the order of the rows.
    const QString eineRechnung = QStringLiteral("select * from Artikelpositionen where Firma = :pfirma and Periode_re = :pperiode and "
                                                "Rechnung_nr = :prechnung");
    qry_rechnungsdaten = abfrage("qry_rechnungsdaten", eineRechnung);
    qry_rechnungsdaten->SetUpdateTable(positionen, id);
    qry_storno_erzeugen = abfrage("qry_storno_erzeugen", QStringLiteral("select * from Artikelpositionen where 1 = 2"));
    qry_storno_erzeugen->SetUpdateTable(positionen, id);
    qry_rechnung_update = abfrage("qry_rechnung_update", eineRechnung);
    qry_rechnung_update->SetUpdateTable(positionen, id);

    // ---- payment slips --------------------------------------------------------------------------------------
    sql_einzelrechnung_Zahlschein = DruckSql(positionen, false, true);
    // For a collective run the recipient must be marked for payment slips. As the condition stands
    // in the where clause, it also drops positions whose recipient no longer exists, although the
    // join is an outer one: NULL = 1 is not true.
    sql_sammelrechnung_Zahlschein = DruckSql(positionen, false, true, QStringLiteral(" and REEMPF.Zahlschein = 1"));
    // The single-invoice text is just the starting value; `ZahlscheineDrucken` sets the text anew
    // on each call.
    qry_zahlscheine = new TRechnungDruckAbfrage(QStringLiteral("qry_zahlscheine"), sql_einzelrechnung_Zahlschein, this);
    qry_zahlscheine->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_zahlscheineCalcFields(d); };
    zahlschein.Abfrage = qry_zahlscheine;
    zahlschein.Rechnungen = qry_zahlscheine;

    // ---- exports --------------------------------------------------------------------------------------------
    // The stored amounts are in the unit the invoice stores them in (divided by the country's factor); the
    // exports read them as they stand.
    QString betraege;
    // Adds the net and the VAT column of each class, eight in all. The comma at the end is needed,
    // because `Rechnungsbetrag` follows directly.
    for (const char* k : kKlassen)
        betraege += QStringLiteral("Artikelpositionen.MWST%1Netto, Artikelpositionen.MWST%1Betrag_O, ").arg(QLatin1String(k));
    // Sorted by the article's VAT key first, so positions with the same key come one after the
    // other, and within a key by position.
    qry_rechnungen_uebersicht_detailsPA = abfrage(
        "qry_rechnungen_uebersicht_detailsPA",
        QStringLiteral("select Artikelpositionen.Firma, Artikelpositionen.Valutadatum, Artikelpositionen.Rechnung_nr, "
                       "Artikelpositionen.Rechnungsdatum, Artikelpositionen.ZahlungBis, Artikelpositionen.Menge, "
                       "Artikelpositionen.Rabatt, Artikelpositionen.Preis, ") +
            betraege +
            QStringLiteral("Artikelpositionen.Rechnungsbetrag, Artikelpositionen.Artikel, Artikelstamm.Name_AR, Artikelstamm.Einheit, "
                           "Artikelstamm.MWST, Firmenstamm.Name_FI, Firmenstamm.FirmaUID, Firmenstamm.Strasse_FI, Firmenstamm.PLZ_FI, "
                           "Firmenstamm.Ort_FI, Firmenstamm.Bankinstitut, Firmenstamm.IBAN, Firmenstamm.EMAIL1 as EmailFirma, "
                           "Firmenstamm.Telefon as TelefonFirma, REEMPF.Name_KU, REEMPF.UIDNummer as UIDNummerKunde, "
                           "REEMPF.Strasse_Hnr, REEMPF.Ort, REEMPF.PLZ, REEMPF.Sonstiges1, REEMPF.Sonstiges2, REEMPF.Sonstiges3, "
                           "REEMPF.Steuernummer, Laender.Kennung from Artikelpositionen "
                           "left join Artikelstamm on Artikelstamm.Artikel = Artikelpositionen.Artikel "
                           "left join Firmenstamm on Firmenstamm.Firma = Artikelpositionen.Firma "
                           "left join Kundenstamm REEMPF on REEMPF.Firma = Artikelpositionen.Firma and "
                           "REEMPF.Kunde = Artikelpositionen.Rechnungsempfaenger left join Laender on Laender.Land = REEMPF.Land "
                           "where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Periode_re = :pperiode and "
                           "Artikelpositionen.Rechnung_nr = :prechnung order by Artikelstamm.MWST, Artikelpositionen.Position_X"));
    // The same lines as the overview, extended by the net amounts and the recipient's tax and
    // currency data, and in ascending order.
    qry_rechnungen_rzl = MitDialekten(abfrage("qry_rechnungen_rzl", UebersichtSql(TSqlDialect::SQLite, true)), true);
    KundennameFeld(qry_rechnungen_rzl, 60);
}

Tdm_rechnungen::~Tdm_rechnungen() = default;

bool Tdm_rechnungen::Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe) {
    qry_rechnung->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode_re"), periode)
        .Param(QStringLiteral("prechnung_nr"), nummer);
    // Captions that depend on the invoice's figures are decided before the first page; the second pass
    // keeps a user's template that counts pages right.
    TBelegAusgabe a = ausgabe;
    // Set on a copy, whatever the caller asked for; the caller's own settings stay as they were.
    a.ZweiDurchlaeufe = true;
    return DruckeBeleg(report, *qry_rechnung, Trp_rechnung::kPipeline, Trp_rechnung::kTemplateFile, a);
}

bool Tdm_rechnungen::MahnungDrucken(int firma, int periode, int nummer, const Trp_mahnung::TMahnungDaten& daten,
                                   const TBelegAusgabe& ausgabe) {
    qry_rechnung->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode_re"), periode)
        .Param(QStringLiteral("prechnung_nr"), nummer);
    // Has to be set before the output starts, as the report gets no other word of the reminder's
    // details. They stay in `mahnung` until the next call replaces them. Unlike `Drucken`, this
    // passes the output settings on unchanged.
    mahnung.Mahnung = daten;
    return DruckeBeleg(mahnung, *qry_rechnung, Trp_mahnung::kPipeline, Trp_mahnung::kTemplateFile, ausgabe);
}

// Prints the slips of the invoices `von` to `bis` of one period and returns how many invoices got
// one. The rows are first gone through to pick those with an amount to pay, then the report runs
// over this selection. The result is 0 both when no position is found and when nothing is to be
// paid; in the second case the user still gets the message.
int Tdm_rechnungen::ZahlscheineDrucken(int firma, int periode, int von, int bis, bool sammelrechnung, const TBelegAusgabe& a) {
    // Chosen on every call, since the previous run may have left the other text. Both texts take
    // the same four parameters.
    qry_zahlscheine->SetSQL(sammelrechnung ? sql_sammelrechnung_Zahlschein : sql_einzelrechnung_Zahlschein);
    qry_zahlscheine->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode_re"), periode)
        .Param(QStringLiteral("pvonrechnung"), von)
        .Param(QStringLiteral("pbisrechnung"), bis);
    // Closes the query on every way out, including the early return and an exception. It stands
    // before the opening so that a failure there is covered too, and it closes after the output
    // has finished.
    struct TSchliessen {
        TRechnungDruckAbfrage& q;
        ~TSchliessen() { q.Close(); }
    } schliessen{*qry_zahlscheine};
    qry_zahlscheine->Oeffnen();
    if (qry_zahlscheine->IsEmpty())
        return 0;
    qry_zahlscheine->PruefeRechnungen();

    // Nobody pays in a credit note, a cancellation or a zero invoice: such an invoice gets no slip, and the
    // slips of the run after it still print.
    QVector<int> zeilen;
    QStringList ohneZahlschein;
    int zahlscheine = 0;
    const TRechnungDruckAbfrage::TRechnung* vorige = nullptr;
    // Example: invoice 7 has two rows and a total of 120, invoice 8 one row and -30, invoice 9 one
    // row and 50. Then `zeilen` becomes {0, 1, 3}, `ohneZahlschein` holds "8" and `zahlscheine` is
    // 2.
    for (int zeile = 0; zeile < qry_zahlscheine->RecordCount(); ++zeile) {
        qry_zahlscheine->MoveTo(zeile);
        const TRechnungDruckAbfrage::TRechnung* r = qry_zahlscheine->RechnungDerZeile();
        // A row without an invoice is neither printed nor counted nor named in the message, and it
        // leaves `vorige` untouched.
        if (!r)
            continue;
        // Strictly greater than 0, so a total of exactly 0 gets no slip. The invoice's total
        // decides, not the single row: a negative position within a payable invoice is still
        // handed to the report.
        const bool zuZahlen = r->Betraege.Gesamt() > 0;
        // True on the first row of an invoice. Comparing with the previous row is enough because
        // the query sorts by invoice number; with mixed rows an invoice would be counted several
        // times.
        if (r != vorige) {
            if (zuZahlen)
                ++zahlscheine;
            else
                ohneZahlschein << QString::number(r->Daten.Nummer);
            vorige = r;
        }
        if (zuZahlen)
            zeilen << zeile;
    }
    // The loop has left the query on its last row; the report starts from the first.
    qry_zahlscheine->First();

    if (!zeilen.isEmpty()) {
        // The template is loaded first, with the whole query. The selection is then set under the
        // same pipeline name, so the report prints from the chosen rows.
        BelegReportLaden(zahlschein, *qry_zahlscheine, Trp_zahlschein::kPipeline, Trp_zahlschein::kTemplateFile);
        TReport& r = rp_zahlschein;
        r.SetDataPipeline(Trp_zahlschein::kPipeline,
                          std::make_shared<TZeilenauswahl>(PipelineFromDataSet(*qry_zahlscheine), zeilen));
        TBelegAusgabe ausgabe = a;
        // The document is named after the range asked for, even if some of its invoices get no
        // slip: 5 to 5 gives "Zahlschein_RechnungNr_5", 5 to 8 gives "Zahlschein_RechnungNr_5_8".
        ausgabe.Dokumentname = QStringLiteral("Zahlschein_RechnungNr_") + QString::number(von) +
                               (von == bis ? QString() : QLatin1Char('_') + QString::number(bis));
        ReportAusgeben(r, ausgabe);  // the template's pass setting stays
    }
    if (!ohneZahlschein.isEmpty()) {
        // The text is put together here and copied into the callback, because `ohneZahlschein` no
        // longer exists if the callback runs after this method has returned.
        const QString meldung = ohneZahlschein.size() == 1
                                    ? QStringLiteral("Für Rechnung Nr. %1 wird kein Zahlschein gedruckt:\r"
                                                     "eine Gutschrift oder eine Rechnung ohne offenen Betrag wird nicht einbezahlt.")
                                          .arg(ohneZahlschein.first())
                                    : QStringLiteral("Für die Rechnungen Nr. %1 werden keine Zahlscheine gedruckt:\r"
                                                     "Gutschriften und Rechnungen ohne offenen Betrag werden nicht einbezahlt.")
                                          .arg(ohneZahlschein.join(QStringLiteral(", ")));
        // The slips of an invoice being saved print inside its transaction; the user hears after the commit.
        NachDemCommit(qry_zahlscheine->Database(), [meldung] { ShowMessage(meldung); });
    }
    return zahlscheine;
}

// The argument is not used: the amounts come from the current row of `qry_rechnung` itself. That
// fits because the handler is attached to this query alone; the one below does the same for
// `qry_zahlscheine`.
TDruckBetrag Tdm_rechnungen::qry_rechnungCalcFields(const TBelegDruckAbfrage&) { return qry_rechnung->Rechnungszeile().Betrag; }
TDruckBetrag Tdm_rechnungen::qry_zahlscheineCalcFields(const TBelegDruckAbfrage&) { return qry_zahlscheine->Rechnungszeile().Betrag; }
void Tdm_rechnungen::tbl_rechnungerfassenNewRecord(TDataSet&) { tbl_rechnungerfassen->NeueZeile(); }
void Tdm_rechnungen::tbl_rechnungerfassenBeforePost(TDataSet&) { tbl_rechnungerfassen->PruefeZeile(); }
// Totals are shown again after a post and after a delete, since both change the sum of the
// positions.
void Tdm_rechnungen::tbl_rechnungerfassenAfterPost(TDataSet&) { tbl_rechnungerfassen->ZeigeSummen(); }
void Tdm_rechnungen::tbl_rechnungerfassenAfterDelete(TDataSet&) { tbl_rechnungerfassen->ZeigeSummen(); }
void Tdm_rechnungen::tbl_rechnungerfassenAfterScroll(TDataSet&) { tbl_rechnungerfassen->ZeigePreisliste(); }

void Tdm_rechnungen::qry_re_positionenNewRecord(TDataSet& d) {
    // The general defaults come first, then the 30 quantity fields `Menge1` to `Menge30` are set
    // to 0, so that a value from the defaults cannot remain in them. They hold 0 and not NULL,
    // which would turn a sum over them into NULL.
    SetzeStandardwerteBelegzeile(d);
    for (int i = 1; i <= 30; ++i)
        d.SetValue(QStringLiteral("Menge%1").arg(i), 0.0);
}

void Tdm_rechnungen::ds_sammelfakturenDataChange(TDataSet& d) {
    // The callback is empty when no display has registered for it; then, or without a current row,
    // there is nothing to show. The numbers are handed over as text, in the order from, to and
    // period.
    const auto& anzeige = ErfassungsAnzeige().FakturaWiederholen;
    if (!anzeige || d.RecNo() < 0)
        return;
    try {
        anzeige(d.AsString(QStringLiteral("vonRechnung")), d.AsString(QStringLiteral("bisRechnung")), d.AsString(QStringLiteral("Periode")));
    } catch (...) {
        // The repeat fields are a convenience; the user can type the numbers.
    }
}
