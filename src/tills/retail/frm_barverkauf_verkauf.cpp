// The sale page's selling and storing: the article buttons, the payment buttons and what follows a stored
// receipt. The rules are plain functions beside the till (verkauf.h, zahlungspruefung.h,
// barverkaufspeichern.h, bondruck.h); these handlers collect the till's values and show the outcome.
#include "tills/retail/frm_barverkauf.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/report/report.h"
#include "core/rules/lookups.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "core/ui/controls.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/frm_groessenwahl.h"
#include "tills/retail/frm_seriennummerwahl.h"
#include "tills/retail/glasknopf.h"
#include "tills/retail/kassenfelder.h"
#include "tills/rules/kassengeraete.h"
#include "tills/rules/kassenperipherie.h"
#include "tills/rules/kassenpreise.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/rules/verkauf.h"
#include "tills/rules/zahlungspruefung.h"
#include "tills/rules/zahlungsartaendern.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {
const QString kBetragsformat = QStringLiteral(",0.00;-,0.00");

// The buttons the payment handler keeps locked while it runs; each gets back the state it had.
class TZahlsperre {
public:
    explicit TZahlsperre(const QList<QWidget*>& widgets) {
        for (QWidget* w : widgets) {
            m_zustand << qMakePair(QPointer<QWidget>(w), w->isEnabled());
            w->setEnabled(false);
        }
    }
    ~TZahlsperre() {
        for (const auto& z : m_zustand)
            if (z.first)
                z.first->setEnabled(z.second);
    }

private:
    QList<QPair<QPointer<QWidget>, bool>> m_zustand;
};

// The answer files of the signing tool; the signing of one receipt leaves them behind.
void RksvAustauschdateienLoeschen() {
    for (const char* datei : {"ATrustUmsatzZaehlerEncoded.txt", "ATrustUmsatzZaehlerDecoded.txt", "ATrustOCRText.txt",
                              "ATrustVorigerBeleg.txt", "ATrustBase64Url.txt", "ATrustSignJWS.txt"})
        QFile::remove(ProgramPath(QStringLiteral("Sicherungen/") + QLatin1String(datei)));
}
} // namespace

TZahlknopf Tfrm_barverkauf::KnopfVon(QObject* sender) const {
    const TZahlungPanel& z = Zahlung();
    if (sender == z.btn_kreditkarte)
        return TZahlknopf::Kreditkarte;
    if (sender == z.btn_bankomat)
        return TZahlknopf::Bankomat;
    if (sender == z.btn_gutschrift)
        return TZahlknopf::Gutschrift;
    if (sender == z.btn_rechnung)
        return TZahlknopf::Rechnung;
    if (sender == z.btn_speichern)
        return TZahlknopf::Speichern;
    if (sender == z.btn_rfid)
        return TZahlknopf::Rfid;
    if (sender == z.btn_proforma)
        return TZahlknopf::Proforma;
    if (sender == z.btn_scheck)
        return TZahlknopf::Scheck;
    if (sender == z.btn_sonstiges)
        return TZahlknopf::Sonstiges;
    return TZahlknopf::Bargeld;
}

void Tfrm_barverkauf::Fehlerton() {
    QApplication::beep();
    QTimer::singleShot(100, this, [] { QApplication::beep(); });
    QTimer::singleShot(200, this, [] { QApplication::beep(); });
}

// ---- The article buttons ----------------------------------------------------------------------------------

void Tfrm_barverkauf::b_1Click(TGlasKnopf* knopf) {
    TBonPanel& b = Bon();
    if (!b.ed_kunde_bv->isHidden())
        Zahlung().btn_bargeld->setFocus();
    const QString artikel = knopf->Hint.trimmed();
    if (artikel.isEmpty() || artikel == QLatin1String("-1")) {
        ScanfeldBereit(false);
        return;
    }
    if (b.ed_kunde_bv->text().trimmed().isEmpty()) {
        ShowMessage(kKundeLeer);
        return;
    }
    TVerkaufsArtikel a;
    a.Artikel = artikel;
    a.Daten = knopf->Artikeldaten;
    VerkaufeArtikel(a, QString());
    // The customer field has been checked: the next scan goes to the barcode field again.
    ScanfeldBereit(false);
}

bool Tfrm_barverkauf::VerkaufeArtikel(TVerkaufsArtikel& a, const QString& ohneGroesse) {
    const int stufe = Tastatur().P3->isChecked() ? 3 : Tastatur().P2->isChecked() ? 2 : 1;
    if (a.Daten.ID_GS >= 0 && a.Groesse == -17) {
        a.Groesse = Groessenwahl(a.Artikel);
        if (a.Groesse == -17) {
            if (!ohneGroesse.isEmpty())
                ShowMessage(ohneGroesse);
            return false;
        }
    }
    if (a.Daten.HatSeriennummern)
        a.Seriennummer = Seriennummernwahl(a.Artikel, a.Daten.Name_AR);
    TDataSet* bon = dm_barverkaeufe ? dm_barverkaeufe->tbl_barverkauferfassen : nullptr;
    if (!bon || !bon->Active())
        return false;
    if (bon->IsEmpty())
        ResetVerkauf(1);
    const TKassenEinstellungen e = Einstellungen();
    TVerkaufsOptionen o;
    o.Verdichten = e.Einstellungen1.cb_mengenaufaddieren;
    o.StuecklisteMengeEins = e.Einstellungen2.cb_beistuecklistemengeeins;
    o.Preisstufe = stufe;
    o.RappenRundung = Session().CurrentRappenRundung;
    TBonVerkauf verkauf(*bon, o);
    verkauf.StuecklistenMengeFragen = [] {
        QString menge = QStringLiteral("1");
        if (!InputQuery(QStringLiteral("Menge übergeben"), QStringLiteral("bitte Menge eingeben (z.B. 2,5)"), menge))
            return QStringLiteral("1");
        return menge;
    };
    const QString fehler = verkauf.Verkaufe(Bon().ed_kunde_bv->text(), a);
    if (!fehler.isEmpty()) {
        ShowMessage(fehler);
        return false;
    }
    if (e.Kundendisplay.sw_display)
        ShowKundendisplay(QStringLiteral("+ ") + bon->AsString(QStringLiteral("ArtikelName")).trimmed().left(18), QString(),
                          QStringLiteral("Gesamt:"), FormatFloat(kBetragsformat, Zahlung().ed_gesamtbetrag->Wert()));
    return true;
}

// ---- The payment buttons ----------------------------------------------------------------------------------

void Tfrm_barverkauf::btn_speichernClick(QObject* sender) {
    const TZahlknopf knopf = KnopfVon(sender);
    const TKassenEinstellungen e = Einstellungen();
    TBonPanel& b = Bon();
    TZahlungPanel& z = Zahlung();
    TseStatusZeigen(true);
    QLabel* status = ts_barverkauf->lbl_kartenleseratrust;
    TZahlknopfLage lage;
    lage.Knopf = knopf;
    lage.Rksv = e.Rksv.sw_rksv2017;
    lage.KassenSichV = e.KassenSichV.sw_kassensichv;
    lage.TseStatus = status->text();
    lage.TseDa = ShopTSE != nullptr;
    lage.KarteAktiv = status->property("Tag").toInt() != 0;
    lage.RfidSichtbar = !z.btn_rfid->isHidden();
    lage.RechnungSichtbar = !z.btn_rechnung->isHidden();
    lage.Kunde = b.ed_kunde_bv->text();
    auto stoppe = [&b](const TZahlungsStopp& s) {
        ShowMessage(s.Meldung);
        if (!s.Protokoll.isEmpty())
            WriteProtokoll(ProtokollText(s.Protokoll));
        if (s.KundenFokus) {
            b.ed_kunde_bv->setFocus();
            b.ed_kunde_bv->selectAll();
        }
    };
    if (const auto s = PruefeZahlknopf(lage)) {
        stoppe(*s);
        return;
    }
    QString format = QStringLiteral("BON");
    if (knopf == TZahlknopf::Gutschrift && !AskYesNo(QStringLiteral("Wirklich eine Gutschrift erstellen?")))
        return;
    if (const auto s = PruefeSignaturkarte(lage)) {
        stoppe(*s);
        return;
    }
    if (knopf != TZahlknopf::Speichern && !b.ed_kunde_bv->isHidden() && b.ed_kunde_bv->text().trimmed() != QLatin1String("0") &&
        e.BonDrucker.cb_abfragen) {
        PromptRequest frage;
        frage.kind = PromptRequest::Question;
        frage.caption = QStringLiteral("Druckformular wählen");
        frage.text = QStringLiteral("Wollen sie auf A4 drucken?");
        frage.type = mtConfirmation;
        frage.buttons = mbYesNo;
        if (Prompts().Ask(frage).result == mrYes)
            format = QStringLiteral("A4");
    }
    // The receipt's time is taken once the cashier answered the questions (a credit note's, the A4 form's):
    // it never lies before the TSE transaction that records it.
    const QDateTime zeit = Now();

    // From here to the end of the handler no second press can start a second save.
    QList<QWidget*> gesperrt{z.btn_speichern, z.btn_bargeld, z.btn_rfid, z.btn_bankomat, z.btn_kreditkarte, z.btn_rechnung,
                             z.btn_gutschrift, z.btn_nullbelege, z.btn_proforma, pc_main};
    const TZahlsperre sperre(gesperrt);

    TDataSet* bon = dm_barverkaeufe ? dm_barverkaeufe->tbl_barverkauferfassen : nullptr;
    if (!bon || !bon->Active()) {
        ShowMessage(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
        return;
    }
    if (bon->State() == dsEdit || bon->State() == dsInsert)
        bon->Post();
    TMwstSaetze saetze;
    if (const auto s = PruefeBelegdaten(b.ed_kunde_bv->text(), bon->RecordCount(), b.ed_periode_bv->text(), saetze, zeit.date())) {
        if (s->Meldung == kKundeNichtGefunden)
            b.ed_kunde_bv_name->setText(QStringLiteral("kein Kunde angeführt"));
        stoppe(*s);
        return;
    }
    if (knopf == TZahlknopf::Gutschrift) {
        NegiereBonZeilen(Session().CurrentRappenRundung);
        bon->Refresh();
        BonSummenZeigen();
    }
    TBelegSummen split;
    const bool ausserhaus = Einstellungen1().cb_ausserhausverkauf->isChecked() && b.sw_ausserhaus->isChecked();
    ComputeBonSummen(b.ed_kunde_bv->text().trimmed(), b.rg_bruttonetto->ItemIndex() == 0, ausserhaus,
                     Einstellungen1().cb_mwstausserhaus->currentIndex(), split);
    if (const auto s = PruefeSumme(z.ed_gesamtbetrag->Wert(), split.Gesamtbetrag, knopf)) {
        stoppe(*s);
        return;
    }
    // A total within the cent the check lets pass is replaced by the split's: what the screen shows is what
    // is charged, stored and signed, and the change follows it.
    if (z.ed_gesamtbetrag->Wert() != split.Gesamtbetrag) {
        SummenAnzeigen(split);
        ShowWechselgeld();
    } else {
        z.ed_mwsta->SetWert(split.MwstA);
        z.ed_mwstb->SetWert(split.MwstB);
        z.ed_mwstc->SetWert(split.MwstC);
        z.ed_mwstd->SetWert(split.MwstD);
    }
    // A receipt whose card was charged before is stored with that payment, whichever button was pressed.
    const bool unbar = ZahlungsartVon(knopf) != 0 || OffeneKartenzahlung.has_value();
    if (const auto s = unbar ? std::nullopt : PruefeZahlgeld(z.ed_baranzeige->Wert(), z.ed_gesamtbetrag->Wert(), knopf)) {
        stoppe(*s);
        return;
    }
    // Cash typed before a payment that is no cash is no part of it: the card is charged the total, and the
    // receipt shows no cash handed over and no change.
    if (unbar && knopf != TZahlknopf::Proforma && (z.ed_baranzeige->Wert() != 0 || z.ed_wechselgeld->Wert() != 0)) {
        z.ed_baranzeige->SetWert(0);
        z.ed_wechselgeld->SetWert(0);
        if (e.Kundenmonitor.sw_kundenmonitor)
            KundenmonitorBetraege();
    }

    TBarverkaufBeleg beleg;
    beleg.Knopf = knopf;
    beleg.Periode = b.ed_periode_bv->text().trimmed().toInt();
    beleg.Erfassung = zeit;
    beleg.Kunde = b.ed_kunde_bv->text().trimmed().toInt();
    beleg.KundeBruttoNetto = b.rg_bruttonetto->ItemIndex() == 1 ? 1 : 0;
    beleg.AngestellterNr = b.ed_angestellter->text();
    beleg.Angestellter = b.lbl_angestellter->text();
    beleg.Zahlgeld = z.ed_baranzeige->Wert();
    beleg.Wechselgeld = z.ed_wechselgeld->Wert();
    beleg.Gesamtbetrag = split.Gesamtbetrag;
    beleg.PeriodeAuMerken = b.ed_Periode_au_merken->text().trimmed().toInt();
    beleg.AuftragNrMerken = b.ed_Auftrag_nr_merken->text().trimmed().toInt();
    beleg.AusserhausSchalter = b.sw_ausserhaus->isChecked();
    beleg.Ausserhausverkauf = ausserhaus;
    beleg.Saetze = saetze;
    beleg.Zeilen = LeseBonZeilen();

    if (knopf == TZahlknopf::Proforma) {
        TestbonDrucken(beleg, split, format, e);
        if (e.Einstellungen1.cb_nachspeichernneuerbarverkauf)
            btn_neuerbarverkaufClick(sender);
        return;
    }

    TFiskalLaufzeit fiskal;
    fiskal.KarteAktiv = lage.KarteAktiv;
    fiskal.Startbeleg = z.btn_bargeld->property("Tag").toInt() != 0;
    fiskal.Signaturzertifikat = Rksv().me_Signaturzertifikat->toPlainText();
    fiskal.Zertifizierungsstellen = Rksv().me_Zertifizierungsstellen->toPlainText();
    fiskal.Tse = ShopTSE.get();
    const TBarverkaufErgebnis r = SpeichereBarverkauf(beleg, split, e, fiskal, OffeneKartenzahlung);
    OffeneKartenzahlung = r.OffeneKarte;
    if (e.Rksv.sw_rksv2017)
        RksvAustauschdateienLoeschen();
    // The TSE was asked before a card payment, and again when it failed: the label shows what it answered.
    TseStatusZeigen(false);
    // A signature card that failed after the card was charged counts as failed until the till starts again:
    // the receipt signed as "Sicherheitseinrichtung ausgefallen" prints so, and no further receipt is signed so
    // by itself.
    if (!r.Ausfall.isEmpty() && e.Rksv.sw_rksv2017) {
        status->setProperty("Tag", 0);
        status->setText(QStringLiteral("auf Kartenleser warten"));
    }
    if (!r.Gespeichert)
        return;
    LetzterBonFirma = Session().CurrentFirma;
    LetzterBonPeriode = r.Beleg.Periode;
    LetzterBonNummer = r.Beleg.Nummer;
    NachDemSpeichern(knopf, r.Beleg, format, e);
    if (e.Einstellungen1.cb_nachspeichernneuerbarverkauf)
        btn_neuerbarverkaufClick(sender);
    if (e.Einstellungen2.cb_kassenladeoeffnen && KassenGeraete().KassenladeSignal) {
        try {
            KassenGeraete().KassenladeSignal(e);
        } catch (const std::exception& ex) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler bei Kassenlade: ") + ExceptionMessage(ex)));
        }
    }
}

TBonDruckOptionen Tfrm_barverkauf::BonDruckOptionen(const TKassenEinstellungen& e) const {
    TBonDruckOptionen o;
    o.E = e;
    o.KartenleserBereit = ts_barverkauf->lbl_kartenleseratrust->property("Tag").toInt() == 1;
    // what the TSE's start read, the serial the DSFinV-K export writes as well
    o.TseSeriennummer = KassenSichV().ed_seriennummer->text();
    return o;
}

namespace {
TKassenDruck BondruckerVon(const TKassenEinstellungen& e, const QString& format) {
    TKassenDruck d;
    const auto& b = e.BonDrucker;
    const bool a4 = format == QLatin1String("A4");
    d.Drucker = a4 ? b.cb_druckera4 : b.cb_drucker;
    d.Papier = a4 ? b.cb_papiera4 : b.cb_papier;
    d.Zufuhr = a4 ? b.cb_zufuhra4 : b.cb_zufuhr;
    d.Kopien = a4 ? b.ed_anzahl_a4 : b.ed_anzahl_bons;
    return d;
}

TKassenDruck TicketDrucker(const TKassenEinstellungen& e) {
    TKassenDruck d;
    d.Drucker = e.Ticketverkauf.cb_drucker_ti;
    d.Papier = e.Ticketverkauf.cb_papier_ti;
    d.Zufuhr = e.Ticketverkauf.cb_zufuhr_ti;
    return d;
}

void MeldeDruckfehler(const QString& was, const QString& fehler) {
    ShowMessage(was + QStringLiteral("\r\r") + fehler);
    WriteProtokoll(ProtokollText(was + QLatin1Char(' ') + fehler));
}
} // namespace

void Tfrm_barverkauf::BonNachdruck(int periode, int nummer, bool vorschau, int kunde) {
    const TKassenEinstellungen e = Einstellungen();
    const QString format = NachdruckFormat(kunde, e.BonDrucker.cb_abfragen);
    TKassenDruck d = BondruckerVon(e, format);
    // A reprint is one copy, whatever the save prints.
    d.Kopien = 1;
    d.Ziel = vorschau ? TKassenDruck::TZiel::Vorschau : TKassenDruck::TZiel::Drucker;
    std::unique_ptr<TReport> eigener;
    try {
        if (!PrintBarverkaufBon(KassenBericht(&Tdm_barverkaeufe::rp_bill_epson, eigener), Session().CurrentFirma, periode, nummer, d,
                                format, BonDruckOptionen(e)))
            ShowMessage(kKeineBarverkaufsdaten);
    } catch (const std::exception& ex) {
        MeldeDruckfehler(QStringLiteral("Barverkauf %1 wurde nicht gedruckt!").arg(nummer), ExceptionMessage(ex));
    }
}

void Tfrm_barverkauf::NachDemSpeichern(TZahlknopf knopf, const TBarverkaufNummer& beleg, const QString& format,
                                       const TKassenEinstellungen& e) {
    const int firma = Session().CurrentFirma;
    std::unique_ptr<TReport> eigener;
    QStringList fehler;
    if (DrucktBeleg(knopf)) {
        const TKassenDruck d = BondruckerVon(e, format);
        if (d.Kopien > 0) {
            try {
                if (!PrintBarverkaufBon(KassenBericht(&Tdm_barverkaeufe::rp_bill_epson, eigener), firma, beleg.Periode, beleg.Nummer, d,
                                        format, BonDruckOptionen(e)))
                    fehler << QStringLiteral("keine Daten für Barverkauf gefunden");
            } catch (const std::exception& ex) {
                fehler << ExceptionMessage(ex);
            }
        }
    }
    if (e.Ticketverkauf.cb_ticketdruck) {
        try {
            std::unique_ptr<TReport> ticket;
            if (!PrintTickets(KassenBericht(&Tdm_barverkaeufe::rp_ticket, ticket), firma, beleg.Periode, beleg.Nummer, TicketDrucker(e)))
                fehler << QStringLiteral("Die Tickets wurden nicht gedruckt.");
        } catch (const std::exception& ex) {
            fehler << QStringLiteral("Tickets: ") + ExceptionMessage(ex);
        }
    }
    if (!fehler.isEmpty())
        MeldeDruckfehler(QStringLiteral("Barverkauf %1 wurde gespeichert, aber nicht gedruckt!").arg(beleg.Nummer),
                         fehler.join(QLatin1Char('\r')));
    if (e.Einstellungen2.cb_kassaoeffnen_esc && knopf == TZahlknopf::Speichern && KassenGeraete().KassenladeEscape) {
        SendeKassenladeEscape(e);
    }
}

void Tfrm_barverkauf::SendeKassenladeEscape(const TKassenEinstellungen& e) {
    if (!KassenGeraete().KassenladeEscape)
        return;
    const auto& s = e.Einstellungen2;
    try {
        KassenGeraete().KassenladeEscape(BuildKassenladeSequenz({s.ed_esc1, s.ed_esc2, s.ed_esc3, s.ed_esc4}), e);
    } catch (const std::exception& ex) {
        WriteProtokoll(ProtokollText(QStringLiteral("Fehler bei Kassenlade: ") + ExceptionMessage(ex)));
    }
}

void Tfrm_barverkauf::btn_kassenladeClick() { SendeKassenladeEscape(Einstellungen()); }

void Tfrm_barverkauf::TestbonDrucken(const TBarverkaufBeleg& beleg, const TBelegSummen& split, const QString& format,
                                     const TKassenEinstellungen& e) {
    // The test receipt is printed from the keyed lines under the negative till number; nothing is stored.
    int kassa = 0;
    QString fehler;
    try {
        if (!ToInteger(e.Einstellungen1.ed_kassanummer, kassa))
            throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
        const QList<QVariantMap> zeilen = BarverkaufZeilen(beleg, split, e, -kassa);
        std::unique_ptr<TReport> eigener;
        const TKassenDruck d = BondruckerVon(e, format);
        if (d.Kopien > 0 && !PrintBarverkaufBonZeilen(KassenBericht(&Tdm_barverkaeufe::rp_bill_epson, eigener), zeilen, d, format,
                                                     BonDruckOptionen(e)))
            fehler = QStringLiteral("keine Daten für Barverkauf gefunden");
        if (fehler.isEmpty() && e.Ticketverkauf.cb_ticketdruck) {
            std::unique_ptr<TReport> ticket;
            if (!PrintTicketsZeilen(KassenBericht(&Tdm_barverkaeufe::rp_ticket, ticket), zeilen, TicketDrucker(e)))
                fehler = QStringLiteral("Die Tickets wurden nicht gedruckt.");
        }
    } catch (const std::exception& ex) {
        fehler = ExceptionMessage(ex);
    }
    if (!fehler.isEmpty())
        MeldeDruckfehler(QStringLiteral("Die Testrechnung wurde nicht gedruckt!"), fehler);
}
