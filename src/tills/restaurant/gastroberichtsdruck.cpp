#include "tills/restaurant/gastroberichtsdruck.h"

#include "core/data/query.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/report/report_files.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "tills/retail/tagesabrechnungsdruck.h"

#include <QDir>

namespace {

const QString kProzent = QStringLiteral(",0.00%;-,0.00%");
const char* const kKlassen[] = {"a", "b", "c", "d"};

std::shared_ptr<TMemoryPipeline> Pipeline(const TBerichtsZeilen& z) {
    auto p = std::make_shared<TMemoryPipeline>(z.Felder);
    for (const QVariantList& w : z.Werte)
        p->AddRow(w);
    return p;
}

double Wert(TReport& r, const QString& name) { return r.Element(name).Value().toDouble(); }
void Setze(TReport& r, const QString& name, double wert) { r.Element(name).SetValue(RoundToCents(wert)); }
QString K(int k) { return QLatin1String(kKlassen[k]); }

QString FirmaText() { return QString::number(Session().CurrentFirma) + QLatin1Char(' ') + Session().CurrentFirmaName; }

// The currency before the amount: "€ 1.234,50".
QString Waehrungsformat() {
    const QString c = Session().CurrentWaehrungskuerzel.isEmpty() ? QStringLiteral("€") : Session().CurrentWaehrungskuerzel;
    return c + QStringLiteral(" ,0.00;-") + c + QStringLiteral(" ,0.00");
}

void Raten(TReport& r, int firma, const QVariant& tag, const QSqlDatabase& db, const QString& s, const QString& a2) {
    TMwstSaetze saetze;
    ReadMwstSaetze(firma, DateTimeFromVariant(tag), saetze, db);
    const double satz[] = {saetze.MWST_A, saetze.MWST_B, saetze.MWST_C, saetze.MWST_D};
    r.Element(QStringLiteral("lbl_mwst") + s).SetText(Session().MwstLabel);
    for (int k = 0; k < 4; ++k) {
        const QString prozent = FormatFloat(kProzent, satz[k]);
        r.Element(QStringLiteral("lbl_") + K(k) + s).SetText(prozent);
        if (!a2.isNull())
            if (TReportElement* e = r.FindElement(QStringLiteral("lbl_mwst_") + K(k) + a2))
                e->SetText(prozent);
    }
}

// The band code of the X report (suffix "") and of the Z report (suffix "_w").
struct TAbrechnungsbericht {
    TGastroAbrechnungsdruck D;
    QSqlDatabase Db;
    bool W = false;
    TKassenblock Kasse;  // the open day's cash block (X report)
    QString S() const { return W ? QStringLiteral("_w") : QString(); }

    void Binden(TReport& r) {
        const QString name = W ? QStringLiteral("rp_tagesabrechnung_w") : QStringLiteral("rp_tagesabrechnung");
        r.OnEvent(name + QStringLiteral("BeforePrint"), [this](TReport& r) { Beginn(r); });
        r.OnEvent(name + QStringLiteral("PreviewFormCreate"), [](TReport& r) { r.PreviewPrintVisible = false; });
        r.OnEvent(QStringLiteral("ppHeaderBand5BeforePrint"),
                  [this](TReport& r) { r.Element(QStringLiteral("lbl_firmazbon")).SetText(D.O.ed_firma); });
        r.OnGetText(W ? QStringLiteral("ppDBText30GetText") : QStringLiteral("ppDBText15GetText"), [](TReport& r, QString& text) {
            if (const auto kurz = GastroKurzZahlart(r.FieldValue(QStringLiteral("Zahlungsart")).toInt()))
                text = *kurz;
        });
        r.OnEvent(W ? QStringLiteral("ppGroupFooterBand12BeforePrint") : QStringLiteral("ppGroupFooterBand11BeforePrint"),
                  [this](TReport& r) { Gruppenende(r); });
        r.OnEvent(W ? QStringLiteral("ppSummaryBand3BeforePrint") : QStringLiteral("ppSummaryBand1BeforePrint"),
                  [this](TReport& r) { Zusammenfassung(r); });
    }

    double Rundung = 0;  // the payment kinds' rounding rows so far, for the sums of the sales

    void Beginn(TReport& r) {
        for (const char* v : {"var_verkauf", "var_kassensoll", "var_anfangsbestand", "var_entnahmen", "var_einlagen"})
            r.Element(QLatin1String(v) + S()).SetValue(0.0);
        Rundung = 0;
        if (!W)
            r.Element(QStringLiteral("reg_kassen")).SetVisible(D.O.sw_kassenbuchg);
        r.Element(QStringLiteral("lbl_firma") + S()).SetText(FirmaText());
        Raten(r, r.FieldValue(QStringLiteral("Firma")).toInt(), r.FieldValue(W ? QStringLiteral("Tagesabrechnung") : QStringLiteral("Erfassung")), Db,
              S(), QStringLiteral("2") + S());
    }

    void Gruppenende(TReport& r) {
        double netto = 0, mwst = 0, brutto = 0;
        for (int k = 0; k < 4; ++k) {
            const double n = Wert(r, QStringLiteral("l_netto_") + K(k) + S());
            const double m = Wert(r, QStringLiteral("l_mwst_") + K(k) + S());
            Setze(r, QStringLiteral("var_") + K(k) + QStringLiteral("_brutto") + S(), n + m);
            // A class without net sales prints no row; its zeros still count in the sums.
            r.Element(QStringLiteral("reg_") + K(k) + S()).SetVisible(RoundToCents(n) != 0);
            netto += n, mwst += m, brutto += n + m;
        }
        const double rundung = ZeigeRundungszeile(r, S(), brutto, Wert(r, QStringLiteral("l_betrag_zahlungsart") + S()));
        netto += rundung, brutto += rundung, Rundung += rundung;
        Setze(r, QStringLiteral("var_netto_ges") + S(), netto);
        Setze(r, QStringLiteral("var_summe_mwstbetraege") + S(), mwst);
        Setze(r, QStringLiteral("var_summe_bruttobetraege") + S(), brutto);
        if (r.FieldValue(QStringLiteral("ArtZahlung")).toString() == QLatin1String("BARZAHLUNG"))
            Setze(r, QStringLiteral("var_verkauf") + S(), Wert(r, QStringLiteral("l_betrag_zahlungsart") + S()));
    }

    void Zusammenfassung(TReport& r) {
        double netto = 0, mwst = 0;
        for (int k = 0; k < 4; ++k) {
            netto += Wert(r, QStringLiteral("l_netto_") + K(k) + QStringLiteral("_s") + S());
            mwst += Wert(r, QStringLiteral("l_mwst_") + K(k) + QStringLiteral("_s") + S());
        }
        netto += Rundung;
        Setze(r, QStringLiteral("var_netto_ges_s") + S(), netto);
        Setze(r, QStringLiteral("var_mwst_ges_s") + S(), mwst);
        Setze(r, QStringLiteral("var_brutto_ges_s") + S(), netto + mwst);

        const double verkauf = Wert(r, QStringLiteral("var_verkauf") + S());
        double anfang = Kasse.Anfangsbestand, entnahmen = Kasse.Entnahmen, einlagen = Kasse.Einlagen;
        if (W) {
            // A closing keeps its cash block in each of its rows.
            anfang = r.FieldValue(QStringLiteral("Anfangsbestand")).toDouble();
            entnahmen = einlagen = 0;
            for (int i = D.O.sw_kassenbuchg ? 1 : 10; i >= 1; --i) {
                entnahmen += r.FieldValue(QStringLiteral("Entnahme%1").arg(i)).toDouble();
                einlagen += r.FieldValue(QStringLiteral("Einlage%1").arg(i)).toDouble();
            }
        }
        // The cash book's deposits hold the cash sales as well.
        if (D.O.sw_kassenbuchg)
            einlagen -= verkauf;
        Setze(r, QStringLiteral("var_anfangsbestand") + S(), anfang);
        Setze(r, QStringLiteral("var_entnahmen") + S(), entnahmen);
        Setze(r, QStringLiteral("var_einlagen") + S(), einlagen);
        Setze(r, QStringLiteral("var_kassensoll") + S(), anfang - entnahmen + einlagen + verkauf);
    }
};

bool Ausgeben(TReport& r, const TKassenDruck& ziel, const QString& dokument) {
    TKassenDruck z = ziel;
    if (z.Dokumentname.isEmpty())
        z.Dokumentname = dokument;
    return KassenberichtAusgeben(r, z);
}

void BindeArtikelzeile(TReport& r) {
    // A sale and its storno print no line; their amounts still count in the group sums.
    r.OnEvent(QStringLiteral("aj_detailsBeforePrint"),
              [](TReport& r) { r.Element(QStringLiteral("reg_artikel")).SetVisible(RoundToCents(Wert(r, QStringLiteral("val_menge"))) != 0); });
}

} // namespace

bool DruckeGastroTagesabrechnung(TReport& r, const TGastroAbrechnungsdruck& d, const QSqlDatabase& db) {
    const bool w = d.Auswahl.Art != TBerichtsauswahl::TArt::Offen;
    const TBerichtsZeilen belege = GastroBerichtsBelege(d.Auswahl, db);
    if (belege.Anzahl() == 0) {
        ShowMessage(kGastroKeineDruckdaten);
        return false;
    }
    const bool bon = d.O.cb_bondrucktagesabrechnungen;
    const QString vorlage = w ? (bon ? QStringLiteral("Tagesabrechnung_w_gastro_bonformat.rtm") : QStringLiteral("Tagesabrechnung_w_gastro.rtm"))
                              : (bon ? QStringLiteral("Tagesabrechnung_gastro_bonformat.rtm") : QStringLiteral("Tagesabrechnung_gastro.rtm"));
    r.LoadFromFile(ReportTemplatePath(vorlage));
    TAbrechnungsbericht b{d, db, w, w ? TKassenblock() : GastroOffenerKassenblock(d.Auswahl.Firma, d.Auswahl.Kassa, db)};
    b.Binden(r);
    r.SetDataPipeline(w ? QStringLiteral("ds_tagesabrechnung_details") : QStringLiteral("ds_tagesbons"), Pipeline(belege));
    r.SetDataPipeline(w ? QStringLiteral("qry_journaltagesabrechnung_w") : QStringLiteral("qry_journaltagesabrechnung"),
                      Pipeline(GastroBerichtsArtikel(d.Auswahl, d.Regel, db)));
    // The closing's cash block is stored with it, so the Z report always shows it.
    if (w)
        r.Element(QStringLiteral("reg_kassen2")).Show();
    ZeigeGeschaeftsvorfaelle(r, TAbrechnungsKasse::Gastro, d.Auswahl, db);
    return Ausgeben(r, d.Ziel, QStringLiteral("Tagesabrechnung"));
}

bool DruckeGastroTagesabrechnungen(TReport& r, const TGastroAbrechnungsdruck& d, const QSqlDatabase& db) {
    const TAbrechnungsListenFilter& f = d.Auswahl.Bereich;
    const TBerichtsZeilen liste = GastroAbrechnungenMitSummen(f, db);
    if (liste.Anzahl() == 0) {
        ShowMessage(kGastroKeineDruckdaten);
        return false;
    }
    r.LoadFromFile(ReportTemplatePath(QStringLiteral("Tagesabrechnungen_gastro.rtm")));
    r.SetDataPipeline(QStringLiteral("qry_tagesabrechnungen_r"), Pipeline(liste));
    const QString zeitraum = f.Von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + f.Bis.toString(QStringLiteral("dd.MM.yyyy"));
    r.OnEvent(QStringLiteral("rp_tagesabrechnungenPreviewFormCreate"), [](TReport& r) { r.PreviewPrintVisible = false; });
    r.OnEvent(QStringLiteral("rp_tagesabrechnungenBeforePrint"), [&db, zeitraum](TReport& r) {
        r.Element(QStringLiteral("lbl_firma_a")).SetText(FirmaText());
        r.Element(QStringLiteral("lbl_zeitraum")).SetText(zeitraum);
        TMwstSaetze saetze;
        ReadMwstSaetze(r.FieldValue(QStringLiteral("Firma")).toInt(), DateTimeFromVariant(r.FieldValue(QStringLiteral("Tagesabrechnung"))), saetze, db);
        r.Element(QStringLiteral("lbl_mwsta")).SetText(Session().MwstLabel);
        const double s[] = {saetze.MWST_A, saetze.MWST_B, saetze.MWST_C, saetze.MWST_D};
        for (int k = 0; k < 4; ++k)
            r.Element(QStringLiteral("lbl_") + K(k) + QStringLiteral("_a")).SetText(FormatFloat(kProzent, s[k]));
    });
    r.OnEvent(QStringLiteral("ppSummaryBand2BeforePrint"), [](TReport& r) {
        double n = 0;
        for (int k = 0; k < 4; ++k)
            n += Wert(r, QStringLiteral("l_netto_") + K(k) + QStringLiteral("_s_t"));
        Setze(r, QStringLiteral("var_netto_ges_s_t"), n);
    });
    return Ausgeben(r, d.Ziel, QStringLiteral("Tagesabrechnungen"));
}

bool DruckeGastroJournal(TReport& r, const TGastroJournaldruck& d, const QSqlDatabase& db) {
    // The journals round every line to the cent, whatever rounding the till uses for its receipts.
    const TBerichtsZeilen zeilen = GastroJournal(d.Filter, TGastroBetragsregel{d.BruttoPreise, 0}, db);
    if (zeilen.Anzahl() == 0) {
        ShowMessage(kGastroKeineDruckdaten);
        return false;
    }
    r.LoadFromFile(ReportTemplatePath(QStringLiteral("ArtikeljournalGastro.rtm")));
    r.SetDataPipeline(QStringLiteral("qry_journal"), Pipeline(zeilen));
    r.OnEvent(QStringLiteral("rp_journalPreviewFormCreate"), [](TReport& r) { r.PreviewPrintVisible = false; });
    r.OnEvent(QStringLiteral("rp_journalBeforePrint"), [&d](TReport& r) {
        const auto text = [](const QDateTime& t) -> QString {
            return t.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  ") + t.time().toString(QStringLiteral("HH:mm:ss"));
        };
        r.Element(QStringLiteral("lbl_vondatum")).SetText(text(d.Filter.Von));
        r.Element(QStringLiteral("lbl_bisdatum")).SetText(text(d.Filter.Bis));
        r.Element(QStringLiteral("lbl_sumbetrag")).SetFormat(Waehrungsformat());
        const bool nurGruppen = d.O.cb_artikeljournalnurgruppensumme;
        r.Band(QStringLiteral("aj_groupheader")).SetVisible(!nurGruppen);
        r.Band(QStringLiteral("aj_details")).SetVisible(!nurGruppen);
        r.Element(QStringLiteral("reg_kundejournal")).SetVisible(d.Kundenwahl.trimmed() != QLatin1String("-1"));
    });
    r.OnEvent(QStringLiteral("ppHeaderBand6BeforePrint"), [&d](TReport& r) { r.Element(QStringLiteral("lbl_firmazbon2")).SetText(d.O.ed_firma); });
    BindeArtikelzeile(r);
    return Ausgeben(r, d.Ziel, QStringLiteral("Artikeljournal"));
}

bool DruckeGastroAngestelltenJournal(TReport& r, const TGastroAngestelltenJournaldruck& d, const QSqlDatabase& db) {
    const TBerichtsZeilen zeilen =
        GastroAngestelltenJournal(d.Firma, d.Kassa, d.AngNr, d.TagesabrechnungNummer, TGastroBetragsregel{d.BruttoPreise, 0}, db);
    if (zeilen.Anzahl() == 0) {
        ShowMessage(kGastroKeineDruckdaten);
        return false;
    }
    r.LoadFromFile(ReportTemplatePath(QStringLiteral("Artikeljournalangestellter.rtm")));
    r.SetDataPipeline(QStringLiteral("qry_journalangestellterstatus"), Pipeline(zeilen));
    r.OnEvent(QStringLiteral("rp_journalangestellterPreviewFormCreate"), [](TReport& r) { r.PreviewPrintVisible = false; });
    r.OnEvent(QStringLiteral("rp_journalangestellterBeforePrint"), [&d](TReport& r) {
        r.Element(QStringLiteral("lbl_sumbetragang")).SetFormat(Waehrungsformat());
        r.Element(QStringLiteral("lbl_ang")).SetText(d.Angestellte);
    });
    r.OnEvent(QStringLiteral("ppHeaderBand9BeforePrint"),
              [&d](TReport& r) { r.Element(QStringLiteral("lbl_firmajournalangestellte")).SetText(d.O.ed_firma); });
    BindeArtikelzeile(r);
    return Ausgeben(r, d.Ziel, QStringLiteral("Artikeljournal"));
}

QString AngestelltenJournalDatei(const QString& ordner, const QString& angestellte, const QDateTime& jetzt) {
    QString name;
    for (const QChar c : angestellte)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.category() != QChar::Other_Control)
            name += c;
    return QDir(ordner).filePath(QStringLiteral("Artikeljournal ") + name + jetzt.toString(QStringLiteral("yyyy_MM_dd hhmmss ")) + QStringLiteral(".pdf"));
}
