/*
 * Prints the retail till's receipts and tickets from report templates. Rows are either read from
 * the database with DruckSql or handed in unsaved and completed by Ergaenzt; both ways yield maps
 * with lower-case names. BonDruckPipeline adds the calculated columns, and BindeBon or BindeTicket
 * attaches handlers under the names the template uses. KassenberichtAusgeben then sends the report
 * to printer, preview, PDF or RTF. The handlers run during that last step and read the current row
 * through the pipeline, so template, pipeline and handlers are all set before it.
 */
#include "tills/retail/bondruck.h"

#include "core/data/query.h"
#include "core/report/report.h"
#include "core/report/rtfbericht.h"
#include "core/report/report_files.h"
#include "core/report/report_images.h"
#include "core/rules/datenaustausch.h"
#include "core/rules/lookups.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"
#include "core/rules/utils.h"
#include "tills/fiscal/belegfiskal.h"
#include "tills/retail/bonbezug.h"
#include "tills/retail/bontsezeit.h"
#include "tills/rules/barverkaufsfelder.h"
#include "tills/rules/bonsummen.h"
#include "tills/rules/verkauf.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <memory>
#include <tuple>

namespace {
const QString kBetrag = QStringLiteral(",0.00;-,0.00");
// A credit note (payment kind 5): its heading in the storno's place, and its payment line when the till's
// credit-note text is empty.
constexpr int kZahlungsartGutschrift = 5;
const QString kGutschriftTitel = QStringLiteral("GUTSCHRIFT");
const QString kGutschriftText = QStringLiteral("Gutschrift");
// The VAT classes 1 to 4 as letters, so index i belongs to class i + 1. Adding 32 to a letter
// gives its lower-case form (A is 65, a is 97), which the calculated columns and the template
// elements use.
const char* const kKlassen = "ABCD";

// The columns the layouts read besides the receipt's own, by table: "Spalte" or "Spalte as Name".
const QStringList kArtikelSpalten = {QStringLiteral("Name_AR"), QStringLiteral("Suchbegriff"), QStringLiteral("Einheit"),
                                     QStringLiteral("Beschreibung_AR"), QStringLiteral("MWST"), QStringLiteral("EANCode"),
                                     QStringLiteral("Buttontext1"), QStringLiteral("Buttontext2")};
// The left joins keep a receipt line whose article, customer or country is gone; its columns are
// then null. The order matters beyond the printed sequence: BonDruckPipeline treats neighbouring
// rows with the same firm, period and number as one receipt. Since rows become maps by column
// name, a name selected twice would keep only the later value.
QString DruckSql() {
    return QStringLiteral("select Barverkaeufe.*, ") + BonSpaltenListe(QStringLiteral("Artikelstamm"), kArtikelSpalten) + QStringLiteral(", ") +
           BonSpaltenListe(QStringLiteral("Kundenstamm"), BonKundenSpalten()) + QStringLiteral(", ") + BonSpaltenListe(QStringLiteral("Firmenstamm"), BonFirmenSpalten()) +
           QStringLiteral(", ") + BonSpaltenListe(QStringLiteral("Laender"), BonLaenderSpalten()) +
           QStringLiteral(" from Barverkaeufe"
                          " left join Firmenstamm on Firmenstamm.Firma = Barverkaeufe.Firma"
                          " left join Artikelstamm on Artikelstamm.Artikel = Barverkaeufe.Artikel"
                          " left join Kundenstamm on Kundenstamm.Firma = Barverkaeufe.Firma and Kundenstamm.Kunde = Barverkaeufe.Kunde"
                          " left join Laender on Laender.Land = Kundenstamm.Land"
                          " where Barverkaeufe.Firma = :pfirma and Barverkaeufe.Periode_bv = :pPeriode"
                          " and Barverkaeufe.Barverkauf_nr = :pnummer"
                          " order by Barverkaeufe.Firma, Barverkaeufe.Periode_bv, Barverkaeufe.Barverkauf_nr, Barverkaeufe.Position_X");
}

// A row as the layouts read it: every name in lower case (the servers fold names, the pipeline finds them
// without case).
using TZeile = QVariantMap;

// The name may be written in any case here, but the row's keys must already be lower case. A
// missing column gives an invalid value, which Zahl reads as 0 and Text as empty.
QVariant Wert(const TZeile& z, const char* name) { return z.value(QString::fromLatin1(name).toLower()); }
double Zahl(const TZeile& z, const char* name) { return Wert(z, name).toDouble(); }
QString Text(const TZeile& z, const char* name) { return Wert(z, name).toString(); }

TZeile Klein(const QVariantMap& m) {
    TZeile z;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (!it.key().startsWith(QLatin1Char('.')))
            z.insert(it.key().toLower(), it.value());
    return z;
}

// The article, customer, firm and country columns of a row that is not stored.
void Ergaenzen(TZeile& z, const QSqlDatabase& db) {
    // Looks up one master record and copies its columns into z under lower-case names, replacing
    // values of the same name that the row brought along.
    auto lies = [&](const QString& tabelle, const QStringList& spalten, const QString& wo, const QVariantMap& werte) {
        TQuery q(db, QStringLiteral("select ") + spalten.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabelle +
                         QStringLiteral(" where ") + wo);
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            q.Param(it.key(), it.value());
        q.Open();
        const QSqlRecord r = q.Raw().record();
        // The column names come from the query's record even when no row was found. They are then
        // entered as null, because BonDruckPipeline takes its field list from the first row and
        // would otherwise lack these columns.
        for (int i = 0; i < r.count(); ++i)
            z.insert(r.fieldName(i).toLower(), q.IsEmpty() ? QVariant() : r.value(i));
    };
    lies(QStringLiteral("Artikelstamm"), kArtikelSpalten, QStringLiteral("Artikel = :partikel"), {{QStringLiteral("partikel"), Wert(z, "Artikel")}});
    lies(QStringLiteral("Kundenstamm"), BonKundenSpalten(), QStringLiteral("Firma = :pfirma and Kunde = :pkunde"),
         {{QStringLiteral("pfirma"), Wert(z, "Firma")}, {QStringLiteral("pkunde"), Wert(z, "Kunde")}});
    lies(QStringLiteral("Firmenstamm"), BonFirmenSpalten(), QStringLiteral("Firma = :pfirma"), {{QStringLiteral("pfirma"), Wert(z, "Firma")}});
    // This lookup has to follow the customer's, which puts Kunden_Land into the row.
    lies(QStringLiteral("Laender"), BonLaenderSpalten(), QStringLiteral("Land = :pland"), {{QStringLiteral("pland"), Wert(z, "Kunden_Land")}});
}

// What the calculated fields of a receipt depend on: the rates in force on its day and the rounding of its
// customer's country.
TBonKontext DruckKontext(const TZeile& erste, const TKassenEinstellungen& e, const QSqlDatabase& db) {
    // The first row speaks for the whole print. MitUst is not set here; BonDruckPipeline sets it
    // for each receipt.
    TBonKontext k;
    k.Preisart = Session().CurrentPreisart;
    TLaenderDaten land;
    ReadLaenderDaten(Wert(erste, "Kunden_Land").toInt(), land, db);
    k.RappenRundung = land.Gefunden ? land.RappenRundung : 0;
    ReadMwstSaetze(Wert(erste, "Firma").toInt(), DateTimeFromVariant(Wert(erste, "Erfassung")), k.Saetze, db);
    k.SteuerbefreiteKlasseD = e.Einstellungen3.cb_steuerbefreiteArtikelBeruecksichtigen;
    return k;
}

// The rows with the calculated fields of the layouts.
std::shared_ptr<TMemoryPipeline> Pipeline(const QList<TZeile>& zeilen, const TBonKontext& k, const TKassenEinstellungen& e) {
    // The list declares the two extra columns and the function fills them in each row. A new
    // column needs both, with the same lower-case name, or it is missing from the pipeline or
    // stays empty.
    return BonDruckPipeline(zeilen, k, e.BonDrucker.cb_zweitwaehrung, e.BonDrucker.ed_umrechnungzw,
                            {QStringLiteral("nameundgroesse"), QStringLiteral("buttontext")}, [](TZeile& z) {
                                z.insert(QStringLiteral("nameundgroesse"), QString(Text(z, "Name_AR") + QLatin1Char(' ') + Text(z, "Groessenbezeichnung")));
                                z.insert(QStringLiteral("buttontext"), QString(Text(z, "Buttontext1") + QLatin1Char(' ') + Text(z, "Buttontext2")));
                            });
}

void Sichtbar(TReport& r, const QString& element, bool sichtbar) { r.Element(element).SetVisible(sichtbar); }
// The steps of the layout whose failure is ignored: a template without the element prints on.
void SichtbarWennDa(TReport& r, const QString& element, bool sichtbar) {
    if (TReportElement* e = r.FindElement(element))
        e->SetVisible(sichtbar);
}

bool Signiert(const QString& jws) { return !IstUnsigniert(jws); }

// Binds the handlers of the receipt layout to the loaded template.
void BindeBon(TReport& r, const TBonDruckOptionen& o, const TBonKontext& k, const TBelegBezug& bezug) {
    const TKassenEinstellungen& e = o.E;
    const bool rksv = e.Rksv.sw_rksv2017;
    const bool tse = e.KassenSichV.sw_kassensichv;

    // The handlers stay with the report after BindeBon has returned, so they capture copies and
    // not the local reference e. This one settles what holds for the receipt as a whole; the
    // detail and summary bands have their own handlers below.
    r.OnEvent(QStringLiteral("rp_bill_epsonBeforePrint"), [o, rksv, tse, bezug](TReport& r) {
        const TKassenEinstellungen& e = o.E;
        const auto& d = e.BonDrucker;
        Sichtbar(r, QStringLiteral("lbl_mwst2"), Session().ShowMwstSymbol && r.FieldValue(QStringLiteral("KundeBruttoNetto")).toInt() == 0);
        Sichtbar(r, QStringLiteral("reg_firma_e"), d.cb_firma);
        Sichtbar(r, QStringLiteral("reg_strasse_e"), d.cb_strasse);
        Sichtbar(r, QStringLiteral("reg_ort_e"), d.cb_ort);
        Sichtbar(r, QStringLiteral("reg_telefon_e"), d.cb_telefon);
        Sichtbar(r, QStringLiteral("reg_firmennummer_e"), d.cb_firmennummer);
        Sichtbar(r, QStringLiteral("reg_floskel_e"), d.cb_floskel);
        Sichtbar(r, QStringLiteral("reg_cutter_e"), d.cb_abschneiden);
        Sichtbar(r, QStringLiteral("reg_kassa_e"), d.cb_registrierkassa);
        Sichtbar(r, QStringLiteral("reg_zw"), d.cb_zweitwaehrung);
        const bool kunde = r.FieldValue(QStringLiteral("Kunde")).toInt() != 0;
        Sichtbar(r, QStringLiteral("reg_kunde"), kunde);
        // The VAT number's line only with a number: a layout without its own region hides the caption at least.
        const bool uid = kunde && !r.FieldText(QStringLiteral("UIDNummer")).trimmed().isEmpty();
        if (r.FindElement(QStringLiteral("reg_uid")))
            Sichtbar(r, QStringLiteral("reg_uid"), uid);
        else
            SichtbarWennDa(r, QStringLiteral("lbl_uid"), uid);
        const int periode = r.FieldValue(QStringLiteral("Periode_bv")).toInt();
        // Referenced receipts are numbered with the period of the receipt being printed, since the
        // callback gets only their number.
        SetzeBelegBezug(r, bezug, [periode](int nummer) { return BonNummerText(nummer, periode, Session().PrintPeriodeBeforeNumber); });
        // a credit note says so where a storno does
        if (bezug.Art == TBelegBezug::TArt::Keiner && r.FieldValue(QStringLiteral("Zahlungsart")).toInt() == kZahlungsartGutschrift)
            if (TReportElement* region = r.FindElement(QStringLiteral("reg_storno"))) {
                // SetzeBelegBezug has just hidden the region for a receipt without a reference, so
                // it is shown again only after that call. The lines are emptied because a credit
                // note refers to no other receipt.
                region->SetVisible(true);
                if (TReportElement* titel = r.FindElement(QStringLiteral("lbl_storno")))
                    titel->SetText(kGutschriftTitel);
                if (TReportElement* text = r.FindElement(QStringLiteral("me_stornobezug")))
                    text->SetText(QString());
            }
        // The failure note depends on the fiscal mode. With rksv a card reader that is not ready
        // decides alone. Otherwise, without a TSE the setting decides, and with a TSE but no rksv
        // the stored receipt itself does. With both modes on and the reader ready the note stays
        // hidden.
        bool ausfall = false;
        if (rksv && !o.KartenleserBereit)
            ausfall = true;
        else if (!tse)
            ausfall = e.KassenSichV.cb_fehlfunktionaufrechnung;
        else if (!rksv)
            // a receipt stored without its TSE record must not read like one the TSE recorded
            ausfall = OhneTseAufzeichnung(r.FieldValue(QStringLiteral("Barverkauf_nr")).toInt(), r.FieldText(QStringLiteral("JWSSignatur")));
        Sichtbar(r, QStringLiteral("reg_ausfall"), ausfall);
        if (d.cb_zweitwaehrung)
            r.Element(QStringLiteral("lbl_gesamtbetragzw")).SetFormat(BonWaehrungsformat(d.ed_kuerzelzw.trimmed()));
        r.Element(QStringLiteral("lbl_firma_p_e")).SetText(d.ed_firma);
        r.Element(QStringLiteral("lbl_strasse_p_e")).SetText(d.ed_strasse);
        r.Element(QStringLiteral("lbl_ort_p_e")).SetText(d.ed_ort);
        r.Element(QStringLiteral("lbl_telefon_p_e")).SetText(d.ed_telefon);
        r.Element(QStringLiteral("lbl_firmennummer_p_e")).SetText(d.ed_firmennummer);
        r.Element(QStringLiteral("lbl_floskel1_e")).SetText(d.ed_floskel1);
        r.Element(QStringLiteral("lbl_floskel2_e")).SetText(d.ed_floskel2);
        const QString symbol = Session().CurrentWaehrungskuerzel.isEmpty() ? QStringLiteral("€") : Session().CurrentWaehrungskuerzel;
        r.Element(QStringLiteral("lbl_gesamtbetrag")).SetFormat(BonWaehrungsformat(symbol));
        for (const char* n : {"lbl_zahlgeldreport", "lbl_wechselgeldreport"})
            if (TReportElement* el = r.FindElement(QString::fromLatin1(n)))
                el->SetFormat(BonWaehrungsformat(symbol));
    });
    r.OnEvent(QStringLiteral("rp_bill_epsonAfterPrint"), [](TReport&) {});
    r.OnEvent(QStringLiteral("rp_bill_epsonPreviewFormCreate"), [](TReport& r) { r.PreviewPrintVisible = false; });

    r.OnGetText(QStringLiteral("ed_barverkaufnummerGetText"), [](TReport& r, QString& t) {
        t = BonNummerText(r.FieldValue(QStringLiteral("Barverkauf_nr")).toInt(), r.FieldValue(QStringLiteral("Periode_bv")).toInt(),
                          Session().PrintPeriodeBeforeNumber);
    });
    const QString gutschrift = e.BonDrucker.ed_gutschrifttext;
    r.OnGetText(QStringLiteral("ed_zahlungsartGetText"), [gutschrift](TReport& r, QString& t) {
        t = ZahlungsartText(r.FieldValue(QStringLiteral("Zahlungsart")).toInt(), r.FieldText(QStringLiteral("Zusatztext2")), gutschrift);
    });
    auto ort = [](TReport& r, QString& t) {
        // Trimming removes the separating blank when the postcode or the town is empty.
        t = QString(r.FieldText(QStringLiteral("Kunden_PLZ")) + QLatin1Char(' ') + r.FieldText(QStringLiteral("Kunden_Ort"))).trimmed();
    };
    r.OnGetText(QStringLiteral("ppDBText46GetText"), ort);
    r.OnGetText(QStringLiteral("ppDBText35GetText"), ort);
    // t arrives with the element's own text, so this handler and the next put a caption in front
    // of it; most of the others replace it.
    r.OnGetText(QStringLiteral("ppDBText3GetText"), [](TReport&, QString& t) { t = QStringLiteral("Verkäufer: ") + t; });
    r.OnGetText(QStringLiteral("ppDBText36GetText"), [](TReport&, QString& t) { t = QStringLiteral("Datum: ") + t; });
    r.OnGetText(QStringLiteral("lbl_mwst2GetText"), [](TReport&, QString& t) { t = MwstKlassenBuchstabe(t); });
    r.OnGetText(QStringLiteral("ppDBText9GetText"), [rksv, tse](TReport& r, QString& t) {
        t = rksv || tse ? QStringLiteral("Kassen ID: ") + r.FieldText(QStringLiteral("KassenID"))
                        : QStringLiteral("Kasse Nr.: ") + r.FieldText(QStringLiteral("Kassa"));
    });
    r.OnGetText(QStringLiteral("ppDBText8GetText"), [](TReport& r, QString& t) {
        // Only -1 suppresses the line; an employee number of 0 still prints the caption.
        t = r.FieldValue(QStringLiteral("AngNr")).toInt() == -1 ? QString() : QStringLiteral("Bedienung: ") + r.FieldText(QStringLiteral("Angestellte"));
    });
    BindeMwstNetto(r);
    r.OnEvent(QStringLiteral("ppDetailBand6BeforePrint"), [](TReport&) {});
    r.OnEvent(QStringLiteral("ppSummaryBand5BeforePrint"), [](TReport&) {});

    const QString waehrung = Session().CurrentWaehrungskuerzel.isEmpty() ? QStringLiteral("€") : Session().CurrentWaehrungskuerzel;
    r.OnGetText(QStringLiteral("ppGewichtGetText"), [waehrung](TReport& r, QString& t) {
        t = GewichtsZeile(r.FieldValue(QStringLiteral("Menge")).toDouble(), r.FieldText(QStringLiteral("Einheit")),
                          r.FieldValue(QStringLiteral("Preis")).toDouble(), waehrung);
    });
    r.OnEvent(QStringLiteral("ppDetailBand7BeforePrint"), [o](TReport& r) {
        const auto& d = o.E.BonDrucker;
        // This runs for each printed line. The regions are set in both directions, shown or
        // hidden, so that a line does not take over the state of the one before it.
        SichtbarWennDa(r, QStringLiteral("reg_gewicht"), GewogeneZeile(r.FieldText(QStringLiteral("Info"))));
        SichtbarWennDa(r, QStringLiteral("reg_rabatt"), r.FieldValue(QStringLiteral("Rabatt")).toDouble() != 0);
        Sichtbar(r, QStringLiteral("reg_seriennummer"), !r.FieldText(QStringLiteral("Seriennummer")).trimmed().isEmpty());
        Sichtbar(r, QStringLiteral("reg_groesse"), false);
        SichtbarWennDa(r, QStringLiteral("reg_zusatztext1"), !r.FieldText(QStringLiteral("Zusatztext1")).trimmed().isEmpty());
        SichtbarWennDa(r, QStringLiteral("reg_beschreibung"), !r.FieldText(QStringLiteral("Beschreibung_AR")).trimmed().isEmpty());
        const QString ean = r.FieldText(QStringLiteral("EANCode"));
        // The symbol gets 13 zeros when the article's code is shorter, such as an 8-digit one, so
        // that it has full-length data. Those zeros do not reach the paper in a layout with
        // reg_barcode, which is hidden for such codes below.
        if (TReportElement* b = r.FindElement(QStringLiteral("bc_ean13bon")))
            b->SetData(ean.size() < 13 ? QStringLiteral("0000000000000") : ean);
        SichtbarWennDa(r, QStringLiteral("reg_barcode"), d.cb_barcode && ean.trimmed().size() > 12);
        SichtbarWennDa(r, QStringLiteral("reg_groesse"),
                       d.cb_groesseandrucken && !r.FieldText(QStringLiteral("Groessenbezeichnung")).trimmed().isEmpty());
    });

    r.OnEvent(QStringLiteral("ppSummaryBand6BeforePrint"), [o, k, rksv, tse, bezug](TReport& r) {
        const TKassenEinstellungen& e = o.E;
        // The call does two things: it fills the VAT lines and tells whether one of them is shown.
        // The rule reg_line1 is drawn only in that case.
        Sichtbar(r, QStringLiteral("reg_line1"), SetzeMwstZeilen(r, k.Saetze));
        // A storno and a replacing receipt keep the cancelled sale's cash given and change in their rows: on paper
        // they would read as money handed over now.
        SichtbarWennDa(r, QStringLiteral("reg_zahlgeld"),
                       bezug.Art == TBelegBezug::TArt::Keiner && r.FieldValue(QStringLiteral("Zahlgeld")).toDouble() != 0);
        SichtbarWennDa(r, QStringLiteral("reg_kassensichv"), false);

        SichtbarWennDa(r, QStringLiteral("reg_barcodegesamtbetrag"), false);
        if (e.Einstellungen1.cb_ean13gesamtbetragandrucken) {
            const QString code = GesamtbetragEan(e.Einstellungen1.ed_prefixbarcode1, e.Einstellungen1.ed_prefixbarcode2,
                                                 r.FieldValue(QStringLiteral("BarBetragGesamt")).toDouble());
            TReportElement* b = r.FindElement(QStringLiteral("bc_EAN13Gesamtbetrag"));
            if (!code.isEmpty() && b) {
                b->SetData(code.left(12));  // the symbol draws its own check digit
                SichtbarWennDa(r, QStringLiteral("reg_barcodegesamtbetrag"), true);
            }
        }

        const QString jws = r.FieldText(QStringLiteral("JWSSignatur")).trimmed();
        const bool signiert = Signiert(jws);
        TReportElement& qr = r.Element(QStringLiteral("im_qrcode"));
        // The image and the region are reset first, so a receipt without a code does not keep the
        // one from an earlier run; the branches below show the region again only when drawing
        // succeeded.
        qr.ClearImage();
        Sichtbar(r, QStringLiteral("reg_qrcode"), false);
        // The code is drawn in memory for this receipt alone: no picture file is shared between prints.
        if (rksv && e.Rksv.rg_qrcodetext == 0 && signiert)
            Sichtbar(r, QStringLiteral("reg_qrcode"), RenderQrCode(RksvQrText(jws), qr));
        // With a TSE the column JWSSignatur holds the finished code text, which is drawn as it
        // stands, while the rksv branch first converts it with RksvQrText. This step comes second,
        // so when both modes are on it decides whether the region is seen.
        if (tse && signiert) {
            static const char* const stufen[] = {"L", "M", "Q", "H"};
            // The clamp keeps the index inside the four levels: a setting of -1 gives L and one of
            // 7 gives H.
            const int stufe = std::clamp(e.KassenSichV.cb_errorlevel, 0, 3);
            Sichtbar(r, QStringLiteral("reg_qrcode"), RenderQrCode(jws, qr, QString::fromLatin1(stufen[stufe])));
            SichtbarWennDa(r, QStringLiteral("reg_kassensichv"), true);
            SetzeTseFelder(r, jws, o.TseSeriennummer);
        }
        // rg_qrcodetext chooses between the two forms of the rksv signature: 0 draws the code
        // above, 1 prints it as text here. The text element is also written when ocr is off, and
        // is then emptied.
        const bool ocr = rksv && e.Rksv.rg_qrcodetext == 1 && signiert;
        const QString ocrText = ocr ? RksvOcrText(jws) : QString();
        SichtbarWennDa(r, QStringLiteral("reg_ocrtext"), ocr && !ocrText.isEmpty());
        if (TReportElement* el = r.FindElement(QStringLiteral("me_ocrtext")))
            el->SetText(ocrText);
    });
}

void BindeTicket(TReport& r) {
    r.OnEvent(QStringLiteral("ppDetailBand8BeforePrint"), [](TReport& r) {
        TReportElement* b = r.FindElement(QStringLiteral("bc_ean13"));
        // A barcode the template hides is left untouched; a visible one gets the same 13 zeros for
        // a short code as on the receipt.
        if (b && b->Visible()) {
            const QString ean = r.FieldText(QStringLiteral("EANCode"));
            b->SetData(ean.size() < 13 ? QStringLiteral("0000000000000") : ean);
        }
    });
}

// Both receipt prints end here. Without rows, for instance for a number that was never stored,
// nothing is printed and the result is false. Rates, rounding and the reference to another receipt
// are all taken from the first row.
bool DruckeBon(TReport& r, const QList<TZeile>& zeilen, const TKassenDruck& druck, const QString& format,
               const TBonDruckOptionen& o, const QSqlDatabase& db) {
    if (zeilen.isEmpty())
        return false;
    const TBonKontext k = DruckKontext(zeilen.first(), o.E, db);
    const TZeile& erste = zeilen.first();
    const TBelegBezug bezug = LiesBelegBezug(TBonTabelle::Barverkaeufe, Wert(erste, "Firma").toInt(), Wert(erste, "Periode_bv").toInt(),
                                             Text(erste, "Hinweis"), db);
    // Only the exact format A4 selects the A4 template; every other text, also an empty one, gets
    // EpsonBon.rtm.
    r.LoadFromFile(ReportTemplatePath(format == QLatin1String("A4") ? QStringLiteral("EpsonBonA4.rtm") : QStringLiteral("EpsonBon.rtm")));
    // MitTseZeit changes only the rows handed to the pipeline. The context k was built before from
    // the untouched rows, so the VAT rates follow the stored Erfassung even when the printed time
    // is the TSE's.
    r.SetDataPipeline(QStringLiteral("pl_barverkauf"), Pipeline(MitTseZeit(zeilen), k, o.E));
    BindeBon(r, o, k, bezug);
    TKassenDruck d = druck;
    if (d.Dokumentname.isEmpty())
        d.Dokumentname = QStringLiteral("BON");
    return KassenberichtAusgeben(r, d);
}

// One run per ticket: each ticket is a print of its own line.
bool DruckeTickets(TReport& r, const QList<TZeile>& zeilen, const TKassenDruck& druck, const TKassenEinstellungen& e,
                   const QSqlDatabase& db) {
    // Unlike in DruckeBon, having no rows counts as success here: there was simply no ticket to
    // print.
    if (zeilen.isEmpty())
        return true;
    r.LoadFromFile(ReportTemplatePath(QStringLiteral("Ticket.rtm")));
    BindeTicket(r);
    TKassenDruck d = druck;
    // The loop below already prints once per ticket. With 3 tickets and 2 copies left standing, 6
    // would come out.
    d.Kopien = 1;
    if (d.Dokumentname.isEmpty())
        d.Dokumentname = QStringLiteral("Ticketdruck");
    const TBonKontext k = DruckKontext(zeilen.first(), e, db);
    bool alle = true;
    for (const TZeile& z : zeilen) {
        const int anzahl = Wert(z, "AnzahlTickets").toInt();
        if (anzahl <= 0)
            continue;
        r.SetDataPipeline(QStringLiteral("pl_ticket"), Pipeline({z}, k, e));
        // The print call stands before the && on purpose: after a failed ticket the remaining ones
        // are still printed, and the result stays false. The other way round, the first failure
        // would skip all later calls.
        for (int i = 0; i < anzahl; ++i)
            alle = KassenberichtAusgeben(r, d) && alle;
    }
    return alle;
}

// The query must contain :pfirma, :pPeriode and :pnummer. The fourth value is bound only when
// given, so a query for a whole receipt needs no :pposition.
QList<TZeile> GespeicherteZeilen(const QString& sql, int firma, int periode, int nummer, const QSqlDatabase& db,
                                 std::optional<int> position = std::nullopt) {
    TQuery q(db, sql);
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pPeriode"), periode).Param(QStringLiteral("pnummer"), nummer);
    if (position)
        q.Param(QStringLiteral("pposition"), *position);
    return BonDruckZeilen(q);
}

// Klein has to come first: Ergaenzen reads the article, firm and customer keys through Wert, which
// finds lower-case names only. Each row costs four lookups, and the order of the rows is kept.
QList<TZeile> Ergaenzt(const QList<QVariantMap>& zeilen, const QSqlDatabase& db) {
    QList<TZeile> out;
    for (const QVariantMap& m : zeilen) {
        TZeile z = Klein(m);
        Ergaenzen(z, db);
        out << z;
    }
    return out;
}
} // namespace

QString BarverkaufDruckSql() { return DruckSql(); }

// Rtf leaves early: it takes the prepared pages and needs none of the printer settings, and its
// target path is also passed in PdfDatei. The other three targets set the device and go on to a
// common Print. The settings are written to the caller's report object and stay there after the
// call.
bool KassenberichtAusgeben(TReport& r, const TKassenDruck& d) {
    switch (d.Ziel) {
    case TKassenDruck::TZiel::Drucker: r.DeviceType = TReportDevice::Printer; break;
    case TKassenDruck::TZiel::Vorschau: r.DeviceType = TReportDevice::Screen; break;
    case TKassenDruck::TZiel::Pdf: r.DeviceType = TReportDevice::PdfFile; break;
    case TKassenDruck::TZiel::Rtf: {
        // Laid out on the template's page, then written as text a word processor opens.
        const std::optional<TReportDocument> doc = r.Prepare();
        if (!doc)
            return false;
        WriteReportRtf(*doc, d.PdfDatei);
        return true;
    }
    }
    r.PrinterName = d.Drucker;
    r.PaperName = d.Papier;
    r.BinName = d.Zufuhr;
    // A file is written once whatever Kopien says, and a count of 0 or less still prints one
    // receipt.
    r.Copies = d.Ziel == TKassenDruck::TZiel::Pdf ? 1 : std::max(1, d.Kopien);
    // Emptied for printer and preview, so that a report object used for a PDF before does not
    // carry that path along.
    r.TextFileName = d.Ziel == TKassenDruck::TZiel::Pdf ? d.PdfDatei : QString();
    r.DocumentName = d.Dokumentname;
    // A till's preview shows a receipt; it is printed by the till, never from the preview.
    r.PreviewPrintVisible = false;
    return r.Print();
}

QString DateiErstelltText(const QStringList& dateien, bool rtf) {
    QStringList pfade;
    for (const QString& d : dateien)
        pfade << QDir::toNativeSeparators(QFileInfo(d).absoluteFilePath());
    return (rtf ? QStringLiteral("RTF wurde in \r") : QStringLiteral("PDF wurde in \r")) + pfade.join(QLatin1Char('\r')) +
           QStringLiteral("\rerstellt");
}

bool PrintBarverkaufBon(TReport& report, int firma, int periode, int nummer, const TKassenDruck& druck, const QString& format,
                        const TBonDruckOptionen& optionen, const QSqlDatabase& db) {
    return DruckeBon(report, GespeicherteZeilen(BarverkaufDruckSql(), firma, periode, nummer, db), druck, format, optionen, db);
}

// The rows come from a sale that need not be stored. They must bring Artikel, Firma and Kunde, the
// keys by which Ergaenzt finds the master data; the country follows from the customer.
bool PrintBarverkaufBonZeilen(TReport& report, const QList<QVariantMap>& zeilen, const TKassenDruck& druck, const QString& format,
                              const TBonDruckOptionen& optionen, const QSqlDatabase& db) {
    return DruckeBon(report, Ergaenzt(zeilen, db), druck, format, optionen, db);
}

bool PrintTickets(TReport& report, int firma, int periode, int nummer, const TKassenDruck& druck, const QSqlDatabase& db) {
    // Tickets are calculated with default settings, so the till's second currency and its setting
    // for the tax-free class D do not reach their columns.
    return DruckeTickets(report, GespeicherteZeilen(BarverkaufDruckSql(), firma, periode, nummer, db), druck, TKassenEinstellungen(), db);
}

bool PrintTicketsZeilen(TReport& report, const QList<QVariantMap>& zeilen, const TKassenDruck& druck, const QSqlDatabase& db) {
    return DruckeTickets(report, Ergaenzt(zeilen, db), druck, TKassenEinstellungen(), db);
}

// A negative number yields an empty text. With the period in front only its first four digits are
// used: number 17 in period 202403 becomes "Re-Nr.: 2024-17", without it "Re-Nr.: 17".
QString BonNummerText(int nummer, int periode, bool periodeVorNummer) {
    if (nummer < 0)
        return QString();
    if (periodeVorNummer)
        return QStringLiteral("Re-Nr.: ") + QString::number(periode).left(4) + QLatin1Char('-') + QString::number(nummer);
    return QStringLiteral("Re-Nr.: ") + QString::number(nummer);
}

// The card reference appears only when Zusatztext2 has at least 14 characters without its outer
// blanks; 13 give none. The first 14 characters are then cut from the untrimmed text, so leading
// blanks count towards them. An unknown payment kind prints nothing.
QString ZahlungsartText(int zahlungsart, const QString& zusatztext2, const QString& gutschrifttext) {
    const QString referenz = zusatztext2.trimmed().size() > 13 ? QStringLiteral("ID:") + zusatztext2.left(14) : QString();
    switch (zahlungsart) {
    case 0: return QStringLiteral("BARZAHLUNG");
    case 1: return QStringLiteral("EC-CARD ") + referenz;
    case 2: return QStringLiteral("KREDITKARTE ") + referenz;
    case 3: return QStringLiteral("SCHECK");
    case 4: return QStringLiteral("RECHNUNG");
    // a credit note is paid out in cash, as the cash book and the Z report book it
    case 5: return (gutschrifttext.trimmed().isEmpty() ? kGutschriftText : gutschrifttext.trimmed()) + QStringLiteral(" BAR");
    case 6: return QStringLiteral("CHIP-ZAHLUNG");
    default: return QString();
    }
}

QString GesamtbetragEan(const QString& prefix1, const QString& prefix2, double betrag) {
    const QString p1 = prefix1.trimmed(), p2 = prefix2.trimmed();
    if (p1.isEmpty() || p2.isEmpty())
        return QString();
    const QString code = p1 + p2;
    // The symbol holds 12 digits and its check digit: after a 6-digit code six digits of cents, after a
    // 7-digit code five. An amount they cannot hold (or a negative one) gets no code rather than one that
    // reads as another amount.
    const int stellen = code.size() == 6 ? 6 : code.size() == 7 ? 5 : 0;
    // Working in whole cents makes the length test exact. After a 7-digit code 999.99 is 99999 and
    // just fits, while 1000.00 is 100000 and gets no code; after a 6-digit code the limit is
    // 9999.99. A code of any other length has stellen 0 and ends here as well.
    const qint64 cent = BetragInCent(betrag);
    if (stellen == 0 || cent < 0 || QString::number(cent).size() > stellen)
        return QString();
    // The prefixes 200 and 001 with 12.50 give 200001 and 001250, together 200001001250, and the
    // check digit makes 13. The receipt cuts that digit off again before it sets the symbol's
    // data.
    const QString daten = code + QString::number(cent).rightJustified(stellen, QLatin1Char('0'));
    return daten + EanCheckDigit(daten);
}

// The aliases keep the customer's columns apart from others of the same name. Without MWST_Faehig
// the customer's MWST would overwrite the article's in the row map, and BonDruckPipeline would
// take it for the line's VAT class.
const QStringList& BonKundenSpalten() {
    static const QStringList s = {QStringLiteral("Name_KU"), QStringLiteral("Zusatzname_KU"), QStringLiteral("Strasse_Hnr as Kunden_Strasse"),
                                  QStringLiteral("PLZ as Kunden_PLZ"), QStringLiteral("Ort as Kunden_Ort"), QStringLiteral("Land as Kunden_Land"),
                                  QStringLiteral("TelefonPrivat"), QStringLiteral("EMail1"), QStringLiteral("UIDNummer"),
                                  QStringLiteral("Lieferadresse as Kunden_Lieferadresse"), QStringLiteral("MWST as MWST_Faehig")};
    return s;
}
const QStringList& BonFirmenSpalten() {
    static const QStringList s = {QStringLiteral("Anschrift_FI"), QStringLiteral("Fusstext1"), QStringLiteral("Fusstext2"),
                                  QStringLiteral("Fusstext3"),    QStringLiteral("Fusstext4"), QStringLiteral("Name_FI"),
                                  QStringLiteral("Strasse_FI"),   QStringLiteral("PLZ_FI"),    QStringLiteral("Ort_FI")};
    return s;
}
const QStringList& BonLaenderSpalten() {
    static const QStringList s = {QStringLiteral("Name_LA"), QStringLiteral("Umrechnung"), QStringLiteral("Waehrung")};
    return s;
}

// The table name goes in front of the whole entry, so an alias survives: "PLZ as Kunden_PLZ"
// becomes "Kundenstamm.PLZ as Kunden_PLZ".
QString BonSpaltenListe(const QString& tabelle, const QStringList& spalten) {
    QStringList s;
    for (const QString& c : spalten)
        s << tabelle + QLatin1Char('.') + c;
    return s.join(QStringLiteral(", "));
}

// Opens the query itself, so the caller only binds the parameters beforehand. The rows are copied
// out under lower-case names, as Wert and the pipeline's field list expect them, and no longer
// depend on the query.
QList<QVariantMap> BonDruckZeilen(TQuery& q) {
    QList<QVariantMap> zeilen;
    for (q.Open(); !q.Eof(); q.Next()) {
        const QSqlRecord r = q.Raw().record();
        QVariantMap z;
        for (int i = 0; i < r.count(); ++i)
            z.insert(r.fieldName(i).toLower(), r.value(i));
        zeilen << z;
    }
    return zeilen;
}

// Needs at least one row, because the keys of the first row become the columns for all; a key that
// appears only in a later row is dropped. The work takes three passes: split each line by VAT
// class, compute the line amounts per receipt, then write the finished rows. It works on copies,
// so the caller's rows stay as they were.
std::shared_ptr<TMemoryPipeline> BonDruckPipeline(const QList<QVariantMap>& zeilen, const TBonKontext& k, bool zweitwaehrung, double kurs,
                                                  const QStringList& dazu, const std::function<void(QVariantMap&)>& ergaenzen) {
    QStringList felder = zeilen.first().keys();
    QStringList berechnet = dazu;
    berechnet << QStringLiteral("barbetraggesamt") << QStringLiteral("preisu") << QStringLiteral("betrag") << QStringLiteral("betrag_a")
              << QStringLiteral("betrag_b") << QStringLiteral("betrag_c") << QStringLiteral("betrag_d") << QStringLiteral("mwst_a")
              << QStringLiteral("mwst_b") << QStringLiteral("mwst_c") << QStringLiteral("mwst_d") << QStringLiteral("barbetraggesamtzw");
    // A row may already carry a column with a calculated name. It is taken out first, so that each
    // name stands once in the field list and holds the value computed here.
    for (const QString& f : berechnet)
        felder.removeAll(f);
    felder << berechnet;
    auto p = std::make_shared<TMemoryPipeline>(felder);
    QList<TZeile> alle;
    QList<TBonZeilenSplit> splits;
    for (TZeile z : zeilen) {
        if (ergaenzen)
            ergaenzen(z);
        TArtikelSteuer a;
        // A line without an article class gets -1, which keeps it apart from a stored class 0.
        a.Klasse = Wert(z, "MWST").isNull() ? -1 : Wert(z, "MWST").toInt();
        a.NichtSteuerpflichtig = Wert(z, "NichtSteuerpflichtig").toInt() == 1;
        splits << SplitGespeicherteZeile(Zahl(z, "Preis"), Zahl(z, "Menge"), Zahl(z, "Rabatt"), Wert(z, "KundeBruttoNetto").toInt(),
                                         Zahl(z, "AusserhausMwSt"), a, true, ZeilenKontext(k, GewogeneZeile(Text(z, "Info"))));
        alle << z;
    }
    // A line prints what the receipt charged for it: with net prices its share of the VAT comes on top, handed
    // out over the lines of each receipt as the till showed it (a receipt sold without VAT has none).
    QList<double> betraege;
    // Each round takes one receipt as the half-open range from von to bis: rows of receipts 7, 7,
    // 8 give 0 to 2 and then 2 to 3. The rows of a receipt must lie next to each other; if they
    // were mixed, its VAT would be handed out over parts of it.
    for (int von = 0; von < alle.size();) {
        int bis = von + 1;
        const auto beleg = [&](int i) {
            return std::tuple{Wert(alle[i], "Firma").toInt(), Wert(alle[i], "Periode_bv").toInt(), Wert(alle[i], "Barverkauf_nr").toInt()};
        };
        while (bis < alle.size() && beleg(bis) == beleg(von))
            ++bis;
        TBonKontext bk = k;
        bk.MitUst = Wert(alle[von], "KundeBruttoNetto").toInt() == 0;
        // The amounts are appended in row order, one per line, because the loop below pairs
        // betraege, splits and alle by the same index.
        betraege += BerechneteZeilenbetraege(splits.mid(von, bis - von), bk);
        von = bis;
    }
    for (int n = 0; n < alle.size(); ++n) {
        TZeile& z = alle[n];
        const TBonZeilenSplit& s = splits[n];
        const double gesamt = Zahl(z, "BarBetrag");
        z.insert(QStringLiteral("barbetraggesamt"), gesamt);
        // Without a country record Umrechnung is null and reads as 0, so preisu becomes 0 and not
        // the plain price.
        z.insert(QStringLiteral("preisu"), Zahl(z, "Preis") * Zahl(z, "Umrechnung"));
        z.insert(QStringLiteral("betrag"), betraege[n]);
        for (int i = 0; i < 4; ++i) {
            z.insert(QStringLiteral("betrag_") + QLatin1Char(kKlassen[i] + 32), s.Klassen[i]);
            z.insert(QStringLiteral("mwst_") + QLatin1Char(kKlassen[i] + 32), SatzDerKlasse(k.Saetze, i + 1));
        }
        const std::optional<double> zw = BarBetragGesamtZW(gesamt, zweitwaehrung, kurs);
        z.insert(QStringLiteral("barbetraggesamtzw"), zw ? QVariant(*zw) : QVariant());
        QVariantList werte;
        // AddRow takes bare values, so they must follow the order of felder, with which the
        // pipeline was created.
        for (const QString& f : felder)
            werte << z.value(f);
        p->AddRow(werte);
    }
    return p;
}

// An empty unit counts as kg, and the unit appears twice: 0.35 at 12.90 with the symbol € reads,
// with German separators, "0,350 kg x 12,90 €/kg".
QString GewichtsZeile(double menge, const QString& einheit, double preis, const QString& symbol) {
    const QString e = einheit.trimmed().isEmpty() ? QStringLiteral("kg") : einheit.trimmed();
    return FormatFloat(QStringLiteral(",0.000;-,0.000"), menge) + QLatin1Char(' ') + e + QStringLiteral(" x ") +
           FormatFloat(kBetrag, preis) + QLatin1Char(' ') + symbol + QLatin1Char('/') + e;
}

// The second half is the pattern for negative amounts and puts the minus before the symbol, as in
// "-€ 5,00".
QString BonWaehrungsformat(const QString& symbol) { return symbol + QStringLiteral(" ,0.00;-") + symbol + QStringLiteral(" ,0.00"); }

QString MwstKlassenBuchstabe(const QString& schluessel) {
    static const QHash<QString, QString> buchstaben = {{QStringLiteral("1"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("B")},
                                                       {QStringLiteral("3"), QStringLiteral("C")}, {QStringLiteral("4"), QStringLiteral("D")}};
    // A key outside 1 to 4 is handed back unchanged, so the receipt prints it as it is.
    return buchstaben.value(schluessel, schluessel);
}

// For each class the label gets rate and symbol, and its region is shown only when the net amount
// differs from 0; a negative one, as on a storno, counts too. For i = 1 that means lbl_mwst_b, the
// rate of class 2, the field NettoBBetrag and reg_mwst_b. The result is true as soon as one class
// is shown.
bool SetzeMwstZeilen(TReport& r, const TMwstSaetze& saetze) {
    const TSession& s = Session();
    const QString symbole[4] = {s.MwstSymbolA, s.MwstSymbolB, s.MwstSymbolC, s.MwstSymbolD};
    bool klassen = false;
    for (int i = 0; i < 4; ++i) {
        const QString x = QString(QLatin1Char(kKlassen[i] + 32));
        r.Element(QStringLiteral("lbl_mwst_") + x)
            .SetText(s.MwstLabel + QLatin1Char(' ') + FormatFloat(QStringLiteral(",0.00%;-,0.00%"), SatzDerKlasse(saetze, i + 1)) + symbole[i]);
        const bool da = r.FieldValue(QStringLiteral("Netto") + QLatin1Char(kKlassen[i]) + QStringLiteral("Betrag")).toDouble() != 0;
        r.Element(QStringLiteral("reg_mwst_") + x).SetVisible(da);
        klassen = klassen || da;
    }
    return klassen;
}

// The list is taken by value, so the caller's rows keep their stored time. Only a row whose
// signature text starts with "V0;" is changed: its printed time becomes the start of the TSE
// transaction, converted to local time, so 10:15 UTC prints as 11:15 at UTC+1. When that field
// does not parse, the stored time remains.
QList<QVariantMap> MitTseZeit(QList<QVariantMap> zeilen) {
    for (QVariantMap& z : zeilen) {
        const QString qr = z.value(QStringLiteral("jwssignatur")).toString().trimmed();
        if (!qr.startsWith(QLatin1String("V0;")))
            continue;
        const QDateTime start = QDateTime::fromString(GetCsvField(false, 7, qr, QLatin1Char(';')), Qt::ISODateWithMs);
        if (start.isValid())
            z.insert(QStringLiteral("erfassung"), start.toLocalTime());
    }
    return zeilen;
}

// Splits the TSE's code text at the semicolons and writes its parts into whichever labels the
// template has. The serial number is passed in separately. Start and end are printed just as they
// stand in the code, without the conversion MitTseZeit makes.
void SetzeTseFelder(TReport& r, const QString& qrText, const QString& seriennummer) {
    auto setze = [&r](const char* name, const QString& text) {
        if (TReportElement* el = r.FindElement(QString::fromLatin1(name)))
            el->SetText(text);
    };
    auto feld = [&qrText](int n) { return GetCsvField(false, n, qrText, QLatin1Char(';')); };
    setze("lbl_transaktion", feld(5));
    setze("lbl_snkasse", seriennummer.trimmed());
    setze("me_pruefwert", feld(11));
    setze("lbl_signaturzaehler", feld(6));
    setze("lbl_transvon", feld(7));
    setze("lbl_transbis", feld(8));
    setze("lbl_algorithmus", feld(9));
    setze("lbl_zeitformat", feld(10));
}

// Replaces the text of the four net totals with the amounts stored in the row: sum_betrag_a prints
// NettoABetrag, and so on to d. The field name is captured by value because it ends with its loop
// round, long before the handler runs.
void BindeMwstNetto(TReport& r) {
    for (int i = 0; i < 4; ++i) {
        const QString netto = QStringLiteral("Netto") + QLatin1Char(kKlassen[i]) + QStringLiteral("Betrag");
        r.OnGetText(QStringLiteral("sum_betrag_") + QLatin1Char(kKlassen[i] + 32) + QStringLiteral("GetText"),
                    [netto](TReport& r, QString& t) { t = FormatFloat(kBetrag, r.FieldValue(netto).toDouble()); });
    }
}
