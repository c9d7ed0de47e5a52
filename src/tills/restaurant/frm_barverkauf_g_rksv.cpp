// The RKSV commands of the restaurant till: "0 Belege" on the sale page, "FA" on the closing page, the switch
// that shows them, "neue Karte", "RKSV füllen" and the signature card read in the open till. The rules are the
// retail till's (rksvsonderbelege.h, depexport.h, rksvfuellen.h); here the table, the settlement and the
// restaurant's own approval.

#include "tills/fiscal/fiskalidentitaet.h"
#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "tills/fiscal/depexport.h"
#include "tills/rules/gastroautomatik.h"
#include "tills/rules/rksvfuellen.h"
#include "tills/rules/tischplanstart.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvdateien.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/fiscal/rksvwerkzeug.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_kassensichv.h"
#include "tills/restaurant/einstellungen_g_rksv.h"
#include "tills/restaurant/einstellungen_g_seite1.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/gastroformstorage.h"
#include "tills/restaurant/panel_g_zahlung.h"
#include "tills/restaurant/seite_g_tagesabrechnung.h"
#include "tills/retail/frm_nullbelegwaehlen.h"
#include "tills/retail/rksvsonderbelegdialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

void Tfrm_barverkauf_g::RksvAufbauen() {
    connect(m_zahlung, &TGastroZahlungPanel::Nullbelege, this, &Tfrm_barverkauf_g::btn_nullbelegeClick);
    // a restore sets the switch with its signals blocked: ApplyOptionen shows the buttons then
    connect(m_rksv->sw_rksv2017, &QCheckBox::toggled, this, &Tfrm_barverkauf_g::RksvKnoepfe);
    // switched on by hand in the open till: the card is read now, not only at the next opening of the plan
    connect(m_rksv->sw_rksv2017, &QCheckBox::clicked, this, [this](bool an) {
        if (an)
            RksvEingeschaltet();
    });
    connect(m_rksv->btn_neuekarte, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_neuekarteClick);
    connect(m_rksv->btn_rksvfuellen, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_rksvfuellenClick);
    Kartenpruefung = [](const TRksvKartendaten& bisher) { return PruefeRksvKarte(TRksvWerkzeug(), bisher, TBonTabelle::BarverkaeufeGastro); };
    Nullbelegwahl = [this] {
        auto* dialog = new Tfrm_nullbelegwaehlen(this);
        dialog->exec();
        return Session().DialogChoice;
    };
    RksvKnoepfe();
}

void Tfrm_barverkauf_g::RksvKnoepfe() {
    const bool an = m_rksv->sw_rksv2017->isChecked();
    if (m_zahlung)
        m_zahlung->btn_nullbelege->setVisible(an);
    if (m_seiteTagesabrechnung)
        m_seiteTagesabrechnung->btn_finanzamt->setVisible(an);
    an ? sw_rksv2017On() : sw_rksv2017Off();
    ZeigeKartenleser();
}

int Tfrm_barverkauf_g::RksvEingestellteKassa() const {
    bool ok = false;
    const int kassa = m_einstellungen1->ed_kassanummer->text().trimmed().toInt(&ok);
    return ok && kassa > 0 ? kassa : 0;
}

TFiskalIdentitaet Tfrm_barverkauf_g::FiskalIdentitaetDerFelder() const {
    TFiskalIdentitaet i;
    i.Rksv = m_rksv->sw_rksv2017->isChecked();
    i.KassenID = m_rksv->ed_kassenID->text();
    i.KassenSichV = m_kassensichv->sw_kassensichv->isChecked();
    i.TseClientID = m_kassensichv->ed_kassenID2->text();
    return i;
}

void Tfrm_barverkauf_g::FiskalIdentitaetSetzen(const TFiskalIdentitaet& neu) {
    const TFiskalIdentitaet bisher = FiskalIdentitaetDerFelder();
    if (neu.KassenID != bisher.KassenID)
        m_rksv->ed_kassenID->setText(neu.KassenID);
    if (neu.TseClientID != bisher.TseClientID)
        m_kassensichv->ed_kassenID2->setText(neu.TseClientID);
    // their toggled signals show and enable the buttons and name the switch
    m_rksv->sw_rksv2017->setChecked(neu.Rksv);
    m_kassensichv->sw_kassensichv->setChecked(neu.KassenSichV);
    if (neu == bisher)
        return;
    // every table opening comes here: the options are read from the controls again only when they changed
    UebernimmOptionen();
    // The TSE was started under the till's old client id: it signs nothing more for this till. The floor plan
    // starts it again under the new one when it is needed (TseSicherstellen).
    if (GastroTSE && (!neu.KassenSichV || neu.TseClientID.trimmed() != bisher.TseClientID.trimmed())) {
        GastroTSE = nullptr;
        RundenOptionen.GastroTSE = nullptr;
    }
    if (neu.KassenSichV && !GastroTSE)
        RundenOptionen.TseStatus = TseStatusText(TTseStatus::NichtOk);
    TseZustandZeigen();
}

// The till number this workstation runs under is its own: one another workstation holds makes it a till of
// the next free number (fiskalidentitaet.h). Asked once per number.
int Tfrm_barverkauf_g::EigeneKassa() {
    const int kassa = RksvEingestellteKassa();
    if (kassa < 1 || kassa == m_platzKassa)
        return kassa;
    int eigene = kassa;
    try {
        if (const std::optional<int> neu = EigeneKassennummer(TKassenart::Gastro, kassa)) {
            eigene = *neu;
            QLineEdit* feld = m_einstellungen1->ed_kassanummer;
            const QSignalBlocker still(feld);
            feld->setText(QString::number(eigene));
            setWindowTitle(QStringLiteral("KASSE NR.: ") + feld->text());
            UebernimmOptionen();
        }
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("Kassennummer nicht geprüft: ") + ExceptionMessage(e)));
    }
    m_platzKassa = eigene;
    return eigene;
}

// This till's own copy brings back what a lost workstation store forgot (a switch off here and on there comes on
// with the copy's id); a till without one (a new one) takes the firm's regulation but never another till's
// cash box or TSE client id: it signs once its own are entered.
void Tfrm_barverkauf_g::FiskalIdentitaetUebernehmen() {
    KassennummerUebernehmen();
    const int kassa = EigeneKassa();
    if (kassa < 1)
        return;
    if (m_rksvKassa < 1)
        m_rksvKassa = kassa;
    TFiskalIdentitaet neu;
    const bool warRksv = m_rksv->sw_rksv2017->isChecked();
    try {
        const TGespeicherteFiskalIdentitaet eigene = ReadFiskalIdentitaet(TKassenart::Gastro, kassa);
        if (!eigene.Gefunden && kassa == 1)
            return;  // no settings row: nothing kept to take
        neu = FiskalIdentitaetBeimStart(FiskalIdentitaetDerFelder(), eigene,
                                        eigene.Gefunden ? QList<TFiskalIdentitaet>() : AndereFiskalIdentitaeten(TKassenart::Gastro, kassa));
        // an id the store lost comes back from the till's own copy also while its switch is off
        if (eigene.Gefunden) {
            if (neu.KassenID.trimmed().isEmpty())
                neu.KassenID = eigene.Identitaet.KassenID;
            if (neu.TseClientID.trimmed().isEmpty())
                neu.TseClientID = eigene.Identitaet.TseClientID;
        }
    } catch (const std::exception&) {
        WriteProtokoll(ProtokollText(kRksvSetzenFehler));
        return;
    }
    FiskalIdentitaetSetzen(neu);
    // the plan started with RKSV off here and read no card
    if (neu.Rksv && !warRksv)
        RksvEingeschaltet();
}

void Tfrm_barverkauf_g::KassennummerUebernehmen() {
    const int kassa = RksvEingestellteKassa();
    if (m_rksvKassa < 1 || kassa < 1 || kassa == m_rksvKassa || m_nummerWechsel)
        return;
    // the question below takes the focus: the field's end of editing comes here again meanwhile
    m_nummerWechsel = true;
    struct TFrei {
        bool& b;
        ~TFrei() { b = false; }
    } frei{m_nummerWechsel};
    QLineEdit* feld = m_einstellungen1->ed_kassanummer;
    const auto zurueck = [this, feld] {
        const QSignalBlocker still(feld);
        feld->setText(QString::number(m_rksvKassa));
        setWindowTitle(QStringLiteral("KASSE NR.: ") + feld->text());
        UebernimmOptionen();
    };
    // a number another workstation runs is taken over only by the owner's word
    try {
        const TKassenplatz platz = BelegeKassenplatz(TKassenart::Gastro, kassa);
        if (!platz.Eigener) {
            if (!AskYesNo(KassenplatzUebernehmenFrage(TKassenart::Gastro, kassa, platz))) {
                zurueck();
                return;
            }
            UebernimmKassenplatz(TKassenart::Gastro, kassa);
        }
        GibKassenplatzFrei(TKassenart::Gastro, m_rksvKassa);
    } catch (const std::exception& e) {
        WriteProtokoll(ProtokollText(QStringLiteral("Kassennummer nicht übernommen: ") + ExceptionMessage(e)));
        zurueck();
        ShowMessage(ExceptionMessage(e));
        return;
    }
    const TFiskalIdentitaet bisher = FiskalIdentitaetDerFelder();
    TFiskalIdentitaet neu;
    try {
        neu = FiskalIdentitaetNachNummernwechsel(TKassenart::Gastro, kassa, bisher);
    } catch (const std::exception&) {
        WriteProtokoll(ProtokollText(kRksvSetzenFehler));
        return;
    }
    m_rksvKassa = kassa;
    m_platzKassa = kassa;
    if (neu == bisher)
        return;
    FiskalIdentitaetSetzen(neu);
    // the card was checked for the old cash box
    if (neu.Rksv) {
        KartenleserWarten();
        RksvEingeschaltet();
    }
}

void Tfrm_barverkauf_g::RksvEingeschaltet() {
    if (KartenleserTrust != 1 && !AbrechnungsOptionen.sw_kassensichv)
        RksvKarteLesen();
}

void Tfrm_barverkauf_g::ZeigeKartenleser() {
    if (!lbl_kartenleseratrust)
        return;
    const QString status = RundenOptionen.TseStatus.trimmed();
    const bool bereit = status == kKartenleserBereit || status == TseStatusText(TTseStatus::Ok);
    lbl_kartenleseratrust->setText(status.isEmpty() ? TseStatusText(TTseStatus::Warten) : status);
    lbl_kartenleseratrust->setProperty("Tag", KartenleserTrust);
    lbl_kartenleseratrust->setStyleSheet(bereit ? QStringLiteral("color: darkgreen; font-weight: bold;")
                                                : QStringLiteral("color: red; font-weight: bold;"));
    lbl_kartenleseratrust->setVisible(m_rksv->sw_rksv2017->isChecked() || AbrechnungsOptionen.sw_kassensichv);
}

void Tfrm_barverkauf_g::KartenleserWarten() {
    AbrechnungsOptionen.Signaturzertifikat = QStringLiteral("A");
    AbrechnungsOptionen.Zertifizierungsstellen = QStringLiteral("A");
    KartenleserTrust = 0;
    // no receipt printed meanwhile claims a working card
    GastroDruckOptionen.KartenleserTrust = 0;
    RundenOptionen.TseStatus = TseStatusText(TTseStatus::Warten);
    ZeigeKartenleser();
}

void Tfrm_barverkauf_g::RksvKarteBereit(const TRksvKartenpruefung& p) {
    KartenleserTrust = 1;
    // the receipt prints "Sicherheitseinrichtung ausgefallen" by this state
    GastroDruckOptionen.KartenleserTrust = 1;
    RundenOptionen.TseStatus = kKartenleserBereit;
    TGastroAbrechnungsOptionen& a = AbrechnungsOptionen;
    a.ZdaID = p.Karte.ZdaID;
    a.ed_benutzerschluessel = p.Karte.Benutzerschluessel;
    a.ZertifikatSeriennummerHex = p.Karte.ZertifikatSeriennummerHex;
    a.Signaturzertifikat = p.Signaturzertifikat;
    a.Zertifizierungsstellen = p.Zertifizierungsstellen;
    ZeigeKartenleser();
}

void Tfrm_barverkauf_g::RksvKarteSpeichern(const TRksvKartenpruefung& p) {
    // the fields the card check filled where they were empty; each change reaches the options through the
    // field's own signal
    TGastroSeiteRksv& r = *m_rksv;
    const std::pair<QLineEdit*, QString> felder[] = {{r.ed_zertifikatseriennummer, p.Karte.ZertifikatSeriennummer},
                                                     {r.ed_zertifikatseriennummerhex, p.Karte.ZertifikatSeriennummerHex},
                                                     {r.ed_benutzerschluessel, p.Karte.Benutzerschluessel},
                                                     {r.ed_zda, p.Karte.ZdaID}};
    for (const auto& [feld, wert] : felder)
        if (!wert.isEmpty())
            feld->setText(wert);
    // so the next start and a new till read them back and the tool does not read them again
    if (FormStorage1)
        FormStorage1->Save();
}

bool Tfrm_barverkauf_g::RksvKarteLesen() {
    KartenleserWarten();
    const int firma = Session().CurrentFirma;
    QString meldung, protokoll;
    if (const auto falsch = PruefeRksvStart(firma, Now())) {
        meldung = *falsch;
    } else {
        TGastroSeiteRksv& r = *m_rksv;
        TRksvKartendaten bisher;
        bisher.Firma = firma;
        bisher.KassenID = r.ed_kassenID->text().trimmed();
        bisher.ZertifikatSeriennummer = r.ed_zertifikatseriennummer->text();
        bisher.ZertifikatSeriennummerHex = r.ed_zertifikatseriennummerhex->text();
        bisher.Benutzerschluessel = r.ed_benutzerschluessel->text();
        bisher.ZdaID = r.ed_zda->text();
        const TRksvKartenpruefung p = Kartenpruefung ? Kartenpruefung(bisher) : CheckRksvKarte(bisher);
        if (p.Bereit) {
            RksvKarteBereit(p);
            RksvKarteSpeichern(p);
            return true;
        }
        meldung = p.Meldung;
        protokoll = p.Protokoll;
    }
    WriteProtokoll(ProtokollText(protokoll.isEmpty() ? meldung.section(QLatin1Char('\r'), 0, 0) : protokoll));
    ShowMessage(kKarteNichtBereit.arg(meldung));
    return false;
}

void Tfrm_barverkauf_g::btn_neuekarteClick() {
    TGastroSeiteRksv& r = *m_rksv;
    // a cash box with signed receipts keeps its AES key: its counters must stay readable with the key registered for it
    const bool signiert = HatSignierteBelege(Session().CurrentFirma, r.ed_kassenID->text().trimmed(), TBonTabelle::BarverkaeufeGastro);
    for (QLineEdit* feld : {r.ed_zda, r.ed_zertifikatseriennummer, r.ed_zertifikatseriennummerhex})
        feld->clear();
    if (!signiert)
        r.ed_benutzerschluessel->clear();
    // nothing is signed with the old card's data any more
    KartenleserWarten();
    if (FormStorage1)
        FormStorage1->Save();
    WriteProtokoll(ProtokollText(signiert ? QStringLiteral("neue Karte wurde geklickt! AES-Schlüssel der Kasse bleibt")
                                          : QStringLiteral("neue Karte wurde geklickt!")));
    if (r.sw_rksv2017->isChecked() && !AbrechnungsOptionen.sw_kassensichv && RksvKarteLesen()) {
        ShowMessage(kNeueKarteGelesen);
        return;
    }
    ShowMessage(QStringLiteral("Sie müssen das Programm neu starten und die neue Karte im Finanzonline registrieren!"));
}

void Tfrm_barverkauf_g::btn_rksvfuellenClick() {
    const TGastroAbrechnungsOptionen& o = AbrechnungsOptionen;
    TNachsignierDaten d;
    d.Firma = Session().CurrentFirma;
    d.Tabelle = TBonTabelle::BarverkaeufeGastro;
    TRksvBelegDaten& k = d.Rksv;
    k.KarteAktiv = KartenleserTrust == 1;
    k.AesSchluessel = o.ed_benutzerschluessel;
    k.ZdaID = o.ZdaID;
    k.KassenID = o.ed_kassenID;
    k.ZertifikatSeriennummerHex = o.ZertifikatSeriennummerHex;
    k.Signaturzertifikat = o.Signaturzertifikat;
    k.Zertifizierungsstellen = o.Zertifizierungsstellen;
    RksvFuellen(d, m_rksv->sw_rksv2017->isChecked(), GastroDarf(m_zugang, TGastroAktion::Einstellungen));
}

void Tfrm_barverkauf_g::sw_rksv2017On() {
    if (m_zahlung)
        m_zahlung->SetzeNullbelege(true);
}

void Tfrm_barverkauf_g::sw_rksv2017Off() {
    if (m_zahlung)
        m_zahlung->SetzeNullbelege(false);
}

namespace {
// Puts the start receipt's mark of the cash button back when the handler ends, also after an error.
struct TStartMarke {
    QPushButton* knopf;
    ~TStartMarke() { knopf->setProperty("Tag", 0); }
};
} // namespace

void Tfrm_barverkauf_g::btn_nullbelegeClick() {
    QLineEdit* kassenId = m_rksv->ed_kassenID;
    const int tisch = Tischnummer();
    if (tisch <= 0)
        return;
    if (!KassenIdSperren(kassenId, [this] { FormStorage1->Save(); }))
        return;
    if (OffenePositionen(QString::number(tisch)) > 0) {
        ShowMessage(kNullbelegeNurLeereTische);
        return;
    }
    Session().DialogChoice = -1;
    const TSonderbeleg* beleg = Sonderbeleg(Nullbelegwahl ? Nullbelegwahl() : -1);
    if (!beleg)
        return;
    // Taking the cash box into or out of service is not the waiter's business: a level with the settings, or
    // a full-access employee's PIN, whoever pressed the button.
    if (!GastroDarf(m_zugang, TGastroAktion::Einstellungen) && !SonderbelegFreigegeben(*beleg, true))
        return;
    if (!AskYesNo(QStringLiteral("Wirklich einen ") + beleg->Name + QStringLiteral(" erstellen?")))
        return;
    const int firma = Session().CurrentFirma;
    const QString id = kassenId->text().trimmed();
    if (beleg->Art == sbStart) {
        const TVorherigerBeleg vorher = ReadVorherigerBelegGastro(firma, id);
        if (vorher.Gefunden && !IstUnsigniert(vorher.JWSString)) {
            ShowMessage(kStartbelegVorhanden);
            return;
        }
    }
    TArtikelDaten artikel;
    if (SonderartikelAnlegen(*beleg, Session().KleinunternehmerMode))
        ReadArtikelDaten(beleg->Artikel, artikel);
    if (!artikel.Gefunden) {
        ShowMessage(SonderartikelFehlt(*beleg));
        return;
    }
    const TSonderbelegAktiv aktiv(beleg->Art);
    const int position = BucheAufLeeremTisch(tisch, beleg->Artikel, artikel.Name_AR, artikel.Einheit, RundenZeitStempel);
    if (position == 0) {
        // a waiter's phone booked on the table meanwhile
        ShowMessage(kNullbelegeNurLeereTische);
        return;
    }
    if (dm_barverkaeufe_g)
        dm_barverkaeufe_g->Aktualisieren();
    QPushButton* bar = m_zahlung->btn_speichern_bon;
    const TStartMarke marke{bar};
    bar->setProperty("Tag", beleg->Art == sbStart ? 1 : 0);
    LetzteAbrechnung = {};
    btn_speichernClick(bar);
    if (!LetzteAbrechnung.Gespeichert) {
        // The settlement said why. The line goes, so the table stays free for the next try.
        EntferneTischZeile(tisch, position, beleg->Artikel);
        if (dm_barverkaeufe_g)
            dm_barverkaeufe_g->Aktualisieren();
        return;
    }
    WriteProtokoll(ProtokollText(QStringLiteral("RKSV ") + beleg->Name + QStringLiteral(" Nr. %1-%2 gespeichert (Gastrokasse)")
                                     .arg(LetzteAbrechnung.Periode)
                                     .arg(LetzteAbrechnung.Nummer)));
    const QString jws = GespeicherterJws(TBonTabelle::BarverkaeufeGastro, firma, LetzteAbrechnung.Periode, LetzteAbrechnung.Nummer);
    TSteuerberaterDaten daten;
    daten.KassenID = id;
    daten.Seriennummer = m_rksv->ed_zertifikatseriennummer->text();
    daten.AesSchluessel = AbrechnungsOptionen.ed_benutzerschluessel;
    SonderbelegErstellt(*beleg, jws, GastroDruckOptionen.tb_qrcode, [daten] { SteuerberaterDateienSchreiben(daten); });
}

void Tfrm_barverkauf_g::btn_finanzamtClick() { DepExportDerListe(*m_seiteTagesabrechnung->pnl_rechtsaussen, TBonTabelle::BarverkaeufeGastro); }
