#include "tills/retail/tagesabrechnungsdruck.h"

#include "core/data/query.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"
#include "core/rules/checks.h"
#include "core/session.h"
#include "masterdata/kundenhistorie.h"
#include "tills/fiscal/dsfinvk.h"

#include <QDir>
#include <QSqlRecord>

namespace {

const QString kProzent = QStringLiteral(",0.00%;-,0.00%");

std::shared_ptr<TMemoryPipeline> Zeilen(const TAbrechnungsListe& l, const QSqlDatabase& db, bool artZahlung) {
    TQuery q(db, l.Tabelle);
    for (auto it = l.Parameter.cbegin(); it != l.Parameter.cend(); ++it)
        q.Param(it.key(), it.value());
    q.Open();
    QStringList felder;
    const QSqlRecord satz = q.Raw().record();
    for (int i = 0; i < satz.count(); ++i)
        felder << satz.fieldName(i);
    if (artZahlung)
        felder << QStringLiteral("ArtZahlung");
    auto p = std::make_shared<TMemoryPipeline>(felder);
    for (; !q.Eof(); q.Next()) {
        QVariantList werte;
        for (int i = 0; i < satz.count(); ++i)
            werte << q.Field(satz.fieldName(i));
        if (artZahlung)
            werte << ArtZahlungText(q.Field(QStringLiteral("Zahlungsart")).toInt());
        p->AddRow(werte);
    }
    return p;
}

double Wert(TReport& r, const QString& name) { return r.Element(name).Value().toDouble(); }
void Setze(TReport& r, const QString& name, double wert) { r.Element(name).SetValue(RoundToCents(wert)); }

// The band code of the day report and of the earlier closing; `s` the name suffix of the layout's elements.
struct TTagesbericht {
    TAbrechnungsdruck D;
    QSqlDatabase Db;
    bool W = false;      // the earlier closing's layout (also the listed closings in receipt format)
    TKassenblock Kasse;  // the open day's cash block
    QString S() const { return W ? QStringLiteral("_w") : QString(); }
    QString G() const { return W ? QStringLiteral("W") : QString(); }

    void Binden(TReport& r) {
        const QString name = W ? QStringLiteral("rp_tagesabrechnung_w") : QStringLiteral("rp_tagesabrechnung");
        r.OnEvent(name + QStringLiteral("BeforePrint"), [this](TReport& r) { Beginn(r); });
        r.OnEvent(name + QStringLiteral("PreviewFormCreate"), [](TReport& r) { r.PreviewPrintVisible = false; });
        r.OnEvent(QStringLiteral("ppHeaderBand5BeforePrint"),
                  [this](TReport& r) { r.Element(QStringLiteral("lbl_firmazbon")).SetText(D.E.BonDrucker.ed_firma); });
        r.OnEvent(W ? QStringLiteral("ppGroupFooterBand4BeforePrint") : QStringLiteral("ppGroupFooterBand3BeforePrint"),
                  [this](TReport& r) { Gruppenende(r); });
        r.OnEvent(W ? QStringLiteral("ppSummaryBand3BeforePrint") : QStringLiteral("via"), [this](TReport& r) { Zusammenfassung(r); });
    }

    double Rundung = 0;  // the payment kinds' rounding rows so far, for the sums of the sales

    void Beginn(TReport& r) {
        for (const char* v : {"var_anfangsbestand", "var_entnahmen", "var_verkauf", "var_kassensoll", "var_einlagen"})
            r.Element(QLatin1String(v) + S()).SetValue(0.0);
        Rundung = 0;
        // "Kassenbestand:" was a blank line to write the counted cash on: the report has no figure for it (the
        // counting aid books what was counted), so it is not printed.
        for (const QString& n : {QStringLiteral("lbl_kasse5"), QStringLiteral("ppLineKB")})
            if (TReportElement* e = r.FindElement(n + S()))
                e->SetVisible(false);
        if (!W) {
            r.Element(QStringLiteral("reg_kassen")).SetVisible(D.E.Kassenbuch.sw_kassenbuch);
            r.Element(QStringLiteral("lbl_firma")).SetText(D.E.BonDrucker.ed_firma);
        }
        // The rates in force on the day printed.
        TMwstSaetze saetze;
        const QVariant tag = r.FieldValue(W ? QStringLiteral("Tagesabrechnung") : QStringLiteral("Erfassung"));
        ReadMwstSaetze(r.FieldValue(QStringLiteral("Firma")).toInt(), DateTimeFromVariant(tag), saetze, Db);
        const double s[] = {saetze.MWST_A, saetze.MWST_B, saetze.MWST_C, saetze.MWST_D};
        r.Element(QStringLiteral("lbl_mwst") + S()).SetText(Session().MwstLabel);
        const char* klassen = "abcd";
        for (int k = 0; k < 4; ++k) {
            const QString prozent = FormatFloat(kProzent, s[k]);
            r.Element(QStringLiteral("lbl_%1").arg(QLatin1Char(klassen[k])) + S()).SetText(prozent);
            r.Element(QStringLiteral("lbl_mwst_") + QLatin1Char(klassen[k]) + QStringLiteral("2") + S()).SetText(prozent);
        }
    }

    void Gruppenende(TReport& r) {
        double netto = 0, mwst = 0, brutto = 0;
        for (const char* k : {"a", "b", "c", "d"}) {
            const double n = Wert(r, QStringLiteral("l_netto_") + QLatin1String(k) + S());
            const double m = Wert(r, QStringLiteral("l_mwst_") + QLatin1String(k) + S());
            Setze(r, QStringLiteral("var_") + QLatin1String(k) + QStringLiteral("_brutto") + S(), n + m);
            r.Element(QStringLiteral("reg_") + QLatin1String(k) + S()).SetVisible(RoundToCents(n) != 0);
            netto += n, mwst += m, brutto += n + m;
        }
        const double rundung = ZeigeRundungszeile(r, S(), brutto, Wert(r, QStringLiteral("l_betrag_zahlungsart") + S()));
        netto += rundung, brutto += rundung, Rundung += rundung;
        Setze(r, QStringLiteral("var_netto_ges") + S(), netto);
        Setze(r, QStringLiteral("var_summe_mwstbetraege") + S(), mwst);
        Setze(r, QStringLiteral("var_summe_bruttobetraege") + S(), brutto);
        // The cash sales: every kind paid in cash, the credit notes paid out of the drawer among them, as the
        // cash book holds them.
        if (IstBarzahlung(TAbrechnungsKasse::Shop, r.FieldValue(QStringLiteral("Zahlungsart")).toInt()))
            Setze(r, QStringLiteral("var_verkauf") + S(),
                  Wert(r, QStringLiteral("var_verkauf") + S()) + Wert(r, QStringLiteral("l_betrag_zahlungsart") + S()));
    }

    void Zusammenfassung(TReport& r) {
        double netto = 0, mwst = 0;
        for (const char* k : {"a", "b", "c", "d"}) {
            netto += Wert(r, QStringLiteral("l_netto_") + QLatin1String(k) + QStringLiteral("_s") + S());
            mwst += Wert(r, QStringLiteral("l_mwst_") + QLatin1String(k) + QStringLiteral("_s") + S());
        }
        netto += Rundung;
        Setze(r, QStringLiteral("var_netto_ges_s") + S(), netto);
        Setze(r, QStringLiteral("var_mwst_ges_s") + S(), mwst);
        Setze(r, QStringLiteral("var_brutto_ges_s") + S(), netto + mwst);

        double anfang = Kasse.Anfangsbestand, entnahmen = Kasse.Entnahmen, einlagen = Kasse.Einlagen;
        if (W) {
            // The closing stored its cash block in each of its rows.
            anfang = r.FieldValue(QStringLiteral("Anfangsbestand")).toDouble();
            entnahmen = einlagen = 0;
            for (int i = D.E.Kassenbuch.sw_kassenbuch ? 1 : 10; i >= 1; --i) {
                entnahmen += r.FieldValue(QStringLiteral("Entnahme%1").arg(i)).toDouble();
                einlagen += r.FieldValue(QStringLiteral("Einlage%1").arg(i)).toDouble();
            }
        }
        const double verkauf = Wert(r, QStringLiteral("var_verkauf") + S());
        // The cash book's deposits hold the cash sales as well.
        if (D.E.Kassenbuch.sw_kassenbuch)
            einlagen -= verkauf;
        Setze(r, QStringLiteral("var_anfangsbestand") + S(), anfang);
        Setze(r, QStringLiteral("var_entnahmen") + S(), entnahmen);
        Setze(r, QStringLiteral("var_einlagen") + S(), einlagen);
        Setze(r, QStringLiteral("var_kassensoll") + S(), anfang - entnahmen + einlagen + verkauf);

        const bool steuerfrei = D.E.Einstellungen3.cb_steuerbefreiteArtikelBeruecksichtigen;
        for (const QString& n : {QStringLiteral("l_nspfl1"), QStringLiteral("l_nspfl2"), QStringLiteral("var_steuerfrei"),
                                 QStringLiteral("var_steuerpflichtig")})
            r.Element(n + G()).SetVisible(steuerfrei);
        Setze(r, QStringLiteral("var_steuerfrei") + G(), 0);
        Setze(r, QStringLiteral("var_steuerpflichtig") + G(), 0);
        if (!steuerfrei)
            return;
        const double frei = SteuerfreierBetrag(D.Auswahl, Db);
        Setze(r, QStringLiteral("var_steuerfrei") + G(), frei);
        Setze(r, QStringLiteral("var_steuerpflichtig") + G(), Wert(r, QStringLiteral("var_summeverkauf") + G()) - frei);
    }
};

bool Ausgeben(TReport& r, const TAbrechnungsdruck& d) {
    TKassenDruck ziel = d.Ziel;
    if (ziel.Dokumentname.isEmpty())
        ziel.Dokumentname = QStringLiteral("Tagesabrechnung");
    return KassenberichtAusgeben(r, ziel);
}

} // namespace

double ZeigeRundungszeile(TReport& r, const QString& suffix, double klassenBrutto, double betrag) {
    TReportElement* zeile = r.FindElement(QStringLiteral("reg_rundung") + suffix);
    if (!zeile)
        return 0;
    const double rundung = RoundToCents(RoundToCents(betrag) - RoundToCents(klassenBrutto));
    zeile->SetVisible(rundung != 0);
    for (const QString& n : {QStringLiteral("var_rundung"), QStringLiteral("var_rundung_netto")})
        if (TReportElement* e = r.FindElement(n + suffix))
            e->SetValue(rundung);
    return rundung;
}

void ZeigeGeschaeftsvorfaelle(TReport& r, TAbrechnungsKasse kasse, const TBerichtsauswahl& a, const QSqlDatabase& db) {
    auto p = std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Vorfall"), QStringLiteral("Netto"), QStringLiteral("Steuer"),
                                                           QStringLiteral("Brutto")});
    if (a.Art != TBerichtsauswahl::TArt::Bereich) {
        const int nummer = a.Art == TBerichtsauswahl::TArt::Abrechnung ? a.Nummer : 0;
        for (const TGeschaeftsvorfall& v : AbschlussGeschaeftsvorfaelle(kasse, a.Firma, a.Kassa, nummer, db))
            p->AddRow(QVariantList{QString(v.Typ + QLatin1Char(' ') + FormatFloat(kProzent, v.Satz)), v.Netto, v.Steuer, v.Brutto});
    }
    if (TReportElement* kopf = r.FindElement(QStringLiteral("lbl_vorfaelle")))
        kopf->SetVisible(p->RowCount() > 0);
    r.SetDataPipeline(QStringLiteral("pl_vorfaelle"), p);
}

bool DruckeTagesabrechnung(TReport& r, const TAbrechnungsdruck& d, const QSqlDatabase& db) {
    const bool w = d.Auswahl.Art != TBerichtsauswahl::TArt::Offen;
    auto belege = Zeilen(BerichtsBelege(d.Auswahl), db, true);
    if (belege->RowCount() == 0) {
        ShowMessage(kKeineDruckdaten);
        return false;
    }
    const bool bon = d.E.Einstellungen3.cb_bondrucktagesabrechnungen;
    const QString vorlage = w ? (bon ? QStringLiteral("Tagesabrechnung_w_bonformat.rtm") : QStringLiteral("Tagesabrechnung_w.rtm"))
                              : (bon ? QStringLiteral("Tagesabrechnung_bonformat.rtm") : QStringLiteral("Tagesabrechnung.rtm"));
    r.LoadFromFile(ReportTemplatePath(vorlage));
    TTagesbericht b{d, db, w, w ? TKassenblock() : OffenerKassenblock(d.Auswahl.Firma, d.Auswahl.Kassa, db)};
    b.Binden(r);
    const QString s = w ? QStringLiteral("_w") : QString();
    r.SetDataPipeline(QStringLiteral("pl_tagesabrechnung") + s, belege);
    r.SetDataPipeline(QStringLiteral("pl_journaltagesabrechnung") + s, Zeilen(BerichtsWarengruppen(d.Auswahl), db, false));
    if (w)
        r.Element(QStringLiteral("reg_kassensoll")).SetVisible(d.E.Kassenbuch.sw_kassenbuch);
    ZeigeGeschaeftsvorfaelle(r, TAbrechnungsKasse::Shop, d.Auswahl, db);
    return Ausgeben(r, d);
}

bool DruckeTagesabrechnungen(TReport& r, const TAbrechnungsdruck& d, const QSqlDatabase& db) {
    const QString zeitraum = d.Von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + d.Bis.toString(QStringLiteral("dd.MM.yyyy"));
    if (d.E.Einstellungen3.cb_bondrucktagesabrechnungen) {
        auto belege = Zeilen(BerichtsBelege(d.Auswahl), db, true);
        if (belege->RowCount() == 0) {
            ShowMessage(kKeineDruckdaten);
            return false;
        }
        r.LoadFromFile(ReportTemplatePath(QStringLiteral("Tagesabrechnung_w_bonformat.rtm")));
        TTagesbericht b{d, db, true, TKassenblock()};
        b.Binden(r);
        r.SetDataPipeline(QStringLiteral("pl_tagesabrechnung_w"), belege);
        r.SetDataPipeline(QStringLiteral("pl_journaltagesabrechnung_w"), std::make_shared<TMemoryPipeline>(QStringList{QStringLiteral("Name_AG"), QStringLiteral("Betrag")}));
        ZeigeGeschaeftsvorfaelle(r, TAbrechnungsKasse::Shop, d.Auswahl, db);
        r.Element(QStringLiteral("ppRegion10")).Show();
        r.Element(QStringLiteral("reg_kassensoll")).Hide();
        r.Element(QStringLiteral("ppLabel11")).SetText(QStringLiteral("Abrechnungen"));
        r.Element(QStringLiteral("lbl_zeitraum_b")).SetText(QStringLiteral("Von-Bis:") + zeitraum);
        r.Element(QStringLiteral("lbl_zeitraum_b")).Show();
        for (const char* n : {"lbl_TagesabrechnungNummer1", "lbl_TagesabrechnungNummer2", "lbl_datum1", "lbl_datum2", "lbl_warengruppen_w",
                              "sr_artikeljournal_w"})
            r.Element(QLatin1String(n)).Hide();
        return Ausgeben(r, d);
    }
    // One line per closing with its sums.
    TQuery q(db, AbrechnungenListe(d.Auswahl.Bereich).Tabelle.mid(1).chopped(3));
    const QVariantMap p = AbrechnungenListe(d.Auswahl.Bereich).Parameter;
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.Param(it.key(), it.value());
    const QStringList felder = {QStringLiteral("Firma"), QStringLiteral("Kassa"), QStringLiteral("Tagesabrechnung"),
                                QStringLiteral("TagesabrechnungNummer"), QStringLiteral("BarBetragGesamt"), QStringLiteral("MWSTABetrag"),
                                QStringLiteral("MWSTBBetrag"), QStringLiteral("MWSTCBetrag"), QStringLiteral("MWSTDBetrag"),
                                QStringLiteral("NettoABetrag"), QStringLiteral("NettoBBetrag"), QStringLiteral("NettoCBetrag"),
                                QStringLiteral("NettoDBetrag")};
    auto liste = std::make_shared<TMemoryPipeline>(felder);
    QList<QVariantList> zeilen;
    for (q.Open(); !q.Eof(); q.Next())
        zeilen << QVariantList{q.Field(QStringLiteral("Firma")), q.Field(QStringLiteral("Kassa")), q.Field(QStringLiteral("Tagesabrechnung")),
                               q.Field(QStringLiteral("TagesabrechnungNummer"))};
    q.Close();
    if (zeilen.isEmpty()) {
        ShowMessage(kKeineDruckdaten);
        return false;
    }
    // Newest first, as the page lists them.
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const QVariantList& a, const QVariantList& b) {
        const QDateTime da = DateTimeFromVariant(a[2]), dbt = DateTimeFromVariant(b[2]);
        return da != dbt ? da > dbt : a[1].toInt() < b[1].toInt();
    });
    for (QVariantList& z : zeilen) {
        const TAbrechnungSummen s = SumTagesabrechnung(z[0].toInt(), z[1].toInt(), z[3].toInt(), d.Auswahl.Zahlarten, TAbrechnungsKasse::Shop, db);
        z << s.Gesamtbetrag << s.MwstA << s.MwstB << s.MwstC << s.MwstD << s.NettoA << s.NettoB << s.NettoC << s.NettoD;
        liste->AddRow(z);
    }
    r.LoadFromFile(ReportTemplatePath(QStringLiteral("Tagesabrechnungen.rtm")));
    r.SetDataPipeline(QStringLiteral("pl_tagesabrechnungen"), liste);
    r.OnEvent(QStringLiteral("rp_tagesabrechnungenPreviewFormCreate"), [](TReport& r) { r.PreviewPrintVisible = false; });
    r.OnEvent(QStringLiteral("rp_tagesabrechnungenBeforePrint"), [&d, &db, zeitraum](TReport& r) {
        r.Element(QStringLiteral("lbl_firma_a")).SetText(d.E.BonDrucker.ed_firma);
        r.Element(QStringLiteral("lbl_zeitraum")).SetText(zeitraum);
        TMwstSaetze saetze;
        ReadMwstSaetze(d.Auswahl.Bereich.Firma, DateTimeFromVariant(r.FieldValue(QStringLiteral("Tagesabrechnung"))), saetze, db);
        r.Element(QStringLiteral("lbl_mwsta")).SetText(Session().MwstLabel);
        const double s[] = {saetze.MWST_A, saetze.MWST_B, saetze.MWST_C, saetze.MWST_D};
        const char* klassen = "abcd";
        for (int k = 0; k < 4; ++k)
            r.Element(QStringLiteral("lbl_%1_a").arg(QLatin1Char(klassen[k]))).SetText(FormatFloat(kProzent, s[k]));
    });
    r.OnEvent(QStringLiteral("ppSummaryBand2BeforePrint"), [](TReport& r) {
        double n = 0;
        for (const char* k : {"a", "b", "c", "d"})
            n += Wert(r, QStringLiteral("l_netto_") + QLatin1String(k) + QStringLiteral("_s_t"));
        Setze(r, QStringLiteral("var_netto_ges_s_t"), n);
    });
    return Ausgeben(r, d);
}

QString TagesabrechnungDatei(const QString& ordner, const QDateTime& jetzt) {
    return QDir(ordner).filePath(QStringLiteral("Tagesabrechnung ") + jetzt.toString(QStringLiteral("yyyy_MM_dd hhmmss ")) + QStringLiteral(".rtf"));
}

QString TagesabrechnungenDatei(const QString& ordner, const QDate& von, const QDate& bis, bool pdf) {
    return QDir(ordner).filePath(QStringLiteral("Tagesabrechnungen von ") + von.toString(QStringLiteral("yyyy_MM_dd ")) + QStringLiteral(" bis ") +
                                 bis.toString(QStringLiteral("yyyy_MM_dd ")) + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".rtf")));
}

QString TagesabrechnungVorschlagsordner() { return ProgramFolder() + QStringLiteral("Tagesabrechnungen"); }

QString TagesabrechnungOrdner(const TKassenEinstellungen& e) {
    const QString ordner = StripQuotes(e.Einstellungen2.ed_tagesabrechnungen_pdf.trimmed());
    if (ordner.isEmpty())
        return QString();
    // A folder the user typed and that is gone (a drive not plugged in) is not made up here; the proposed
    // one is the program's own.
    if (!QDir(ordner).exists() && QDir::cleanPath(ordner) == QDir::cleanPath(TagesabrechnungVorschlagsordner()))
        QDir().mkpath(ordner);
    return QDir(ordner).exists() ? ordner : QString();
}
