#include "documents/output/dm_lieferscheine.h"

#include "core/rules/numbering.h"
#include "core/startup.h"
#include "documents/output/belegzeile.h"

RV_INSTANZ(Tdm_lieferscheine, dm_lieferscheine);

namespace {

// The search key of the overview, the one-time name followed by the customer's name; string joining is
// the one function that differs between the databases.
QString UebersichtSql(const QString& kanu) {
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
               "group by Artikelpositionen.Firma, Artikelpositionen.Periode_ls, Artikelpositionen.Lieferschein_nr "
               "order by Artikelpositionen.Firma, Artikelpositionen.Periode_ls desc, Artikelpositionen.Lieferschein_nr desc");
}

const QString kKanuEkuTeil = QStringLiteral("RTRIM(LTRIM(COALESCE(max(Artikelpositionen.Name_EKU), '')))");
const QString kKanuKundeTeil = QStringLiteral("RTRIM(LTRIM(COALESCE(max(Kundenstamm.Name_KU), '')))");

}  // namespace

QString Tdm_lieferscheine::DruckSql(const QString& t, bool mitSession) {
    // Outer joins: a position whose article, customer or country was deleted still prints (with empty
    // master texts), so a note never loses a row; one-time customers join the customer row 0 of the firm.
    return QStringLiteral("select ") + Positionsspalten(t, {QStringLiteral("Einheit")}) + QStringLiteral(", (") + t +
           QStringLiteral(".Preis*COALESCE(Laender.Umrechnung, 1)) AS PreisU, "
                          "Artikelstamm.Name_AR, Artikelstamm.Name_AR_e, Artikelstamm.Name_AR_f, Artikelstamm.Name_AR_s, "
                          "Artikelstamm.Name_AR_n, Artikelstamm.Einheit, Artikelstamm.Beschreibung_AR, Artikelstamm.Beschreibung_AR_e, "
                          "Artikelstamm.Beschreibung_AR_f, Artikelstamm.Beschreibung_AR_s, Artikelstamm.Beschreibung_AR_n, "
                          "Artikelstamm.Bildpfad, Artikelstamm.BildAufLieferschein, Artikelstamm.Sonstiges1, Artikelstamm.Sonstiges2, "
                          "Artikelstamm.Sonstiges3, Artikelstamm.Sonstiges4, Artikelstamm.Sonstiges5, Artikelstamm.MWST, "
                          "Kundenstamm.Name_KU, Kundenstamm.Zusatzname_KU, Kundenstamm.Strasse_Hnr as Kunden_Strasse, "
                          "Kundenstamm.PLZ as Kunden_PLZ, Kundenstamm.Ort as Kunden_Ort, Kundenstamm.Land as Kunden_Land, "
                          "Kundenstamm.TelefonPrivat, Kundenstamm.EMail1, Kundenstamm.UIDNummer, "
                          "Kundenstamm.Lieferadresse as Kunden_Lieferadresse, Kundenstamm.Sonstiges1 as KuSonstiges1, "
                          "Kundenstamm.Sonstiges2 as KuSonstiges2, Kundenstamm.Sonstiges3 as KuSonstiges3, "
                          "Kundenstamm.Sonstiges4 as KuSonstiges4, Kundenstamm.Sonstiges5 as KuSonstiges5, Kundenstamm.Anrede, "
                          "Kundenstamm.Titel, Kundenstamm.MWST as MWST_Faehig, Firmenstamm.Anschrift_FI, "
                          "Firmenstamm.Fusstext1, Firmenstamm.Fusstext2, Firmenstamm.Fusstext3, Firmenstamm.Fusstext4, "
                          "Firmenstamm.Fusstext1_e, Firmenstamm.Fusstext2_e, Firmenstamm.Fusstext3_e, Firmenstamm.Fusstext4_e, "
                          "Firmenstamm.Fusstext1_f, Firmenstamm.Fusstext2_f, Firmenstamm.Fusstext3_f, Firmenstamm.Fusstext4_f, "
                          "Firmenstamm.Fusstext1_s, Firmenstamm.Fusstext2_s, Firmenstamm.Fusstext3_s, Firmenstamm.Fusstext4_s, "
                          "Firmenstamm.Fusstext1_n, Firmenstamm.Fusstext2_n, Firmenstamm.Fusstext3_n, Firmenstamm.Fusstext4_n, "
                          "Firmenstamm.Name_FI, Firmenstamm.Strasse_FI, Firmenstamm.PLZ_FI, Firmenstamm.Ort_FI, "
                          "Laender.Name_LA, Laender.Waehrung from ") +
           t + QStringLiteral(" left join Artikelstamm on Artikelstamm.Artikel = ") + t +
           QStringLiteral(".Artikel left join Kundenstamm on Kundenstamm.Firma = ") + t +
           QStringLiteral(".Firma and Kundenstamm.Kunde = ") + t +
           QStringLiteral(".Kunde left join Laender on Laender.Land = Kundenstamm.Land "
                          "left join Firmenstamm on Firmenstamm.Firma = ") +
           t + QStringLiteral(".Firma where ") + t + QStringLiteral(".Firma = :pfirma and ") + t +
           QStringLiteral(".Periode_ls = :pPeriode and ") + t + QStringLiteral(".Lieferschein_nr = :pnummer") +
           (mitSession ? QStringLiteral(" and ") + t + QStringLiteral(".Benutzersession = :psession") : QString()) +
           QStringLiteral(" order by ") + t + QStringLiteral(".Firma, ") + t + QStringLiteral(".Periode_ls, ") + t +
           QStringLiteral(".Lieferschein_nr, ") + t + QStringLiteral(".Position_X");
}

Tdm_lieferscheine::Tdm_lieferscheine() : rp_lieferschein(report.rp_lieferschein) {
    setObjectName(QStringLiteral("dm_lieferscheine"));
    using A = TBelegAbfrage;
    const auto abfrage = [this](const char* name, A::TVerbindung v, const QString& sql) {
        return new A(QLatin1String(name), v, sql, this);
    };

    tbl_lieferscheinerfassen = new TErfassungsTabelle(baLieferschein, QStringLiteral("tbl_lieferscheinerfassen"), this);
    tbl_lieferscheinerfassen->SummeUndMargeAnzeigen = true;
    ds_positionen = tbl_lieferscheinerfassen;
    tbl_lieferscheinerfassen->OnNewRecord = [this](TDataSet& d) { tbl_lieferscheinerfassenNewRecord(d); };
    tbl_lieferscheinerfassen->BeforePost = [this](TDataSet& d) { tbl_lieferscheinerfassenBeforePost(d); };
    tbl_lieferscheinerfassen->AfterPost = [this](TDataSet& d) { tbl_lieferscheinerfassenAfterPost(d); };
    tbl_lieferscheinerfassen->AfterDelete = [this](TDataSet& d) { tbl_lieferscheinerfassenAfterDelete(d); };
    tbl_lieferscheinerfassen->AfterScroll = [this](TDataSet& d) { tbl_lieferscheinerfassenAfterScroll(d); };

    qry_lieferschein_positionen = abfrage("qry_lieferschein_positionen", A::Haupt,
                                          QStringLiteral("select * from Artikelpositionen where 1=2"));
    qry_lieferschein_positionen->SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelpositionen")});
    qry_lieferschein_positionen->OnNewRecord = [this](TDataSet& d) { qry_lieferschein_positionenNewRecord(d); };

    qry_ls_perioden = abfrage("qry_ls_perioden", A::Haupt,
                              QStringLiteral("select * from LieferscheinNummern where Firma = :pfirma and Periode between "
                                             ":pvonperiode and :pbisperiode order by Firma, Periode desc"));
    qry_letzte_LS_Nummer_holen = abfrage("qry_letzte_LS_Nummer_holen", A::Haupt,
                                         QStringLiteral("select Letzte_LS_Nummer from LieferscheinNummern where "
                                                        "Firma = :pfirma and Periode = :pperiode"));
    qry_neue_LS_Nummer_ermitteln = abfrage("qry_neue_LS_Nummer_ermitteln", A::Haupt,
                                           QStringLiteral("select distinct Lieferschein_nr from Artikelpositionen where "
                                                          "Firma = :pfirma and Periode_ls = :pPeriode and "
                                                          "Lieferschein_nr > :pnummer order by Lieferschein_nr"));
    qry_ls_nummer_speichern = abfrage("qry_ls_nummer_speichern", A::Haupt,
                                      QStringLiteral("select * from LieferscheinNummern where Firma = :pfirma and Periode = :pPeriode"));
    qry_ls_nummer_speichern->SetUpdateTable(QStringLiteral("LieferscheinNummern"), {QStringLiteral("Firma"), QStringLiteral("Periode")});
    qry_ls_freienummern = abfrage("qry_ls_freienummern", A::Haupt, FreieNummerSql(baLieferschein));

    qry_lieferschein = new TBelegDruckAbfrage(QStringLiteral("qry_lieferschein"), DruckSql(QStringLiteral("Artikelpositionen"), false),
                                              QStringLiteral("Lieferdatum"), this);
    qry_lieferschein->CalcFields = [this](const TBelegDruckAbfrage& d) { return qry_lieferscheinCalcFields(d); };
    report.Abfrage = qry_lieferschein;

    qry_lieferscheine_uebersicht = abfrage("qry_lieferscheine_uebersicht", A::Haupt,
                                           UebersichtSql(kKanuEkuTeil + QStringLiteral(" || ") + kKanuKundeTeil));
    qry_lieferscheine_uebersicht->SetDialektSql(
        TSqlDialect::MySQL, UebersichtSql(QStringLiteral("CONCAT(") + kKanuEkuTeil + QStringLiteral(", ") + kKanuKundeTeil + QLatin1Char(')')));
    qry_lieferscheine_uebersicht->AddCalculatedField(QStringLiteral("Kundenname"), [](const TDataSet& d) {
        return QVariant(Kundenname(d.AsInteger(QStringLiteral("Kunde")), d.AsString(QStringLiteral("Name_KU")),
                                   d.AsString(QStringLiteral("Name_EKU")), 60));
    });
    qry_lieferscheine_uebersicht->AfterScroll = [this](TDataSet& d) { ds_lieferscheine_uebersichtDataChange(d); };

    qry_lieferscheine_uebersicht_details = abfrage(
        "qry_lieferscheine_uebersicht_details", A::Haupt,
        QStringLiteral("select ") + Positionsspalten(QStringLiteral("Artikelpositionen"), {QStringLiteral("Einheit")}) +
            QStringLiteral(", Artikelstamm.Name_AR, Artikelstamm.Einheit, KS.Name_KU, KS.Strasse_Hnr, KS.PLZ, KS.Ort, "
                           "REEMPF.Zahlschein, REEMPF.Name_KU as Name_Rechnungsempfaenger from Artikelpositionen "
                           "left join Artikelstamm on Artikelstamm.Artikel = Artikelpositionen.Artikel "
                           "left join Kundenstamm KS on KS.Firma = Artikelpositionen.Firma and KS.Kunde = Artikelpositionen.Kunde "
                           "left join Kundenstamm REEMPF on REEMPF.Firma = Artikelpositionen.Firma and "
                           "REEMPF.Kunde = Artikelpositionen.Rechnungsempfaenger "
                           "where Artikelpositionen.Firma = :pfirma and Artikelpositionen.Periode_ls = :pperiode and "
                           "Artikelpositionen.Lieferschein_nr = :plieferschein order by Artikelpositionen.Position_X"));
    qry_lieferscheine_uebersicht_details->AddCalculatedField(QStringLiteral("Kundenname"), [](const TDataSet& d) {
        return QVariant(Kundenname(d.AsInteger(QStringLiteral("Kunde")), d.AsString(QStringLiteral("Name_KU")),
                                   d.AsString(QStringLiteral("Name_EKU")), 50));
    });

    const QString eineNote = QStringLiteral(" from Artikelpositionen where Firma = :pfirma and Periode_ls = :pperiode and "
                                            "Lieferschein_nr = :plieferschein");
    qry_lieferschein_loeschen = abfrage("qry_lieferschein_loeschen", A::Haupt, QStringLiteral("delete") + eineNote);
    qry_lieferscheinpositiondurchlauf = abfrage("qry_lieferscheinpositiondurchlauf", A::Haupt, QStringLiteral("select *") + eineNote);
    qry_lieferscheinpositiondurchlauf->SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelpositionen")});

    const QString artikel = QStringLiteral("select * from Artikelstamm where Artikel = :pArtikel");
    const QString lager = QStringLiteral("select * from Lagerstamm where LagerortID = :pLagerort and Artikel = :pArtikel");
    qry_lagerbestand_aktualisieren = abfrage("qry_lagerbestand_aktualisieren", A::Haupt, artikel);
    qry_lagerbestand_gebinde = abfrage("qry_lagerbestand_gebinde", A::Haupt, artikel);
    qry_lagerbestand_lagerstamm_aktualisieren = abfrage("qry_lagerbestand_lagerstamm_aktualisieren", A::Haupt, lager);
    qry_lagerbestand_lagerstammgebinde = abfrage("qry_lagerbestand_lagerstammgebinde", A::Haupt, lager);
    for (TBelegAbfrage* a : {qry_lagerbestand_aktualisieren, qry_lagerbestand_gebinde})
        a->SetUpdateTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
    for (TBelegAbfrage* a : {qry_lagerbestand_lagerstamm_aktualisieren, qry_lagerbestand_lagerstammgebinde})
        a->SetUpdateTable(QStringLiteral("Lagerstamm"), {QStringLiteral("LagerortID"), QStringLiteral("Artikel")});
}

Tdm_lieferscheine::~Tdm_lieferscheine() = default;

bool Tdm_lieferscheine::Drucken(int firma, int periode, int nummer, const TBelegAusgabe& ausgabe) {
    qry_lieferschein->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pPeriode"), periode)
        .Param(QStringLiteral("pnummer"), nummer);
    return DruckeBeleg(report, *qry_lieferschein, Trp_lieferschein::kPipeline, Trp_lieferschein::kTemplateFile, ausgabe);
}

void Tdm_lieferscheine::tbl_lieferscheinerfassenNewRecord(TDataSet&) { tbl_lieferscheinerfassen->NeueZeile(); }
void Tdm_lieferscheine::tbl_lieferscheinerfassenBeforePost(TDataSet&) { tbl_lieferscheinerfassen->PruefeZeile(); }
void Tdm_lieferscheine::tbl_lieferscheinerfassenAfterPost(TDataSet&) { tbl_lieferscheinerfassen->ZeigeSummen(); }
void Tdm_lieferscheine::tbl_lieferscheinerfassenAfterDelete(TDataSet&) { tbl_lieferscheinerfassen->ZeigeSummen(); }
void Tdm_lieferscheine::tbl_lieferscheinerfassenAfterScroll(TDataSet&) { tbl_lieferscheinerfassen->ZeigePreisliste(); }
void Tdm_lieferscheine::qry_lieferschein_positionenNewRecord(TDataSet& d) { SetzeStandardwerteBelegzeile(d); }
TDruckBetrag Tdm_lieferscheine::qry_lieferscheinCalcFields(const TBelegDruckAbfrage& d) { return d.StandardBetrag(); }

void Tdm_lieferscheine::ds_lieferscheine_uebersichtDataChange(TDataSet& d) {
    const auto& anzeige = ErfassungsAnzeige().LieferscheinUebersicht;
    if (!anzeige)
        return;
    if (d.RecNo() < 0) {
        anzeige(TLieferscheinUebersichtAktionen{});
        return;
    }
    anzeige(LieferscheinUebersichtAktionen(d.AsInteger(QStringLiteral("Status")), d.AsInteger(QStringLiteral("Rechnung_nr")),
                                           d.AsInteger(QStringLiteral("Kunde"))));
}
