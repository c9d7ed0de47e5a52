/*
 * Builds the two statistics reports from one layout and prints them. BerichtNamen gives the names
 * and texts of the article or the customer report, StatistikBerichtXml puts them into the
 * placeholders, and the constructor parses the result and registers the events under the same
 * names. A caller sets VonText, BisText and Monatsverlauf first and then calls Ausgeben, which
 * loads the rows into a memory pipeline and prints; BeforePrint applies those choices to the
 * elements. A name changed in the table reaches layout and code together, but one written out in
 * the layout, such as ppDetailBand1, has to be changed in both places.
 */
#include "reports/statistikbericht.h"

#include "core/prompts.h"
#include "core/report/report_pipeline.h"
#include "core/report/report_template.h"

#include <QHash>

namespace {

// The plain strings name the report, its dataset and the elements the code addresses again later.
// Ersetzungen holds the texts and data field names of the layout, keyed by placeholder.
// StatistikBerichtXml merges both into one set of replacements.
struct TBerichtNamen {
    QHash<QString, QString> Ersetzungen;
    QString Bericht, Daten, Zeitraum, Jahr, Monat, Summe, Kopf, Fuss, Details, RahmenKopf, RahmenFuss, MonatText;
};

// Both tables are built on the first call and live until the program ends, so callers may keep the
// reference. Any value other than Artikel gets the customer table.
const TBerichtNamen& BerichtNamen(TStatistikArt art) {
    static const TBerichtNamen artikel = [] {
        TBerichtNamen n;
        n.Bericht = QStringLiteral("rp_report_artikel");
        n.Daten = QStringLiteral("qry_report_artikel");
        n.Zeitraum = QStringLiteral("lbl_zeitraum");
        n.Jahr = QStringLiteral("lbl_jahr");
        n.Monat = QStringLiteral("lbl_monat");
        n.Summe = QStringLiteral("lbl_summeartikel");
        n.Kopf = QStringLiteral("reg_artikel_kopf");
        n.Fuss = QStringLiteral("reg_artikel_fuss");
        n.Details = QStringLiteral("reg_details_artikel");
        n.RahmenKopf = QStringLiteral("sp_artikelkopf");
        n.RahmenFuss = QStringLiteral("sp_artikelfuss");
        // Names the month field of the detail band and, with "GetText" appended, also its event.
        // The layout and the constructor both form ppDBText7GetText from it, so they cannot drift
        // apart.
        n.MonatText = QStringLiteral("ppDBText7");
        // The keys are the placeholders without their braces. NR, NAME, GRUPPE and GRUPPENNAME
        // stand for data fields and must match the names in the Felder of the rows, or the report
        // finds no such column; the other five are printed texts.
        n.Ersetzungen = {{QStringLiteral("TITEL"), QStringLiteral("Artikelstatistik")},
                         {QStringLiteral("NRKOPF"), QStringLiteral("Artikelnr.")},
                         {QStringLiteral("NAMEKOPF"), QStringLiteral("Artikelbezeichnung")},
                         {QStringLiteral("GRUPPETEXT"), QStringLiteral("Artikelgruppe:")},
                         {QStringLiteral("SUMMETEXT"), QStringLiteral("Summe Artikel:")},
                         {QStringLiteral("NR"), QStringLiteral("Artikel")},
                         {QStringLiteral("NAME"), QStringLiteral("Name_AR")},
                         {QStringLiteral("GRUPPE"), QStringLiteral("Artikelgruppe")},
                         {QStringLiteral("GRUPPENNAME"), QStringLiteral("Name_AG")}};
        return n;
    }();
    static const TBerichtNamen kunde = [] {
        TBerichtNamen n;
        n.Bericht = QStringLiteral("rp_report_kunden");
        n.Daten = QStringLiteral("qry_report_kunden");
        n.Zeitraum = QStringLiteral("lbl_zeitraum_k");
        n.Jahr = QStringLiteral("lbl_jahr_k");
        n.Monat = QStringLiteral("lbl_monat_k");
        n.Summe = QStringLiteral("lbl_summekunde");
        n.Kopf = QStringLiteral("reg_kunde_kopf");
        // The customer names do not follow from the article names by swapping one word: the head
        // is reg_kunde_kopf, the foot reg_kunden_fuss. Each one is therefore written out.
        n.Fuss = QStringLiteral("reg_kunden_fuss");
        n.Details = QStringLiteral("reg_details_kunden");
        n.RahmenKopf = QStringLiteral("sp_kundekopf");
        n.RahmenFuss = QStringLiteral("sp_kundefuss");
        n.MonatText = QStringLiteral("ppDBText16");
        // Needs the same keys as the article table; one left out here would leave its placeholder
        // standing in the customer layout.
        n.Ersetzungen = {{QStringLiteral("TITEL"), QStringLiteral("Kundenstatistik")},
                         {QStringLiteral("NRKOPF"), QStringLiteral("Kundennr.")},
                         {QStringLiteral("NAMEKOPF"), QStringLiteral("Kundenname")},
                         {QStringLiteral("GRUPPETEXT"), QStringLiteral("Kundengruppe:")},
                         {QStringLiteral("SUMMETEXT"), QStringLiteral("Summe Kunde:")},
                         {QStringLiteral("NR"), QStringLiteral("Kunde")},
                         {QStringLiteral("NAME"), QStringLiteral("Name_KU")},
                         {QStringLiteral("GRUPPE"), QStringLiteral("Kundengruppe")},
                         {QStringLiteral("GRUPPENNAME"), QStringLiteral("Name_KG")}};
        return n;
    }();
    return art == TStatistikArt::Artikel ? artikel : kunde;
}

// The layout with placeholders {NAME} for what differs between the two reports.
const char* const kLayout = R"rtm(<?xml version="1.0" encoding="UTF-8"?>
<report name="{BERICHT}" caption="{TITEL}" dataset="{DATEN}" beforePrint="{BERICHT}BeforePrint" previewFormCreate="{BERICHT}PreviewFormCreate">
  <page paper="A4" orientation="portrait" marginLeft="10" marginTop="10" marginRight="10" marginBottom="10"/>
  <group name="ppGroup1" field="{GRUPPE}" newPage="true"/>
  <group name="ppGroup2" field="{NR}"/>
  <band kind="pageHeader" name="ppHeaderBand1" height="30">
    <box name="ppShape1" left="0" top="0" width="190" height="20" pen="0.3"/>
    <label name="ppLabel1" left="0" top="2" width="190" height="7" text="{TITEL}" size="14" bold="true" align="center"/>
    <label name="ppLabelDatum" left="140" top="10" width="22" height="4.5" text="Datum :" size="9"/>
    <system name="ppDatum" value="printDate" left="162" top="10" width="26" height="4.5" format="dd.mm.yyyy" size="9" align="right"/>
    <label name="ppLabelFirma" left="2" top="10" width="14" height="4.5" text="Firma:" size="9" visible="false"/>
    <field name="ppFirma" left="16" top="10" width="80" height="4.5" field="Name_FI" size="9" visible="false"/>
    <label name="ppLabelZeitraum" left="2" top="14.5" width="18" height="4.5" text="Zeitraum:" size="9"/>
    <label name="{ZEITRAUM}" left="20" top="14.5" width="100" height="4.5" text="" size="9"/>
    <label name="ppKopfNr" left="0" top="23" width="25" height="4.5" text="{NRKOPF}" size="8" bold="true"/>
    <label name="ppKopfName" left="25" top="23" width="58" height="4.5" text="{NAMEKOPF}" size="8" bold="true"/>
    <label name="{JAHR}" left="84" top="23" width="12" height="4.5" text="Jahr" size="8" bold="true"/>
    <label name="{MONAT}" left="97" top="23" width="12" height="4.5" text="Monat" size="8" bold="true"/>
    <label name="ppKopfMenge" left="109" top="23" width="19" height="4.5" text="Menge" size="8" bold="true" align="right"/>
    <label name="ppKopfKosten" left="129" top="23" width="20" height="4.5" text="var. Kosten" size="8" bold="true" align="right"/>
    <label name="ppKopfUmsatz" left="149" top="23" width="20" height="4.5" text="Umsatz" size="8" bold="true" align="right"/>
    <label name="ppKopfGewinn" left="169" top="23" width="21" height="4.5" text="Deck.beitrag" size="8" bold="true" align="right"/>
    <line name="ppLine1" left="0" top="28" width="190" height="0.3" pen="0.3"/>
  </band>
  <band kind="groupHeader" name="ppGroupHeaderBand1" group="ppGroup1" height="7">
    <label name="ppGruppeKopf" left="0" top="1" width="28" height="5" text="{GRUPPETEXT}" size="10" bold="true"/>
    <field name="ppGruppeName" left="28" top="1" width="120" height="5" field="{GRUPPENNAME}" size="10" bold="true"/>
  </band>
  <band kind="groupHeader" name="ppGroupHeaderBand2" group="ppGroup2" height="6" stretch="true">
    <region name="{KOPF}" left="0" top="0" width="190" height="6">
      <box name="{RAHMENKOPF}" left="0" top="0.5" width="190" height="5" pen="0.2" fill="#eeeeee"/>
      <field name="ppNrKopf" left="1" top="1" width="24" height="4.5" field="{NR}" size="9" bold="true"/>
      <field name="ppNameKopf" left="25" top="1" width="100" height="4.5" field="{NAME}" size="9" bold="true"/>
    </region>
  </band>
  <band kind="detail" name="ppDetailBand1" height="5" stretch="true">
    <region name="{DETAILS}" left="0" top="0" width="190" height="5">
      <field name="ppJahr" left="84" top="0.3" width="12" height="4.4" field="Jahr" size="8"/>
      <field name="{MONATTEXT}" left="97" top="0.3" width="12" height="4.4" field="Monat" size="8" onGetText="{MONATTEXT}GetText"/>
      <field name="ppMenge" left="109" top="0.3" width="19" height="4.4" field="Menge" format=",0.00;-,0.00" size="8" align="right"/>
      <field name="ppKosten" left="129" top="0.3" width="20" height="4.4" field="VariableKosten" format=",0.00;-,0.00" size="8" align="right"/>
      <field name="ppUmsatz" left="149" top="0.3" width="20" height="4.4" field="Nettoerloes" format=",0.00;-,0.00" size="8" align="right"/>
      <field name="ppGewinn" left="169" top="0.3" width="21" height="4.4" field="Gewinn" format=",0.00;-,0.00" size="8" align="right"/>
    </region>
  </band>
  <band kind="groupFooter" name="ppGroupFooterBand2" group="ppGroup2" height="6">
    <region name="{FUSS}" left="0" top="0" width="190" height="6">
      <box name="{RAHMENFUSS}" left="0" top="0.5" width="190" height="5" pen="0.2"/>
      <field name="ppNrFuss" left="1" top="1" width="24" height="4.5" field="{NR}" size="8"/>
      <field name="ppNameFuss" left="25" top="1" width="58" height="4.5" field="{NAME}" size="8"/>
      <label name="{SUMME}" left="84" top="1" width="25" height="4.5" text="{SUMMETEXT}" size="8" bold="true"/>
      <sum name="sum_menge_2" left="109" top="1" width="19" height="4.5" field="Menge" reset="ppGroup2" format=",0.00;-,0.00" size="8" align="right"/>
      <sum name="sum_kosten_2" left="129" top="1" width="20" height="4.5" field="VariableKosten" reset="ppGroup2" format=",0.00;-,0.00" size="8" align="right"/>
      <sum name="sum_umsatz_2" left="149" top="1" width="20" height="4.5" field="Nettoerloes" reset="ppGroup2" format=",0.00;-,0.00" size="8" align="right"/>
      <sum name="sum_gewinn_2" left="169" top="1" width="21" height="4.5" field="Gewinn" reset="ppGroup2" format=",0.00;-,0.00" size="8" align="right"/>
    </region>
  </band>
  <band kind="groupFooter" name="ppGroupFooterBand1" group="ppGroup1" height="8">
    <line name="ppLine2" left="0" top="0.5" width="190" height="0.3" pen="0.3"/>
    <label name="ppGruppeFuss" left="0" top="1.5" width="28" height="5" text="{GRUPPETEXT}" size="9" bold="true"/>
    <field name="ppGruppeNameFuss" left="28" top="1.5" width="80" height="5" field="{GRUPPENNAME}" size="9" bold="true"/>
    <sum name="sum_menge_1" left="109" top="1.5" width="19" height="5" field="Menge" reset="ppGroup1" format=",0.00;-,0.00" size="8" bold="true" align="right"/>
    <sum name="sum_kosten_1" left="129" top="1.5" width="20" height="5" field="VariableKosten" reset="ppGroup1" format=",0.00;-,0.00" size="8" bold="true" align="right"/>
    <sum name="sum_umsatz_1" left="149" top="1.5" width="20" height="5" field="Nettoerloes" reset="ppGroup1" format=",0.00;-,0.00" size="8" bold="true" align="right"/>
    <sum name="sum_gewinn_1" left="169" top="1.5" width="21" height="5" field="Gewinn" reset="ppGroup1" format=",0.00;-,0.00" size="8" bold="true" align="right"/>
  </band>
  <band kind="summary" name="ppSummaryBand1" height="10">
    <line name="ppLine3" left="0" top="1" width="190" height="0.5" pen="0.5"/>
    <label name="ppGesamt" left="0" top="3" width="40" height="5" text="Gesamtbeträge:" size="10" bold="true"/>
    <sum name="sum_menge" left="104" top="3" width="24" height="5" field="Menge" format=",0.00;-,0.00" size="8" bold="true" align="right"/>
    <sum name="sum_kosten" left="129" top="3" width="20" height="5" field="VariableKosten" format=",0.00;-,0.00" size="8" bold="true" align="right"/>
    <sum name="sum_umsatz" left="149" top="3" width="20" height="5" field="Nettoerloes" format=",0.00;-,0.00" size="8" bold="true" align="right"/>
    <sum name="sum_gewinn" left="169" top="3" width="21" height="5" field="Gewinn" format=",0.00;-,0.00" size="8" bold="true" align="right"/>
  </band>
  <band kind="pageFooter" name="ppFooterBand1" height="8">
    <label name="ppSeite" left="160" top="2" width="14" height="4.5" text="Seite :" size="8"/>
    <system name="ppSeitennummer" value="pageNumber" left="174" top="2" width="16" height="4.5" size="8" align="right"/>
  </band>
</report>
)rtm";

}  // namespace

// Fills the shared layout for one report. Its elements span 190 mm, the 210 mm of A4 less two
// margins of 10, so the last column starts at 169 and is 21 wide. ppGroup1 breaks on the group
// field and starts a new page, ppGroup2 breaks on the article or customer number; the rows must
// therefore arrive sorted by group and then by number. The sums of the summary band have no reset
// group and run through the whole report.
QByteArray StatistikBerichtXml(TStatistikArt art) {
    const TBerichtNamen& n = BerichtNamen(art);
    QString xml = QString::fromUtf8(kLayout);
    // A copy, because the table is shared and constant while the element names below are added for
    // this replacement.
    QHash<QString, QString> e = n.Ersetzungen;
    // From here on the element names become placeholders as well: {KOPF} turns into
    // reg_artikel_kopf or reg_kunde_kopf, the very name BeforePrint looks up.
    e.insert(QStringLiteral("BERICHT"), n.Bericht);
    e.insert(QStringLiteral("DATEN"), n.Daten);
    e.insert(QStringLiteral("ZEITRAUM"), n.Zeitraum);
    e.insert(QStringLiteral("JAHR"), n.Jahr);
    e.insert(QStringLiteral("MONAT"), n.Monat);
    e.insert(QStringLiteral("SUMME"), n.Summe);
    e.insert(QStringLiteral("KOPF"), n.Kopf);
    e.insert(QStringLiteral("FUSS"), n.Fuss);
    e.insert(QStringLiteral("DETAILS"), n.Details);
    e.insert(QStringLiteral("RAHMENKOPF"), n.RahmenKopf);
    e.insert(QStringLiteral("RAHMENFUSS"), n.RahmenFuss);
    e.insert(QStringLiteral("MONATTEXT"), n.MonatText);
    // The hash yields its entries in no fixed order, and the result does not depend on it: the
    // braces keep {NR} from matching inside {NRKOPF}, and no value contains a placeholder itself.
    // The values go into XML attributes as they are, so a new text with an ampersand or a double
    // quote has to be entered in escaped form.
    for (auto it = e.cbegin(); it != e.cend(); ++it)
        xml.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    // UTF-8, as the XML declaration at the head of the layout states.
    return xml.toUtf8();
}

// The class declares rp before m_art, so rp is initialised first and its name must come from the
// parameter art; m_art has no value yet at that point.
TStatistikBericht::TStatistikBericht(TStatistikArt art) : rp(BerichtNamen(art).Bericht), m_art(art) {
    const TBerichtNamen& n = BerichtNamen(art);
    rp.SetTemplate(ParseReportTemplate(StatistikBerichtXml(art), n.Bericht));
    // The event name has to equal the layout's beforePrint attribute, for example
    // rp_report_artikelBeforePrint. The handlers capture this and so read the choices as they
    // stand when the report prints, not as they were at construction.
    rp.OnEvent(n.Bericht + QStringLiteral("BeforePrint"), [this](TReport& r) { BeforePrint(r); });
    rp.OnGetText(n.MonatText + QStringLiteral("GetText"), [this](TReport& r, QString& t) { MonatGetText(r, t); });
    // The preview opens maximised at 100 %, as every screen preview does.
    rp.OnEvent(n.Bericht + QStringLiteral("PreviewFormCreate"), [](TReport&) {});
}

// Carries the page's choices into the parsed layout. It assigns every state anew, visible as well
// as hidden, so the same object can print once with and once without the months.
void TStatistikBericht::BeforePrint(TReport& r) {
    const TBerichtNamen& n = BerichtNamen(m_art);
    r.Element(n.Zeitraum).SetText(VonText + QStringLiteral(" - ") + BisText);
    // n.Fuss is missing from this list on purpose of the layout: the footer region holds the
    // number, the name and the sums, which have to print in both forms. Only its frame and its
    // "Summe" label go, since a single line per article or customer needs neither.
    for (const QString& name : {n.Details, n.Jahr, n.Monat, n.Summe, n.RahmenKopf, n.RahmenFuss, n.Kopf})
        r.Element(name).SetVisible(Monatsverlauf);
    // Without the months the detail and the article's head give their room away; the footer is the line.
    r.Band(QStringLiteral("ppDetailBand1")).SetVisible(Monatsverlauf);
    // The regions alone are not enough: a band that stayed visible would still take its height, 5
    // mm for each month and 6 mm for each head.
    r.Band(QStringLiteral("ppGroupHeaderBand2")).SetVisible(Monatsverlauf);
}

// Replaces the month number of the current row by its short name, so 3 prints as "Mär". A number
// outside 1 to 12 prints as it is, because MonatsName passes it through.
void TStatistikBericht::MonatGetText(TReport& r, QString& text) { text = MonatsName(r.FieldValue(QStringLiteral("Monat")).toInt()); }

// Prints the rows on the given device and returns what Print reports. VonText, BisText and
// Monatsverlauf have to be set before the call, as BeforePrint reads them while printing.
bool TStatistikBericht::Ausgeben(const TStatistikBerichtZeilen& zeilen, TReportDevice geraet, const QString& pdf) {
    // Checked before the report is touched, so an empty result opens no preview and writes no
    // file.
    if (zeilen.Zeilen.isEmpty()) {
        ShowMessage(QStringLiteral("Keine Daten für Ausdruck !"));
        return false;
    }
    // A new pipeline for each call, so a second print does not add its rows to those of the first.
    // The values of a row are matched to Felder by position and must keep that order.
    auto p = std::make_shared<TMemoryPipeline>(zeilen.Felder);
    for (const QVariantList& z : zeilen.Zeilen)
        p->AddRow(z);
    // The name must equal the dataset attribute of the layout, which was filled from the same
    // Daten entry; through it the bands find their rows.
    rp.SetDataPipeline(BerichtNamen(m_art).Daten, p);
    rp.DeviceType = geraet;
    rp.TextFileName = pdf;
    // The document is named after the report's printed title, "Artikelstatistik" or
    // "Kundenstatistik".
    rp.DocumentName = BerichtNamen(m_art).Ersetzungen.value(QStringLiteral("TITEL"));
    return rp.Print();
}
