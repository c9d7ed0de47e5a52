/*
 * Returns the whole pro-forma layout as one XML text built into the program. Groups nest from
 * Firma down to Auftrag_nr, and the bands hang on them by group name. Content reaches the elements
 * in three ways: from a dataset field or sum, from handlers named in beforePrint and onGetText,
 * and from code that looks an element up by name. Element and handler names are therefore a
 * contract with the report code, and renaming one on this side alone cuts that link. Elements
 * marked visible="false" stay off the paper until code switches them on, which is why several of
 * them can share one position.
 */
#include "documents/output/rp_probefaktura.h"

// The pro-forma report's own layout. The pro-forma run loads no template file: this is what prints. It is
// the invoice layout rearranged: the head of each pro-forma in the header of the group on
// `Strasse_Hnr_EKU` (a new page for each), its totals, terms and closing remarks in that group's footer.
QByteArray ProbefakturaLayoutXml() {
    // Nothing may stand before the XML declaration, so the literal opens right at it; a note
    // written inside would become layout data. Umlauts must stay UTF-8, as declared. Children in a
    // region carry band coordinates: lbl_kunde has top 53.181 like reg_kunde_1, so moving a region
    // means moving its children too. Blocks end at one right edge, 13.758 + 183.357 = 197.115,
    // inside the 210 - 2 * 6.35 = 197.3 between the margins. Footer sums reset on ppGroup5, so
    // each pro-forma totals only its own rows. The shiftRelativeTo chains name the region directly
    // above and must be relinked when one is removed.
    return QByteArrayLiteral(R"rtm(<?xml version="1.0" encoding="UTF-8"?>
<report name="rp_rechnung" caption="Rechnung" dataset="pl_rechnung" beforePrint="rp_rechnungBeforePrint" twoPass="true">
  <page paper="A4" orientation="portrait" marginLeft="6.35" marginTop="6.35" marginRight="6.35" marginBottom="6.35"/>
  <group name="ppGroup1" field="Firma"/>
  <group name="ppGroup6" field="Kunde"/>
  <group name="ppGroup7" field="Rechnungsempfaenger"/>
  <group name="ppGroup8" field="Name_EKU"/>
  <group name="ppGroup5" field="Strasse_Hnr_EKU" newPage="true"/>
  <group name="ppGroup4" field="Periode_ls"/>
  <group name="ppGroup3" field="Lieferschein_nr"/>
  <group name="ppGroup9" field="Periode_au"/>
  <group name="ppGroup10" field="Auftrag_nr"/>
  <band kind="pageHeader" name="ppHeaderBand1" height="0"/>
  <band kind="groupHeader" name="ppGroupHeaderBand5" group="ppGroup5" height="112.500" stretch="true" beforePrint="ppGroupHeaderBand5BeforePrint">
      <image name="im_kopf" left="13.758" top="0" width="112.713" height="42.863" keepAspect="true"/>
      <richtext name="me_firmenkopf" left="128.588" top="0" width="68.527" height="45.773" field="Anschrift_FI" size="9"/>
      <field name="ed_firma_kurz" left="13.650" top="43.500" width="107" height="3.5" field="Name_FI" onGetText="ed_firma_kurzGetText" size="7" underline="true"/>
      <box name="ppShape3" left="128.588" top="47.890" width="68.527" height="23.813" pen="0" fill="#ececec"/>
      <label name="lbl_kundendaten" left="130.175" top="48.683" width="65" height="4.2" text="Kundendaten" size="9" bold="true"/>
      <region name="reg_kunde_1" left="130.175" top="53.181" width="66.9" height="4.1">
        <label name="lbl_kunde" left="130.175" top="53.181" width="21.5" height="4.1" text="Kunden Nr.:" size="8"/>
        <field name="ppDBText2" left="151.871" top="53.181" width="45.2" height="4.1" field="Rechnungsempfaenger" size="8" onGetText="ppDBText2GetText"/>
      </region>
      <region name="reg_kunde_2" left="130.175" top="57.381" width="66.9" height="4.1" shiftRelativeTo="reg_kunde_1">
        <label name="lbl_telefon" left="130.175" top="57.381" width="21.5" height="4.1" text="Telefon:" size="8"/>
        <field name="ppTelefonPrivat" left="151.871" top="57.381" width="45.2" height="4.1" field="TelefonPrivat" size="8"/>
      </region>
      <region name="reg_kunde_3" left="130.175" top="61.581" width="66.9" height="4.1" shiftRelativeTo="reg_kunde_2">
        <label name="lbl_email" left="130.175" top="61.581" width="21.5" height="4.1" text="Email:" size="8"/>
        <field name="ppEMail1" left="151.871" top="61.581" width="45.2" height="4.1" field="EMail1" size="8"/>
      </region>
      <region name="reg_kunde_4" left="130.175" top="65.781" width="66.9" height="4.1" shiftRelativeTo="reg_kunde_3">
        <label name="lbl_uid" left="130.175" top="65.781" width="21.5" height="4.1" text="Kunden UID:" size="8"/>
        <field name="ppUIDNummer" left="151.871" top="65.781" width="45.2" height="4.1" field="UIDNummer" size="8"/>
      </region>
      <label name="lbl_bearbeiter2_re" left="130.175" top="74.083" width="21" height="4.1" text="Bearbeiter:" size="8"/>
      <label name="lbl_bearbeiter_re" left="150.548" top="74.083" width="46.567" height="4.1" text="" size="8" align="right"/>
      <label name="lbl_datum" left="130.175" top="78.317" width="25" height="4.1" text="Datum:" size="8"/>
      <system name="ppDatum" value="printDate" left="169.388" top="78.317" width="27.727" height="4.1" format="dd.mm.yyyy" size="8" align="right"/>
      <label name="lbl_lzr" left="130.175" top="82.550" width="30" height="4.1" text="Leistungszeitraum:" size="8"/>
      <label name="lbl_lzr2" left="159.650" top="82.550" width="37.465" height="4.1" text="" size="8" align="right"/>
      <label name="lbl_rechnungsdatum" left="130.175" top="86.783" width="30" height="4.1" text="Rechnungsdatum:" size="8"/>
      <field name="ppDBText22" left="159.650" top="86.783" width="37.465" height="4.1" field="Rechnungsdatum" onGetText="ppDBText22GetText" size="8" align="right"/>
      <region name="reg_kundenadresse" left="13.650" top="54.770" width="107" height="19.845">
        <field name="ppDBText1" left="13.650" top="54.770" width="107" height="3.969" field="Name_KU" size="9"/>
        <field name="ppDBText23" left="13.650" top="58.739" width="107" height="3.969" field="Zusatzname_KU" size="9"/>
        <field name="ppKunden_Strasse" left="13.650" top="62.708" width="107" height="3.969" field="Kunden_Strasse" size="9"/>
        <field name="ppDBText25" left="13.650" top="66.677" width="107" height="3.969" field="Kunden_Ort" size="9" onGetText="ppDBText25GetText"/>
        <field name="ppName_LA" left="13.650" top="70.646" width="107" height="3.969" field="Name_LA" size="9"/>
      </region>
      <region name="reg_einmalkundenadresse" left="13.650" top="56.622" width="107" height="11.906">
        <field name="ppName_EKU" left="13.650" top="56.622" width="107" height="3.969" field="Name_EKU" size="9"/>
        <field name="ppStrasse_Hnr_EKU" left="13.650" top="60.591" width="107" height="3.969" field="Strasse_Hnr_EKU" size="9"/>
        <field name="ppDBText34" left="13.650" top="64.559" width="107" height="3.969" field="Ort_EKU" onGetText="ppDBText34GetText" size="9"/>
      </region>
      <label name="lbl_rechnungsnummer" left="13.758" top="88.371" width="40" height="5.2" text="Rechnung Nr." size="11" bold="true"/>
      <field name="ppDBText19" left="54.650" top="88.371" width="73" height="5.2" field="Rechnung_nr" onGetText="ppDBText19GetText" size="11" bold="true"/>
      <field name="ppHinweis" left="13.650" top="94.192" width="113.771" height="4.1" field="Hinweis" size="8"/>
      <region name="reg_kopftext" left="13.758" top="99.220" width="168.805" height="5.300" stretch="true">
        <memo name="me_kopftext" left="13.758" top="99.520" width="168.805" height="4.5" field="Kopftext" size="9" stretch="true"/>
      </region>
      <region name="reg_feldbezeichnung" left="13.758" top="105.000" width="183.357" height="6.879" shiftRelativeTo="reg_kopftext">
        <box name="ppShape1" left="13.758" top="105.000" width="183.357" height="6.879" pen="0" fill="#d9d9d9"/>
        <label name="lbl_artikel" left="15.081" top="106.300" width="29" height="4.2" text="Artikel NR" size="8" align="left"/>
        <label name="lbl_artikelname" left="44.650" top="106.300" width="68" height="4.2" text="Artikelbezeichnung" size="8" align="left"/>
        <label name="lbl_mwst" left="113.150" top="106.300" width="8" height="4.2" text="MWST" size="6" align="center"/>
        <label name="lbl_menge" left="120.650" top="106.300" width="14" height="4.2" text="Menge" size="8" align="right"/>
        <label name="lbl_einheit" left="136.790" top="106.300" width="7.5" height="4.2" text="EH" size="8" align="left"/>
        <label name="lbl_preis" left="144.463" top="106.300" width="16" height="4.2" text="Preis" size="8" align="right"/>
        <label name="lbl_rabatt" left="161.661" top="106.300" width="11" height="4.2" text="Rabatt" size="8" align="right"/>
        <label name="lbl_betrag" left="174.361" top="106.300" width="22.646" height="4.2" text="Betrag" size="8" align="right" bold="true"/>
      </region>
      <region name="reg_unsichtbar" left="76.729" top="2.646" width="50" height="5" visible="false">
        <label name="lbl_unsichtbar" left="76.729" top="2.646" width="50" height="4" text="hier Komponenten unsichtbar machen" size="7"/>
        <field name="ed_leistungszeitraum" left="76.729" top="2.646" width="50" height="4" field="Leistungszeitraum" size="7"/>
      </region>
  </band>
  <band kind="groupHeader" name="ppGroupHeaderBand3" group="ppGroup3" height="5.5" stretch="true" beforePrint="ppGroupHeaderBand3BeforePrint">
      <region name="reg_lieferschein" left="13.758" top="0.6" width="183.357" height="4.6">
        <label name="lbl_ls" left="15.081" top="0.8" width="14" height="4.1" text="LS Nr.:" size="8" bold="true"/>
        <field name="ppLieferschein_nr" left="29.150" top="0.8" width="25" height="4.1" field="Lieferschein_nr" size="8" bold="true"/>
        <label name="lbl_lieferdatum" left="55.650" top="0.8" width="20" height="4.1" text="Lieferdatum:" size="8"/>
        <field name="ppLieferdatum" left="75.650" top="0.8" width="25" height="4.1" field="Lieferdatum" format="dd.mm.yyyy" size="8"/>
      </region>
  </band>
  <band kind="groupHeader" name="ppGroupHeaderBand10" group="ppGroup10" height="5.5" stretch="true" beforePrint="ppGroupHeaderBand10BeforePrint">
      <region name="reg_auftrag" left="13.758" top="0.6" width="183.357" height="4.6">
        <label name="lbl_auftragsnummer" left="15.081" top="0.8" width="14" height="4.1" text="Auf.Nr.:" size="8" bold="true"/>
        <field name="ppAuftrag_nr" left="29.150" top="0.8" width="25" height="4.1" field="Auftrag_nr" size="8" bold="true"/>
        <label name="lbl_auftragsdatum" left="55.650" top="0.8" width="20" height="4.1" text="Auftr.datum:" size="8"/>
        <field name="ppAuftragsdatum" left="75.650" top="0.8" width="25" height="4.1" field="Auftragsdatum" format="dd.mm.yyyy" size="8"/>
      </region>
  </band>
  <band kind="detail" name="ppDetailBand1" height="36.956" stretch="true" beforePrint="ppDetailBand1BeforePrint">
      <region name="reg_detail" left="13.758" top="0.529" width="183.357" height="4.500" stretch="true">
        <field name="ppArtikel" left="15.081" top="0.529" width="29" height="4.2" field="Artikel" size="8" bold="true"/>
        <field name="fe_name_ar" left="44.650" top="0.529" width="68" height="4.2" field="Name_AR" size="8" bold="true" wordWrap="true" stretch="true"/>
        <field name="lbl_mwst2" left="113.150" top="0.529" width="8" height="4.2" field="MWST" onGetText="lbl_mwst2GetText" size="8" align="center"/>
        <field name="ppMenge" left="120.650" top="0.529" width="14" height="4.2" field="Menge" format=",0.00;-,0.00" size="8" align="right"/>
        <field name="ppEinheit" left="136.790" top="0.529" width="7.5" height="4.2" field="Einheit" size="8"/>
        <field name="ppDBText59" left="144.463" top="0.529" width="16" height="4.2" field="PreisU" format=",0.00;-,0.00" onGetText="ppDBText59GetText" size="8" align="right"/>
        <field name="ed_rabatt_re" left="161.661" top="0.529" width="11" height="4.2" field="Rabatt" format="0.00%;-0.00%" size="8" align="right"/>
        <field name="ppDBText56" left="174.361" top="0.529" width="22.646" height="4.2" field="Betrag" format=",0.00;-,0.00" onGetText="ppDBText56GetText" size="8" align="right"/>
      </region>
      <region name="reg_text" left="44.650" top="5.200" width="152" height="4.300" stretch="true" shiftRelativeTo="reg_detail">
        <memo name="ppText" left="44.650" top="5.200" width="152" height="4.1" field="Text" size="8" stretch="true"/>
      </region>
      <region name="reg_artikelbeschreibung" left="44.650" top="9.600" width="152" height="4.300" stretch="true" shiftRelativeTo="reg_text">
        <richtext name="fe_beschreibung_ar" left="44.650" top="9.600" width="152" height="4.1" field="Beschreibung_AR" size="8" stretch="true"/>
      </region>
      <region name="reg_zusatztext" left="44.650" top="14.000" width="152" height="4.300" stretch="true" shiftRelativeTo="reg_artikelbeschreibung">
        <richtext name="fe_zusatztext1" left="44.650" top="14.000" width="152" height="4.1" field="Zusatztext1" size="8" stretch="true"/>
      </region>
      <region name="reg_bild" left="15.081" top="18.400" width="29.633" height="18.556" visible="false" shiftRelativeTo="reg_zusatztext">
        <image name="im_bild" left="15.081" top="18.500" width="29.633" height="18.256" keepAspect="true"/>
      </region>
  </band>
  <band kind="groupFooter" name="ppGroupFooterBand5" group="ppGroup5" height="72.000" stretch="true" beforePrint="ppGroupFooterBand5BeforePrint">
      <region name="reg_betragdetails" left="13.758" top="2.000" width="183.357" height="40.000">
        <box name="ppShape4" left="13.758" top="2.000" width="183.357" height="21.500" pen="0.2"/>
        <label name="lbl_netto_a" left="150.019" top="5.969" width="15" height="4.1" text="Netto" size="8" visible="false"/>
        <sum name="sum_betrag_a" left="167.482" top="5.969" width="25" height="4.1" field="Betrag_A" reset="ppGroup5" format=",0.00;-,0.00" onGetText="sum_betrag_aGetText" size="8" align="right" visible="false"/>
        <label name="lbl_mwst_a" left="150.019" top="10.467" width="26" height="4.1" text="MWST A" size="8" visible="false"/>
        <variable name="var_mwst_a" type="double" left="172.509" top="10.467" width="20" height="4.1" format=",0.00;-,0.00" size="8" align="right" visible="false"/>
        <label name="lbl_netto_b" left="100.806" top="5.969" width="15" height="4.1" text="Netto" size="8" visible="false"/>
        <sum name="sum_betrag_b" left="118.004" top="5.969" width="25" height="4.1" field="Betrag_B" reset="ppGroup5" format=",0.00;-,0.00" onGetText="sum_betrag_bGetText" size="8" align="right" visible="false"/>
        <label name="lbl_mwst_b" left="100.806" top="10.467" width="26" height="4.1" text="MWST B" size="8" visible="false"/>
        <variable name="var_mwst_b" type="double" left="123.031" top="10.467" width="20" height="4.1" format=",0.00;-,0.00" size="8" align="right" visible="false"/>
        <label name="lbl_netto_c" left="51.594" top="5.969" width="15" height="4.1" text="Netto" size="8" visible="false"/>
        <sum name="sum_betrag_c" left="70.115" top="5.969" width="25" height="4.1" field="Betrag_C" reset="ppGroup5" format=",0.00;-,0.00" onGetText="sum_betrag_cGetText" size="8" align="right" visible="false"/>
        <label name="lbl_mwst_c" left="51.594" top="10.467" width="26" height="4.1" text="MWST C" size="8" visible="false"/>
        <variable name="var_mwst_c" type="double" left="75.142" top="10.467" width="20" height="4.1" format=",0.00;-,0.00" size="8" align="right" visible="false"/>
        <label name="lbl_netto_d" left="2.381" top="5.969" width="15" height="4.1" text="Netto" size="8" visible="false"/>
        <sum name="sum_betrag_d" left="19.579" top="5.969" width="25" height="4.1" field="Betrag_D" reset="ppGroup5" format=",0.00;-,0.00" onGetText="sum_betrag_dGetText" size="8" align="right" visible="false"/>
        <label name="lbl_mwst_d" left="2.381" top="10.467" width="26" height="4.1" text="MWST D" size="8" visible="false"/>
        <variable name="var_mwst_d" type="double" left="24.606" top="10.467" width="20" height="4.1" format=",0.00;-,0.00" size="8" align="right" visible="false"/>
        <label name="lbl_netto" left="150.019" top="5.969" width="15" height="4.1" text="Netto " size="8" visible="false"/>
        <sum name="sum_netto_betrag" left="163.513" top="5.969" width="28.2" height="4.1" field="Betrag" reset="ppGroup5" format=",0.00;-,0.00" size="8" align="right" visible="false"/>
        <sum name="clc_Skonto_Basis" left="15.346" top="17.610" width="20" height="4.1" field="Skonto_Basis" reset="ppGroup5" format=",0.00;-,0.00" size="8" visible="false"/>
        <sum name="clc_Skonto_Basis_A" left="15.346" top="17.610" width="20" height="4.1" field="Skonto_Basis_A" reset="ppGroup5" format=",0.00;-,0.00" size="8" visible="false"/>
        <sum name="clc_Skonto_Basis_B" left="15.346" top="17.610" width="20" height="4.1" field="Skonto_Basis_B" reset="ppGroup5" format=",0.00;-,0.00" size="8" visible="false"/>
        <sum name="clc_Skonto_Basis_C" left="15.346" top="17.610" width="20" height="4.1" field="Skonto_Basis_C" reset="ppGroup5" format=",0.00;-,0.00" size="8" visible="false"/>
        <sum name="clc_Skonto_Basis_D" left="15.346" top="17.610" width="20" height="4.1" field="Skonto_Basis_D" reset="ppGroup5" format=",0.00;-,0.00" size="8" visible="false"/>
        <label name="lbl_gesamtbetrag" left="105.834" top="17.610" width="58" height="4.6" text="Gesamtbetrag" onGetText="lbl_gesamtbetragGetText" size="9" bold="true" align="right"/>
        <variable name="var_gesamtbetrag" type="double" left="166.688" top="17.610" width="25.027" height="4.6" format=",0.00;-,0.00" size="9" bold="true" align="right"/>
        <line name="ln_gesamtbetrag" left="166.688" top="22.400" width="25.027" height="0" pen="0.3"/>
        <label name="lbl_headbedingungen" left="15.650" top="27.000" width="95" height="4.1" text="Zahlungsbedingungen" size="8" bold="true" visible="false"/>
        <label name="lbl_headdatum" left="113.650" top="27.000" width="30" height="4.1" text="zahlbar bis" size="8" bold="true" visible="false"/>
        <label name="lbl_headzahlbetrag" left="153.650" top="27.000" width="38" height="4.1" text="Zahlbetrag" size="8" bold="true" align="right" visible="false"/>
        <label name="lbl_skontotext" left="15.650" top="31.500" width="95" height="4.1" text="" size="8" visible="false"/>
        <label name="lbl_skontodatum" left="113.650" top="31.500" width="30" height="4.1" text="" size="8" visible="false"/>
        <label name="lbl_skontobetrag" left="153.650" top="31.500" width="38" height="4.1" text="" size="8" align="right" visible="false"/>
        <label name="lbl_nettotage" left="15.650" top="36.000" width="95" height="4.1" text="" size="8" visible="false"/>
        <label name="lbl_nettodatum" left="113.650" top="36.000" width="30" height="4.1" text="" size="8" visible="false"/>
        <label name="lbl_nettobetrag" left="153.650" top="36.000" width="38" height="4.1" text="" size="8" align="right" visible="false"/>
        <label name="lbl_zahlungbis" left="15.650" top="27.000" width="180" height="4.1" text="" size="8" visible="false"/>
      </region>
      <region name="reg_gutschrift_anmerkung" left="13.758" top="44.000" width="183.357" height="5.000" visible="false">
        <label name="lbl_gutschrift_anmerkung" left="13.758" top="44.000" width="183.357" height="4.5" text="Der Betrag wird in den nächsten Tagen auf ihr Konto überwiesen." size="9"/>
      </region>
      <region name="reg_innergemLieferung" left="13.758" top="49.000" width="183.357" height="5.000" visible="false" shiftRelativeTo="reg_gutschrift_anmerkung">
        <label name="lbl_innergemLieferung" left="13.758" top="49.000" width="183.357" height="4.5" text="steuerfreie innergemeinschaftliche Lieferung" size="9"/>
      </region>
      <region name="reg_bauleistung" left="13.758" top="54.000" width="183.357" height="5.000" visible="false" shiftRelativeTo="reg_innergemLieferung">
        <label name="lbl_bauleistung" left="13.758" top="54.000" width="183.357" height="4.5" text="Die Umsatzsteuer für diese Leistung schuldet nach §13b UStG der Leistungsempfänger." size="9"/>
      </region>
      <region name="reg_fusstexte" left="13.758" top="59.500" width="183.357" height="5" stretch="true" shiftRelativeTo="reg_bauleistung">
        <memo name="ppFusstext" left="13.758" top="59.500" width="183.357" height="4.5" field="Fusstext" size="9" stretch="true"/>
      </region>
      <region name="reg_drittland" left="13.758" top="65.000" width="183.357" height="5" stretch="true" visible="false" shiftRelativeTo="reg_fusstexte">
        <memo name="lbl_drittland" left="13.758" top="65.000" width="183.357" height="4.5" text="" size="9" stretch="true"/>
      </region>
  </band>
  <band kind="pageFooter" name="ppFooterBand1" height="32.015">
      <line name="ppLine2" left="13.650" top="1.852" width="183.357" height="0" pen="0.2"/>
      <region name="reg_fusstext" left="13.650" top="2.646" width="183.357" height="23.5">
        <memo name="ppDBMemo1" left="13.650" top="2.646" width="44.979" height="23.5" field="Fusstext1" size="7"/>
        <memo name="ppDBMemo2" left="59.796" top="2.646" width="44.979" height="23.5" field="Fusstext2" size="7"/>
        <memo name="ppDBMemo3" left="105.834" top="2.646" width="44.979" height="23.5" field="Fusstext3" size="7"/>
        <memo name="ppDBMemo4" left="152.136" top="2.646" width="44.979" height="23.5" field="Fusstext4" size="7"/>
      </region>
      <field name="ed_firmenuid" left="13.650" top="27.252" width="68" height="4" field="FirmaUID" onGetText="ed_firmenuidGetText" size="7"/>
      <label name="lbl_seite" left="84.340" top="27.252" width="16" height="4" text="Seite" size="8" align="right"/>
      <system name="ppSeitennummer" value="pageNumber" left="101.600" top="27.252" width="15" height="4" size="8"/>
  </band>
  <band kind="summary" name="ppSummaryBand1" height="0"/>
</report>
)rtm");
}
