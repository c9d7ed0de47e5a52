#include "core/rules/handyabfragen.h"

namespace {
const char* const kAbfragen[] = {
        "sql.select_benutzer=SELECT BenutzerLogin,PIN,ID_Ang FROM Angestellte",
        "sql.select_anmeldungpruefen=SELECT BenutzerLogin,ID_Ang FROM Angestellte where BenutzerLogin = ? and PIN = ?",
        "sql.select_GastroObjekte=Select Ort,Tischnummer,YPositionMobile,XPositionMobile from GastroObjekte order by Ort,Tischnummer",
        "sql.select_GastroPositionenTisch=Select Artikelname,Preis,Sum(Menge) AS Gesamtmenge,Rabatt,Position_X,Text from GastroPositionen where Tischnummer = ? group by Artikelname,Preis,Rabatt,Position_X,Text order by Artikelname",
        "sql.update_Zahlung=Update Gastropositionen Set MengeAbrechnen = Menge,Abrechnen = 1 where Tischnummer = ?  and Position_X = ? ",
        "sql.insert_Druckauftrag_Zahlung=INSERT INTO DruckAuftraege (DruckerID , DruckFormular, Datum ,Fertig,DruckAnzahl,Info,Tischnummer,AngestelltenID,Kunde,Firma,Kassanummer,MobileKassanummer,Zahlungsart,MitUmsatzsteuer,Kellnerzettel,Benutzer,ZeitStempelString) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        "sql.select_artikelgruppen=select Artikelgruppe,Name_AG,Reihenfolge,Farbe from Artikelgruppen  WHERE IstKassaGruppe = 1",
        "sql.select_artikelstamm=select Artikel,Name_AR,Preis1,Preis2,Preis3,Einheit,MWST,Lagerfuehrung,IstFavorit,Favoritenreihenfolge,ButtonFarbe,ReihenFolgeInGruppe,Buttontext1,Buttontext2,IstKuechenArtikel,IstSchankArtikel,IstGebaeckArtikel,Artikelgruppe,HandyButtontext1,HandyButtontext2,IstBeilage from Artikelstamm  WHERE IstKassaArtikel = 1 and Aktiv = 1",
        "sql.insert_Gastroposition=INSERT INTO Gastropositionen (Artikel,Menge, MengeAbrechnen, ArtikelName,Einheit,IstKuechenArtikel,IstSchankArtikel,IstGebaeckArtikel,Preis,Einkaufspreis,Rabatt,Tischnummer,ZeitStempel,ZeitStempelString,Text,Gesamt,Info,RabattFuerAnzeige,BonBetrag,Erledigt,Abrechnen,PreisOriginal,KuechenInfo,Markierung,MwStSatz,Lagerfuehrung,Position_X,BildDatei,Angestellter) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        "sql.select_MaxGastroPosition=SELECT Max(Position_X) As Maxnummer FROM Gastropositionen",
        "sql.update_ZeitStempelKueche=Update Aenderungen Set ZeitStempelKueche = ?",
        "sql.update_ZeitStempelSchank=Update Aenderungen Set ZeitStempelSchank = ?",
        "sql.update_ZeitStempelGebaeck=Update Aenderungen Set ZeitStempelGebaeck = ?",
        "sql.insert_Druckauftrag_Bons=INSERT INTO DruckAuftraege (DruckerID , DruckFormular, Datum ,Fertig,DruckAnzahl,Info,Tischnummer,Benutzer,ZeitStempelString) VALUES (?,?,?,?,?,?,?,?,?)",
        "sql.update_AlleAufNichtAbrechnen=Update Gastropositionen Set MengeAbrechnen = 0,Abrechnen = 0 where Tischnummer = ?",
        "sql.insert_Druckauftrag_Tischaktualisieren=INSERT INTO DruckAuftraege (DruckerID , DruckFormular, Datum ,Fertig,DruckAnzahl,Info,Tischnummer,AngestelltenID,Kunde,Firma,Kassanummer,MobileKassanummer,Zahlungsart,MitUmsatzsteuer,Kellnerzettel,Benutzer) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        "sql.select_barverkaufnummer=Select Barverkauf_nr,BarBetrag,MWSTABetrag,MWSTBBetrag,MWSTCBetrag,MWSTDBetrag,NettoABetrag,NettoBBetrag,NettoCBetrag,NettoDBetrag,KassenID,OCRText1,OCRText2,OCRText3,QRData1,QRData2,QRData3 from BarverkaeufeGastro where DatumUhrzeitString = ? group by Barverkauf_nr,BarBetrag,MWSTABetrag,MWSTBBetrag,MWSTCBetrag,MWSTDBetrag,NettoABetrag,NettoBBetrag,NettoCBetrag,NettoDBetrag,KassenID,OCRText1,OCRText2,OCRText3,QRData1,QRData2,QRData3 ",
        "sql.select_firmenname=Select Name_FI from Firmenstamm where Firma = 1 ",
        "sql.select_mwsteuern=SELECT MWST_A,MWST_B,MWST_C,MWST_D FROM MWST where Firma = 1 order by GueltigAb",
        "sql.select_uidnummer=Select FirmaUID from Firmenstamm where Firma = 1 ",
        "sql.select_tischstatus=Select Tischnummer from Gastropositionen group by Tischnummer ",
        "sql.delete_Gastropositionen=Delete from Gastropositionen where Tischnummer = ?  and Position_X = ? ",
        "sql.update_Gastroposition=Update Gastropositionen Set Tischnummer  = ?,Position_X = ? where  Tischnummer = ?  and Position_X = ?",
        "sql.select_MaxGastroPositionTisch=SELECT Max(Position_X) As Maxnummer FROM Gastropositionen where Tischnummer = ?",
        "sql.select_einstellungen=SELECT Top 1 Text1,Text2,Text3,Text4,Text5,Text6,Text7,Text8,Text9,Text10,Text11,Text12,Text13,Text14,Text15,Text16 FROM Einstellungen order by WebShopServerName desc",
        "sql.update_KartenZahlung=Update Gastropositionen Set  Lieferservice  = ?,TransactionID = ? where  Tischnummer = ?  and Position_X = ?",
        "sql.insert_Druckauftrag_StornoMobile=INSERT INTO DruckAuftraege (DruckerID , DruckFormular, Datum ,Fertig,DruckAnzahl,Info,AngestelltenID,Benutzer,ZeitStempelString,TransactionID) VALUES (?,?,?,?,?,?,?,?,?,?)",
};
} // namespace

QStringList HandyAbfragen() {
    QStringList zeilen;
    for (const char* a : kAbfragen)
        zeilen << QString::fromLatin1(a);
    return zeilen;
}
