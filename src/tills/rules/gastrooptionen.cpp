#include "tills/rules/gastrooptionen.h"

#include "core/data/query.h"
#include "tills/rules/bonkopf.h"
#include "tills/rules/kasseneinstellungen.h"

#include <QDate>
#include <algorithm>

QString TGastroOption::Eigenschaft() const {
    switch (Art) {
    case TGastroOptionArt::Haken: return QStringLiteral("checked");
    case TGastroOptionArt::Zahl:
    case TGastroOptionArt::Dezimal: return QStringLiteral("value");
    case TGastroOptionArt::Liste: return QStringLiteral("currentIndex");
    case TGastroOptionArt::Auswahl: return QStringLiteral("currentText");
    case TGastroOptionArt::Gruppe: return QStringLiteral("itemIndex");
    case TGastroOptionArt::Memo: return QStringLiteral("plainText");
    case TGastroOptionArt::Datum: return QStringLiteral("date");
    case TGastroOptionArt::Text:
    case TGastroOptionArt::Geheim: return QStringLiteral("text");
    }
    return QStringLiteral("text");
}

namespace {

using A = TGastroOptionArt;

QStringList Nummeriert(const QString& vorne, int von, int bis, const QString& hinten = QString()) {
    QStringList l;
    for (int i = von; i <= bis; ++i)
        l << vorne + QString::number(i) + hinten;
    return l;
}

// The lines of the list, page by page. Each helper appends one option to the page being filled.
class TListe {
public:
    QList<TGastroOption> Optionen;
    QString Seite;

    TGastroOption& Neu(A art, const QString& name, const QString& text, const QVariant& standard) {
        TGastroOption o;
        o.Seite = Seite;
        o.Art = art;
        o.Name = name;
        o.Beschriftung = text;
        o.Standard = standard;
        Optionen << o;
        return Optionen.last();
    }
    TGastroOption& Haken(const QString& name, const QString& text, bool standard = false) { return Neu(A::Haken, name, text, standard); }
    TGastroOption& Text(const QString& name, const QString& text, const QString& standard = QString()) {
        return Neu(A::Text, name, text, standard);
    }
    TGastroOption& Zahl(const QString& name, const QString& text, int standard, int min, int max) {
        TGastroOption& o = Neu(A::Zahl, name, text, standard);
        o.Min = min;
        o.Max = max;
        return o;
    }
    TGastroOption& Dezimal(const QString& name, const QString& text, double standard) { return Neu(A::Dezimal, name, text, standard); }
    TGastroOption& Liste(const QString& name, const QString& text, const QStringList& eintraege, int standard) {
        TGastroOption& o = Neu(A::Liste, name, text, standard);
        o.Eintraege = eintraege;
        return o;
    }
    TGastroOption& Auswahl(const QString& name, const QString& text, const QString& standard) { return Neu(A::Auswahl, name, text, standard); }
    TGastroOption& Gruppe(const QString& name, const QString& text, const QStringList& eintraege, int standard) {
        TGastroOption& o = Neu(A::Gruppe, name, text, standard);
        o.Eintraege = eintraege;
        return o;
    }
    TGastroOption& Memo(const QString& name, const QString& text, const QString& standard = QString()) {
        return Neu(A::Memo, name, text, standard);
    }
    TGastroOption& Datum(const QString& name, const QString& text) { return Neu(A::Datum, name, text, QDate()); }
    TGastroOption& Geheim(const QString& name, const QString& text, const QString& schluessel) {
        TGastroOption& o = Neu(A::Geheim, name, text, QString());
        o.GeheimSchluessel = schluessel;
        return o;
    }
};

const QStringList kComports = Nummeriert(QStringLiteral("COM"), 1, 20);
const QStringList kDruckerSlots = Nummeriert(QStringLiteral("Drucker #"), 1, 5);

void Einstellungen1(TListe& l) {
    l.Seite = QStringLiteral("ts_settings");
    l.Text(QStringLiteral("ed_kassanummer"), QStringLiteral("Kassanummer"), QStringLiteral("1"));
    for (int n = 1; n <= 20; ++n) {
        l.Auswahl(QStringLiteral("ed_a%1").arg(n), QStringLiteral("A%1").arg(n), QStringLiteral("kein Angestellter"));
        l.Text(QStringLiteral("ed_nra%1").arg(n), QStringLiteral("A%1").arg(n), QStringLiteral("-1")).Sichtbar = false;
    }
    l.Haken(QStringLiteral("cb_man_angestellten_wechsel_sperren"),
            QStringLiteral("Angestelltenwechsel sperren (A1,A2,A3.. für Addimat Stiftschloss sinvoll)"));
    l.Gruppe(QStringLiteral("rg_angestelltenmerken"), QStringLiteral("Angestellten merken"),
             {QStringLiteral("Angestellten nicht merken"), QStringLiteral("Angestellten pro Tisch merken"),
              QStringLiteral("letzten Angestellten merken"), QStringLiteral("Angestellten von Kellnerschloss")},
             2);
    l.Haken(QStringLiteral("cb_angestellteerzwingen"),
            QStringLiteral("Angestelltenauswahl fordern (es muß ein Angestellter bei einer Abrechnung ausgewählt sein)"));
    l.Haken(QStringLiteral("cb_kuechenbon"),
            QStringLiteral("Küchenbon für neue Bestellungen drucken (wenn Gastrokassa geschlossen wird)"), true);
    l.Haken(QStringLiteral("cb_schankbon"),
            QStringLiteral("Schankbon (Getränkebon) für neue Bestellungen drucken (wenn Gastrokassa geschlossen wird)"), true);
    l.Haken(QStringLiteral("cb_gebaeckbon"),
            QStringLiteral("Gebäckbon für neue Bestellungen drucken (wenn Gastrokassa geschlossen wird)"), true);
    l.Haken(QStringLiteral("cb_einzelkuechenbon"), QStringLiteral("für jeden Artikel einen eigenen Küchenbon drucken"));
    l.Haken(QStringLiteral("cb_einzelschankbon"), QStringLiteral("für jeden Artikel einen eigenen Schankbon drucken"));
    l.Haken(QStringLiteral("cb_einzelgebaeckbon"), QStringLiteral("für jeden Artikel einen eigenen Gebäckbon drucken"));
    l.Haken(QStringLiteral("cb_fuerjedegruppeeineneigenenkuechenbon"),
            QStringLiteral("Küchenbon getrennt drucken (wird durch Feld Sonstiges5 im Artikelstamm gesteuert). "));
    l.Haken(QStringLiteral("cb_statistik"), QStringLiteral("Statistiken pflegen (Artikelstatistik).Achtung verlangsamt die Abrechnung !"));
    const QStringList btexte{QStringLiteral("blutig"), QStringLiteral("medium"), QStringLiteral("medium well"), QStringLiteral("durch")};
    for (int n = 5; n <= 16; ++n)
        l.Text(QStringLiteral("ed_btext%1").arg(n), QStringLiteral("Kücheninformation Button-Texte festlegen"),
               n <= 8 ? btexte.at(n - 5) : QStringLiteral("Frei %1").arg(n - 8));
    l.Auswahl(QStringLiteral("cb_lagerort"), QStringLiteral("Lagerort"), kKeinLagerortText);
    TGastroOption& lo = l.Text(QStringLiteral("ed_lagerort"), QStringLiteral("Lagerort"), QStringLiteral("-17"));
    lo.Beschriftung = QString();
}

void Einstellungen2(TListe& l) {
    l.Seite = QStringLiteral("ts_sonstiges");
    l.Haken(QStringLiteral("cb_kassenladeoeffnen"), QStringLiteral("Kassenlade öffnen"));
    l.Text(QStringLiteral("ed_signalkassenlade"), QStringLiteral("Signal an RS232 oder USB"), QStringLiteral("A"));
    l.Liste(QStringLiteral("cb_comport"), QStringLiteral("Comport wählen"), kComports, 0);
    l.Haken(QStringLiteral("cb_leerdruck"), QStringLiteral("Kassenlade öffnen auch ohne Druck (Diskettenknopf Abrechnung)"));
    l.Text(QStringLiteral("ed_kassaoeffnen"), QStringLiteral("Kassa öffnen"));
    l.Gruppe(QStringLiteral("rg_impuls"), QStringLiteral("Impuls für Kassa öffnen"), {QStringLiteral("Impuls 1"), QStringLiteral("Impuls 2")}, 0);
    l.Haken(QStringLiteral("cb_pinfordern"), QStringLiteral("Administrator muß PIN eingeben"));
    l.Haken(QStringLiteral("cb_kuecheninfo"), QStringLiteral("Kücheninfo auf Rechnung und Kellnerzettel andrucken"), true);
    l.Haken(QStringLiteral("cb_anfangsbestanderzwingen"), QStringLiteral("Anfangsbestand erzwingen"));
    l.Haken(QStringLiteral("cb_bondrucktagesabrechnungen"), QStringLiteral("Tagesabrechnungen auf BON-Drucker drucken"), true);
    l.Gruppe(QStringLiteral("rg_tagesabrechnungsdatum"), QStringLiteral("Datum der Tagesabrechnung"),
             {QStringLiteral("aktuelles Datum"), QStringLiteral("gestriges Datum"), QStringLiteral("Datum wählbar")}, 0);
    l.Haken(QStringLiteral("cb_druckerauswahl"), QStringLiteral("Druckerauswahl bei Tagesabrechnungen"));
    l.Haken(QStringLiteral("cb_alletagesabrechnungenanzeigen"), QStringLiteral("alle Tagesabrechnungen anzeigen"), true);
    l.Haken(QStringLiteral("cb_tagesabrechnungtransaktion"), QStringLiteral("Tagesabrechnung in einer Transaktion"));
    l.Text(QStringLiteral("ed_tagesabrechnungen_pdf"), QStringLiteral("Ordner für PDF und RTF - Ablage der Tagesabrechnungen"));
    l.Haken(QStringLiteral("cb_artikeljournalnurgruppensumme"), QStringLiteral("bei Artikeljournal nur Gruppensumme drucken"));
    l.Haken(QStringLiteral("cb_zahlungsarten"), QStringLiteral("Zahlungsarten auswählen lassen"));
    l.Haken(QStringLiteral("cb_mengenaufaddieren"), QStringLiteral("Artikel verdichten (Menge aufaddieren aber nur wenn keine Stückliste)"));
    TGastroOption& kb = l.Haken(QStringLiteral("sw_kassenbuchg"), QStringLiteral("Kassenbuch führen"));
    kb.Aktiv = false;
    kb.AktivSpeichern = true;
}

void Einstellungen3(TListe& l) {
    l.Seite = QStringLiteral("ts_einstellungen3");
    l.Haken(QStringLiteral("cb_ausserhausverkauf"),
            QStringLiteral("Ausserhausverkauf aktivieren (Entscheidungsschalter in der Kasse wird dadurch rechts unten sichtbar)"));
    l.Liste(QStringLiteral("cb_mwstausserhaus"), QStringLiteral("MwSt - Satz für Ausserhausverkauf"),
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, 1);
    l.Haken(QStringLiteral("cb_plu"), QStringLiteral("PLU Eingabe für Bonierungen ermöglichen"));
    l.Haken(QStringLiteral("cb_menge_waehlbar"), QStringLiteral("Mengenschalter sichtbar"), true);
    l.Haken(QStringLiteral("cb_keinkellnerzettel"),
            QStringLiteral("Kellnerzettelmenü nicht anzeigen (nur sinnvoll wenn mit PLU Eingabe gearbeitet wird wegen Platz)"));
    l.Haken(QStringLiteral("cb_kellnerzettelnichtzulassen"), QStringLiteral("Kellnerzettel nicht zulassen"));
    l.Haken(QStringLiteral("cb_nurneueloeschbar"),
            QStringLiteral("nur neue Bonierungen löschbar für eingeschränkte Kellner (siehe Angestelltenrechte)"));
    l.Gruppe(QStringLiteral("rg_sortkuechenschankbon"), QStringLiteral("Sortierung Küchen-/Schank-/Gebäckbon"),
             {QStringLiteral("normale Sortierung nach Artikel"), QStringLiteral("Sortierung nach Erfassungsreihenfolge")}, 0);
    l.Gruppe(QStringLiteral("rg_positionssortierung"), QStringLiteral("Sortierung BON-Positionen"),
             {QStringLiteral("nach Artikel"), QStringLiteral("nach Speisen/Getränke"), QStringLiteral("nach Erfassung")}, 0);
    l.Haken(QStringLiteral("cb_schankkuechengebaeckbeiabrechnung"), QStringLiteral("Schankbon etc. auch bei Abrechnung dru."));
    l.Haken(QStringLiteral("cb_artikelbilder"), QStringLiteral("Artikelbilder aus Artikelstamm auf Schaltflächen anzeigen"), true);
    l.Zahl(QStringLiteral("ed_schriftgroesse"), QStringLiteral("Schriftgröße"), 10, 8, 30);
    l.Haken(QStringLiteral("cb_tischbezlang"), QStringLiteral("Tischbezeichnung lang anzeigen"));
    l.Haken(QStringLiteral("cb_kellnereinkommen"), QStringLiteral("Kellner kann Einnahmen checken"));
    l.Haken(QStringLiteral("cb_artikelverschieben"), QStringLiteral("Artikeltransfer auf einen anderen Tisch erlauben"), true);
    l.Haken(QStringLiteral("cb_datennichtangridbinden"),
            QStringLiteral("Bei Bonabrechnung Daten nicht an Liste binden .Abarbeitung geht dadurch etwas schneller."));
    l.Haken(QStringLiteral("cb_guthaben"), QStringLiteral("Guthaben abbuchen"));
    l.Gruppe(QStringLiteral("rg_schaltknopfwahl"), QStringLiteral("Abrechnungsschaltfläche Auswahl"),
             {QStringLiteral("nur speichern"), QStringLiteral("Scheck"), QStringLiteral("Rechnung"), QStringLiteral("RFID"),
              QStringLiteral("Sonstiges")},
             4);
    l.Dezimal(QStringLiteral("ed_AufschlagBankomatkarte"),
              QStringLiteral("automatischer Aufschlag auf Gesamtbetrag bei Bankomatkartenzahlung"), 0.0);
    l.Dezimal(QStringLiteral("ed_AufschlagKreditkarte"), QStringLiteral("automatischer Aufschlag auf Gesamtbetrag bei Kreditkartenzahlung"),
              0.0);
    l.Haken(QStringLiteral("cb_trinkgeld"), QStringLiteral("Trinkgeldposition mit prozentuellen Preis automatisch hinzufügen"));
    l.Haken(QStringLiteral("cb_kundeunterschrift"), QStringLiteral("Bewirtungsdaten auf BON drucken (Kundendaten,Unterschrift)"));
    l.Haken(QStringLiteral("cb_kundeneingabe"), QStringLiteral("Kundeneingabe ermöglichen"));
    l.Haken(QStringLiteral("cb_proformarechnung"), QStringLiteral("Proformarechnung (A8 wird für Proformarechnung verwendet)")).Sichtbar =
        false;
}

void BonDrucker(TListe& l) {
    l.Seite = QStringLiteral("ts_drucker");
    for (int n = 1; n <= 5; ++n) {
        l.Auswahl(QStringLiteral("cb_drucker%1").arg(n), QStringLiteral("Drucker #%1").arg(n), QStringLiteral("Default"));
        l.Auswahl(QStringLiteral("cb_papier%1").arg(n), QStringLiteral("Papier"), QStringLiteral("Custom"));
        l.Auswahl(QStringLiteral("cb_zufuhr%1").arg(n), QStringLiteral("Papierzufuhr"), QStringLiteral("Default"));
        l.Zahl(QStringLiteral("ed_anzahl_%1").arg(n), QStringLiteral("Anzahl Drucke"), 1, 1, 10);
    }
    l.Auswahl(QStringLiteral("cb_druckera4"), QStringLiteral("Drucker A4"), QStringLiteral("Default"));
    l.Auswahl(QStringLiteral("cb_papiera4"), QStringLiteral("Papier A4"), QStringLiteral("Custom"));
    l.Auswahl(QStringLiteral("cb_zufuhra4"), QStringLiteral("Papierzufuhr A4"), QStringLiteral("Default"));
    l.Zahl(QStringLiteral("ed_anzahl_a4"), QStringLiteral("Anzahl Drucke A4"), 1, 1, 10);
    l.Liste(QStringLiteral("cb_ansteuerungR"), QStringLiteral("Drucker Rechnung"), kDruckerSlots, 0);
    l.Liste(QStringLiteral("cb_ansteuerungK"), QStringLiteral("Drucker Küchenbon"), kDruckerSlots, 0);
    l.Liste(QStringLiteral("cb_ansteuerungS"), QStringLiteral("Drucker Schankbon"), kDruckerSlots, 0);
    l.Liste(QStringLiteral("cb_ansteuerungGK"), QStringLiteral("Drucker Gebäck/Kuchen/Aussenschank"), kDruckerSlots, 0);
    l.Liste(QStringLiteral("cb_ansteuerungJ"), QStringLiteral("Drucker Tagesabrechnung/Artikeljournal"), kDruckerSlots, 0);
    // the sample header until the firm data replace it (bonkopf.h)
    const TBonKopf& m = kMusterBonKopfGastro;
    const struct {
        const char* text;
        const char* haken;
        const char* titel;
        const QString& standard;
    } kopf[] = {
        {"ed_firma", "cb_firma", "Firma", m.Firma},
        {"ed_strasse", "cb_strasse", "Strasse", m.Strasse},
        {"ed_ort", "cb_ort", "PLZ-Ort", m.Ort},
        {"ed_telefon", "cb_telefon", "Tel", m.Telefon},
        {"ed_firmennummer", "cb_firmennummer", "UID-Nr.", m.Firmennummer},
    };
    for (const auto& k : kopf) {
        l.Text(QLatin1String(k.text), QString::fromUtf8(k.titel), k.standard);
        l.Haken(QLatin1String(k.haken), QStringLiteral("drucken"), true);
    }
    l.Text(QStringLiteral("ed_floskel1"), QStringLiteral("netter Abschlusstext"), QStringLiteral("Danke für ihren Besuch"));
    l.Text(QStringLiteral("ed_floskel2"), QStringLiteral("netter Abschlusstext"), QStringLiteral("Auf Wiedersehen"));
    l.Haken(QStringLiteral("cb_floskel"), QStringLiteral("drucken"), true);
    l.Haken(QStringLiteral("cb_registrierkassa"), QStringLiteral("Kassa öffnen"));
    l.Haken(QStringLiteral("cb_abschneiden"), QStringLiteral("Papier abschneiden"));
    l.Text(QStringLiteral("ed_cutter"), QStringLiteral("Schneiden"));
    l.Haken(QStringLiteral("cb_epsondrucker"), QStringLiteral("EPSON Drucker"));
    l.Dezimal(QStringLiteral("ed_umrechnungzw"), QStringLiteral("Kursumrechnung"), 1.0);
    l.Text(QStringLiteral("ed_kuerzelzw"), QStringLiteral("Zweitw."));
    l.Haken(QStringLiteral("cb_zweitwaehrung"), QStringLiteral("drucken"));
    l.Haken(QStringLiteral("cb_abfragen"),
            QStringLiteral("Abfragen ob auf A4 gedruckt werden soll aber nur wenn Kundendaten angeführt werden"));
    l.Haken(QStringLiteral("cb_belegkeinefirmendaten"), QStringLiteral("bei Beleg keine Firmenkopfdaten andrucken"));
    l.Text(QStringLiteral("lbl_tickettextmerken"), QStringLiteral("Tickettext"), QStringLiteral("Ticket"));
}

void KassenSichV(TListe& l) {
    l.Seite = QStringLiteral("ts_kassensichv");
    TGastroOption& sw = l.Haken(QStringLiteral("sw_kassensichv"), QStringLiteral("KassenSichV (TSE) aktivieren"));
    sw.Aktiv = false;
    l.Text(QStringLiteral("ed_kassenID2"), QStringLiteral("Kassen-ID"), QStringLiteral("KASSE1"));
    l.Geheim(QStringLiteral("ed_pin"), QStringLiteral("PIN"), QStringLiteral("Gastro/TsePin"));
    l.Geheim(QStringLiteral("ed_puk"), QStringLiteral("PUK"), QStringLiteral("Gastro/TsePuk"));
    l.Geheim(QStringLiteral("ed_zeitpin"), QStringLiteral("Zeit-PIN"), QStringLiteral("Gastro/TseZeitPin"));
    l.Geheim(QStringLiteral("ed_passwort"), QStringLiteral("Passwort"), QStringLiteral("Gastro/TsePasswort"));
    l.Text(QStringLiteral("ed_laufwerk"), QStringLiteral("Laufwerk der TSE"));
    l.Text(QStringLiteral("ed_algorithmus"), QStringLiteral("Algorithmus"), QStringLiteral("ecdsa-plain-SHA384"));
    l.Text(QStringLiteral("ed_tar"), QStringLiteral("TSE-Export (TAR)"));
    l.Text(QStringLiteral("ed_dsfinv"), QStringLiteral("DSFinV-K Export"));
    l.Datum(QStringLiteral("ed_dsfinv_von"), QStringLiteral("von"));
    l.Datum(QStringLiteral("ed_dsfinv_bis"), QStringLiteral("bis"));
    l.Zahl(QStringLiteral("tb_qrcode2"), QStringLiteral("QR-Code Größe"), 2, 1, 4);
    l.Liste(QStringLiteral("cb_errorlevel"), QStringLiteral("Fehlerkorrektur"),
            {QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("Q"), QStringLiteral("H")}, 1);
    l.Haken(QStringLiteral("cb_zeitaktualisieren"), QStringLiteral("Zeit der TSE aktualisieren"), true).Sichtbar = false;
    l.Zahl(QStringLiteral("ed_zeitaktualisieren"), QStringLiteral("Intervall (ms)"), 3600000, 60000, 86400000).Sichtbar = false;
    l.Haken(QStringLiteral("cb_fehlfunktionaufrechnung"), QStringLiteral("Fehlfunktion auf Rechnung drucken")).Sichtbar = false;
}

void Rksv(TListe& l) {
    l.Seite = QStringLiteral("ts_rksv");
    TGastroOption& sw = l.Haken(QStringLiteral("sw_rksv2017"), QStringLiteral("RKSV 2017 aktivieren"));
    sw.Aktiv = false;
    TGastroOption& id = l.Text(QStringLiteral("ed_kassenID"), QStringLiteral("Kassen-ID"), QStringLiteral("KASSE1"));
    id.AktivSpeichern = true;
    l.Geheim(QStringLiteral("ed_benutzerschluessel"), QStringLiteral("AES-Schlüssel"), QStringLiteral("Gastro/RksvAesSchluessel"));
    l.Text(QStringLiteral("ed_zertifikatseriennummer"), QStringLiteral("Zertifikatseriennummer"));
    l.Text(QStringLiteral("ed_zertifikatseriennummerhex"), QStringLiteral("Zertifikatseriennummer (hex)"));
    l.Text(QStringLiteral("ed_zda"), QStringLiteral("ZDA"));
    l.Gruppe(QStringLiteral("rg_qrcodetext"), QStringLiteral("Beleg"), {QStringLiteral("QR-Barcode"), QStringLiteral("OCR-Text")}, 0);
    l.Zahl(QStringLiteral("tb_qrcode"), QStringLiteral("QR-Code Größe"), 2, 1, 4);
}

void Zahlungsterminal(TListe& l) {
    l.Seite = QStringLiteral("ts_zahlungsterminal");
    l.Haken(QStringLiteral("sw_terminal_zvt"), QStringLiteral("Zahlungsterminal (ZVT) verwenden")).Aktiv = false;
    l.Gruppe(QStringLiteral("rg_zahlterminalsetting"), QStringLiteral("Auswahl"), {QStringLiteral("LAN"), QStringLiteral("SERIAL")}, 0);
    l.Text(QStringLiteral("ed_IPTerminal"), QStringLiteral("IP-Adresse"), QStringLiteral("192.168.0.200"));
    l.Text(QStringLiteral("ed_PortTerminal"), QStringLiteral("Port"), QStringLiteral("22000"));
    l.Liste(QStringLiteral("cb_zahlterminalcom"), QStringLiteral("Comport"), kComports, 0);
    l.Haken(QStringLiteral("cb_kassenschnitt"), QStringLiteral("Kassenschnitt bei Tagesabrechnung"));
    l.Haken(QStringLiteral("cb_zusaetzlicherTerminaldruck"), QStringLiteral("Terminal soll keine Rechnung drucken"));
}

void Kundendisplay(TListe& l) {
    l.Seite = QStringLiteral("ts_display");
    l.Haken(QStringLiteral("sw_display"), KundendisplaySchalterText(false));
    l.Haken(QStringLiteral("cb_glancetronkundendisplayverwenden"), QStringLiteral("GLANCETRON Kundendisplay verwenden"));
    l.Liste(QStringLiteral("cb_glancetroncomport"), QStringLiteral("Comport wählen"), kComports, 0);
    l.Auswahl(QStringLiteral("cb_drucker_kd"), QStringLiteral("Drucker"), QStringLiteral("Default"));
    l.Auswahl(QStringLiteral("cb_papier_kd"), QStringLiteral("Papier"), QStringLiteral("Custom"));
    l.Auswahl(QStringLiteral("cb_zufuhr_kd"), QStringLiteral("Papierzufuhr"), QStringLiteral("Default"));
}

void Happyhour(TListe& l) {
    l.Seite = QStringLiteral("ts_happyhour");
    l.Haken(QStringLiteral("sw_happyhour"), QStringLiteral("Happyhour aktivieren"));
    const char* const tage[] = {"m", "d", "mi", "do", "fr", "sa", "so"};
    const int stunden[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 1, 2, 3, 4};
    for (const char* tag : tage)
        for (const int h : stunden)
            l.Haken(QStringLiteral("cb_%1%2").arg(QLatin1String(tag)).arg(h), QString());
}

void Sonstiges(TListe& l) {
    l.Seite = QStringLiteral("ts_unsichtbar");
    l.Haken(QStringLiteral("cb_fenster"), QStringLiteral("Fensterstatus")).Sichtbar = false;
    l.Haken(QStringLiteral("cb_mit"), QStringLiteral("mit")).Sichtbar = false;
    l.Haken(QStringLiteral("cb_ohne"), QStringLiteral("ohne")).Sichtbar = false;
}

void Schankanlage(TListe& l) {
    l.Seite = QStringLiteral("ts_getraenkebalken");
    l.Haken(QStringLiteral("cb_schankverwenden"), QStringLiteral("Schankanbindung verwenden"));
    l.Liste(QStringLiteral("ed_com"), QStringLiteral("Schnittstelle"), Nummeriert(QStringLiteral("COM "), 1, 20), 0);
    l.Liste(QStringLiteral("ed_baude"), QStringLiteral("Baudrate"),
            {QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
             QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"),
             QStringLiteral("56000"), QStringLiteral("57600"), QStringLiteral("115200")},
            6);
    l.Liste(QStringLiteral("ed_stopbits"), QStringLiteral("Stoppbits"), {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}, 0);
    // Stored by position, so the lists keep the serial component's order; the port takes 5 to 8 data bits and
    // clamps the others.
    l.Liste(QStringLiteral("ed_databits"), QStringLiteral("Datenbits"), Nummeriert(QString(), 0, 12), 8);
    l.Liste(QStringLiteral("ed_parity"), QStringLiteral("Parität"),
            {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"), QStringLiteral("Space")}, 0);
    l.Liste(QStringLiteral("ed_flowcontrol"), QStringLiteral("Flusssteuerung"),
            {QStringLiteral("None"), QStringLiteral("RTS-CTS"), QStringLiteral("XOn - Xoff")}, 0);
    l.Haken(QStringLiteral("cb_kreditstueckzahl"), QStringLiteral("Kreditstueckzahl aktivieren"));
}

void Scanner(TListe& l) {
    l.Seite = QStringLiteral("ts_scanner");
    l.Haken(QStringLiteral("sw_scanner"), QStringLiteral("Scanner (F4 vor dem Code) verwenden"));
}

void EmailRechnung(TListe& l) {
    l.Seite = QStringLiteral("ts_email_pdf");
    l.Text(QStringLiteral("ed_subject_re"), QStringLiteral("Betreff"), QStringLiteral("Rechnung"));
    l.Memo(QStringLiteral("me_body_re"), QStringLiteral("Text"));
}

// Controls of the day-closing, cash-book and journal pages that the till's storage keeps with the rest; the
// pages that show them build them.
void AndereSeiten(TListe& l) {
    l.Seite = QString();
    for (const char* n : {"cbs_bar", "cbs_bankomat", "cbs_kreditkarte", "cbs_scheck", "cbs_rechnung", "cbs_sonstiges"})
        l.Haken(QLatin1String(n), QString(), true);
    l.Haken(QStringLiteral("cb_barverkaeufe"), QString(), true);
    l.Memo(QStringLiteral("me_vorgangeinlagen"), QString());
    l.Memo(QStringLiteral("me_vorgangentnahmen"), QString());
}

} // namespace

const QList<TGastroOption>& GastroOptionen() {
    static const QList<TGastroOption> liste = [] {
        TListe l;
        Einstellungen1(l);
        Einstellungen2(l);
        Einstellungen3(l);
        BonDrucker(l);
        KassenSichV(l);
        Rksv(l);
        Zahlungsterminal(l);
        Kundendisplay(l);
        Happyhour(l);
        Sonstiges(l);
        Schankanlage(l);
        Scanner(l);
        EmailRechnung(l);
        AndereSeiten(l);
        return l.Optionen;
    }();
    return liste;
}

QList<TGastroOption> GastroOptionenDerSeite(const QString& seite) {
    QList<TGastroOption> l;
    for (const TGastroOption& o : GastroOptionen())
        if (o.Seite == seite)
            l << o;
    return l;
}

std::optional<TGastroOption> GastroOption(const QString& name) {
    for (const TGastroOption& o : GastroOptionen())
        if (o.Name == name)
            return o;
    return std::nullopt;
}

QStringList GastroOptionenSpeicherliste() {
    QStringList l;
    for (const TGastroOption& o : GastroOptionen()) {
        if (o.Art == TGastroOptionArt::Geheim)
            continue;
        l << o.Schluessel();
        if (o.AktivSpeichern)
            l << o.Name + QStringLiteral(".enabled");
    }
    return l;
}

std::optional<QVariant> PruefeGastroOption(const TGastroOption& o, const QVariant& gespeichert) {
    if (!gespeichert.isValid())
        return std::nullopt;
    if (o.Art == A::Zahl || o.Art == A::Liste || o.Art == A::Gruppe) {
        // held to the range, where the retail till's reading refuses a number outside it
        bool ok = false;
        const qlonglong v = gespeichert.toString().trimmed().toLongLong(&ok);
        const int min = o.Art == A::Zahl ? o.Min : 0;
        const int max = o.Art == A::Zahl ? o.Max : int(o.Eintraege.size()) - 1;
        if (!ok || max < min)
            return std::nullopt;
        return int(std::clamp<qlonglong>(v, min, max));
    }
    // the other kinds are read as the retail till reads its stored values
    TKassenEinstellung e;
    switch (o.Art) {
    case A::Haken: e.Art = TEinstellungsArt::JaNein; break;
    case A::Dezimal: e.Art = TEinstellungsArt::Dezimal; break;
    case A::Datum: e.Art = TEinstellungsArt::Datum; break;
    default: e.Art = TEinstellungsArt::Text; break;
    }
    return PruefeGespeichertenWert(e, gespeichert);
}

const QList<TGastroSeitenTitel>& GastroOptionenSeiten() {
    static const QList<TGastroSeitenTitel> seiten = {
        {QStringLiteral("ts_settings"), QStringLiteral("Einstellungen 1")},
        {QStringLiteral("ts_sonstiges"), QStringLiteral("Einstellungen 2")},
        {QStringLiteral("ts_einstellungen3"), QStringLiteral("Einstellungen 3")},
        {QStringLiteral("ts_drucker"), QStringLiteral("BON-Drucker")},
        {QStringLiteral("ts_kassensichv"), QStringLiteral("TSE-KassenSichV")},
        {QStringLiteral("ts_rksv"), QStringLiteral("RKSV 2017")},
        {QStringLiteral("ts_zahlungsterminal"), QStringLiteral("Zahlungsterminal")},
        {QStringLiteral("ts_display"), QStringLiteral("Kundendisplay")},
        {QStringLiteral("ts_happyhour"), QStringLiteral("Happyhour")},
        {QStringLiteral("ts_unsichtbar"), QStringLiteral("Sonstiges")},
        {QStringLiteral("ts_getraenkebalken"), QStringLiteral("Schankanlage")},
        {QStringLiteral("ts_scanner"), QStringLiteral("Scanner")},
        {QStringLiteral("ts_email_pdf"), QStringLiteral("Email-Rechnung")},
    };
    return seiten;
}

QString LagerortNachAuswahl(bool listeOffen, bool listeLeer, int gewaehlteId) {
    if (listeOffen && !listeLeer)
        return QString::number(gewaehlteId);
    return QStringLiteral("-1");
}

QString TischnummerFehler(const QString& eingabe) {
    bool ok = false;
    const int n = eingabe.trimmed().toInt(&ok);
    if (!ok)
        return kKeineGueltigeTischnummer;
    if (n < 1 || n > 1000)
        return kTischnummerBereich;
    return QString();
}

QList<QPair<int, QString>> LeseLagerorteMitKeinem(const QSqlDatabase& db) {
    QList<QPair<int, QString>> l;
    TQuery q(db, QStringLiteral("select LagerortID, Name_LG from Lagerorte union select -17, 'kein Lagerort' order by 1"));
    for (q.Open(); !q.Eof(); q.Next())
        l.append({q.AsInteger(QStringLiteral("LagerortID")), q.AsString(QStringLiteral("Name_LG"))});
    return l;
}

int ErsteArtikelgruppe(const QSqlDatabase& db) {
    TQuery q(db, QStringLiteral("select min(Artikelgruppe) as Gruppe from Artikelgruppen"));
    q.Open();
    return q.Eof() ? 0 : q.AsInteger(QStringLiteral("Gruppe"));
}
