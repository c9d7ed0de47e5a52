#include "tills/retail/rksvbedienung.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/transaction.h"
#include "core/paths.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "tills/fiscal/rksvdateien.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvkarte.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/frm_nullbelegwaehlen.h"
#include "tills/retail/panel_abrechnungen.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/rules/kassenzugang.h"
#include "tills/retail/rksvbild.h"
#include "tills/rules/rksvfuellen.h"
#include "tills/retail/rksvsonderbelegdialog.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_tagesabrechnung.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

TRksvBedienung::TRksvBedienung(Tfrm_barverkauf& kasse) : QObject(&kasse), m_k(kasse) {
    setObjectName(QStringLiteral("RksvBedienung"));
    TEinstellungenRksv& r = m_k.Rksv();
    connect(r.sw_rksv2017, &QCheckBox::toggled, this, [this](bool an) { an ? sw_rksv2017On() : sw_rksv2017Off(); });
    connect(r.btn_neuekarte, &QPushButton::clicked, this, &TRksvBedienung::btn_neuekarteClick);
    connect(r.btn_steuerberater, &QPushButton::clicked, this, &TRksvBedienung::btn_steuerberaterClick);
    connect(m_k.ts_tagesabrechnung->btn_finanzamt, &QPushButton::clicked, this, &TRksvBedienung::btn_finanzamtClick);
    connect(m_k.Zahlung().btn_nullbelege, &QPushButton::clicked, this, &TRksvBedienung::btn_nullbelegeClick);
    connect(r.btn_rksvfuellen, &QPushButton::clicked, this, &TRksvBedienung::btn_rksvfuellenClick);
}

void TRksvBedienung::sw_rksv2017On() { m_k.Zahlung().btn_nullbelege->setEnabled(m_k.Stoppgrund().isEmpty()); }

void TRksvBedienung::sw_rksv2017Off() { m_k.Zahlung().btn_nullbelege->setEnabled(false); }

void TRksvBedienung::btn_neuekarteClick() {
    TEinstellungenRksv& r = m_k.Rksv();
    r.ed_zda->clear();
    r.ed_zertifikatseriennummer->clear();
    r.ed_zertifikatseriennummerhex->clear();
    const bool signiert = HatSignierteBelege(Session().CurrentFirma, r.ed_kassenID->text().trimmed());
    if (!signiert)
        r.ed_benutzerschluessel->clear();
    m_k.EinstellungenSpeichern();
    ShowMessage(QStringLiteral("Sie müssen das Programm neu starten und die neue Karte im Finanzonline registrieren!"));
    WriteProtokoll(ProtokollText(signiert ? QStringLiteral("neue Karte wurde geklickt! AES-Schlüssel der Kasse bleibt")
                                          : QStringLiteral("neue Karte wurde geklickt!")));
}

void TRksvBedienung::btn_steuerberaterClick() {
    TEinstellungenRksv& r = m_k.Rksv();
    TSteuerberaterDaten d;
    d.KassenID = r.ed_kassenID->text();
    d.Seriennummer = r.ed_zertifikatseriennummer->text();
    d.AesSchluessel = r.ed_benutzerschluessel->text();
    SteuerberaterDateienSchreiben(d);
}

void TRksvBedienung::btn_finanzamtClick() { DepExportDerListe(*m_k.ts_tagesabrechnung->pnl_rechtsaussen, TBonTabelle::Barverkaeufe); }

namespace {
// Puts a control back as it was when the handler ends, also after an error.
template <class F>
struct TZurueck {
    F f;
    ~TZurueck() { f(); }
};
template <class F>
TZurueck<F> Zurueck(F f) {
    return TZurueck<F>{std::move(f)};
}
} // namespace

bool TRksvBedienung::SonderbelegSpeichern(const TSonderbeleg& beleg, QObject* knopf, QString* fehler) {
    if (!SonderartikelAnlegen(beleg, Session().KleinunternehmerMode)) {
        if (fehler)
            *fehler = SonderartikelFehlt(beleg);
        return false;
    }
    TDataSet* bon = dm_barverkaeufe ? dm_barverkaeufe->tbl_barverkauferfassen : nullptr;
    if (!bon || !bon->Active())
        return false;
    // The keyed receipt was paid by card: it is stored first, it is not replaced by the special receipt.
    if (m_k.OffeneKartenzahlung) {
        ShowMessage(kKarteOffen.arg(Geldbetrag(m_k.OffeneKartenzahlung->BetragCent / 100.0)));
        return false;
    }
    // The payment procedure must take the price 0: the check of zero prices is off while the receipt is
    // stored, without keeping that as a setting.
    QCheckBox* nullpreise = m_k.Einstellungen1().cb_nullpreise;
    const bool nullpreiseVorher = nullpreise->isChecked();
    const auto nullpreiseZurueck = Zurueck([nullpreise, nullpreiseVorher] {
        const QSignalBlocker b(nullpreise);
        nullpreise->setChecked(nullpreiseVorher);
    });
    TBonPanel& b = m_k.Bon();
    // The receipt is the special line alone: a new sale first.
    m_k.btn_neuerbarverkaufClick(b.btn_neuerbarverkauf);
    b.ed_kunde_bv->setText(QStringLiteral("0"));
    b.ed_kunde_bv_name->setText(QStringLiteral("Einmalkunde"));
    {
        const QSignalBlocker sperre(nullpreise);
        nullpreise->setChecked(false);
    }
    bon->Append();
    bon->SetValue(QStringLiteral("Artikel"), beleg.Artikel);
    bon->SetValue(QStringLiteral("Menge"), 1);
    bon->SetValue(QStringLiteral("ArtikelName"), beleg.Name_AR);
    bon->SetValue(QStringLiteral("Einheit"), QString());
    for (const char* feld : {"Preis", "Rabatt", "Einkaufspreis", "Gesamt"})
        bon->SetValue(QString::fromLatin1(feld), 0.0);
    bon->Post();
    m_k.LetzterBonFirma = m_k.LetzterBonPeriode = m_k.LetzterBonNummer = 0;
    m_k.btn_speichernClick(knopf);
    return m_k.LetzterBonNummer != 0;
}

void TRksvBedienung::btn_nullbelegeClick() {
    TEinstellungenRksv& r = m_k.Rksv();
    if (!KassenIdSperren(r.ed_kassenID, [this] { m_k.EinstellungenSpeichern(); }))
        return;
    Session().DialogChoice = -1;
    int wahl = -1;
    if (Nullbelegwahl) {
        wahl = Nullbelegwahl();
    } else {
        auto* dialog = new Tfrm_nullbelegwaehlen(&m_k);
        dialog->exec();
        wahl = Session().DialogChoice;
    }
    const TSonderbeleg* beleg = Sonderbeleg(wahl);
    if (!beleg)
        return;
    // Taking the cash box into or out of service is not the sale's business: the right to the till's
    // settings, or an entitled employee's PIN, whoever pressed the button.
    if (!SonderbelegFreigegeben(*beleg, false))
        return;
    // The special receipt is a receipt of its own: a sale keyed on screen gives way to it, so the cashier is
    // told before it is gone.
    const TDataSet* bon = dm_barverkaeufe ? dm_barverkaeufe->tbl_barverkauferfassen : nullptr;
    const bool verwirft = bon && bon->Active() && !bon->IsEmpty();
    if (!AskYesNo(QStringLiteral("Wirklich einen ") + beleg->Name + QStringLiteral(" erstellen?") + (verwirft ? kOffenerBonVerworfen : QString())))
        return;
    const int firma = Session().CurrentFirma;
    const QString kassenId = r.ed_kassenID->text().trimmed();
    if (beleg->Art == sbStart && HatSignierteBelege(firma, kassenId)) {
        ShowMessage(kStartbelegVorhanden);
        return;
    }
    const TSonderbelegAktiv aktiv(beleg->Art);
    QPushButton* bargeld = m_k.Zahlung().btn_bargeld;
    const auto tagZurueck = Zurueck([bargeld] { bargeld->setProperty("Tag", 0); });
    bargeld->setProperty("Tag", beleg->Art == sbStart ? 1 : 0);
    QString artikelFehlt;
    if (!SonderbelegSpeichern(*beleg, bargeld, &artikelFehlt)) {
        // The payment procedure shows its own errors; nothing was stored then, and nothing more is said.
        if (!artikelFehlt.isEmpty())
            ShowMessage(artikelFehlt);
        return;
    }
    WriteProtokoll(ProtokollText(QStringLiteral("RKSV ") + beleg->Name + QStringLiteral(" Nr. %1-%2 gespeichert")
                                     .arg(m_k.LetzterBonPeriode)
                                     .arg(m_k.LetzterBonNummer)));
    const QString jws = GespeicherterJws(TBonTabelle::Barverkaeufe, m_k.LetzterBonFirma, m_k.LetzterBonPeriode, m_k.LetzterBonNummer);
    SonderbelegErstellt(*beleg, jws, r.tb_qrcode->value(), [this] { btn_steuerberaterClick(); });
}

void TRksvBedienung::btn_rksvfuellenClick() {
    TEinstellungenRksv& r = m_k.Rksv();
    TNachsignierDaten d;
    d.Firma = Session().CurrentFirma;
    TRksvBelegDaten& k = d.Rksv;
    k.KarteAktiv = m_k.ts_barverkauf->lbl_kartenleseratrust->property("Tag").toInt() == 1;
    k.AesSchluessel = r.ed_benutzerschluessel->text();
    k.ZdaID = r.ed_zda->text();
    k.KassenID = r.ed_kassenID->text();
    k.ZertifikatSeriennummerHex = r.ed_zertifikatseriennummerhex->text();
    k.Signaturzertifikat = r.me_Signaturzertifikat->toPlainText();
    k.Zertifizierungsstellen = r.me_Zertifizierungsstellen->toPlainText();
    RksvFuellen(d, r.sw_rksv2017->isChecked(), Session().UserRights[brBarverkauf_Einstellungen]);
}
