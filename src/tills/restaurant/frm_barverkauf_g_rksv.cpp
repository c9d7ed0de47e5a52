// The RKSV commands of the restaurant till: "0 Belege" on the sale page, "FA" on the closing page and the
// switch that shows them. The rules are the retail till's (rksvsonderbelege.h, depexport.h); here the table,
// the settlement and the restaurant's own approval.

#include "core/data/einstellungen.h"
#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "tills/fiscal/depexport.h"
#include "tills/rules/gastroautomatik.h"
#include "tills/fiscal/rksvbeleg.h"
#include "tills/fiscal/rksvdateien.h"
#include "tills/fiscal/rksvkette.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/einstellungen_g_rksv.h"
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
#include <QLineEdit>
#include <QPushButton>

void Tfrm_barverkauf_g::RksvAufbauen() {
    connect(m_zahlung, &TGastroZahlungPanel::Nullbelege, this, &Tfrm_barverkauf_g::btn_nullbelegeClick);
    // a restore sets the switch with its signals blocked: ApplyOptionen shows the buttons then
    connect(m_rksv->sw_rksv2017, &QCheckBox::toggled, this, &Tfrm_barverkauf_g::RksvKnoepfe);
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
}

// While this till's own switch is off it takes the cash box's RKSV state and id from the settings row, which
// every restaurant till writes when its settings are saved: a second workstation, or one whose placement was
// reset, signs into the cash box's chain instead of selling unsigned.
void Tfrm_barverkauf_g::RksvAusEinstellungen() {
    QCheckBox* sw = m_rksv->sw_rksv2017;
    if (sw->isChecked())
        return;
    TEinstellungen e;
    ReadEinstellungen(e);
    if (!e.Gefunden)
        return;
    bool geaendert = false;
    if (QLineEdit* id = m_rksv->ed_kassenID; id->text() != e.KassenIDG) {
        id->setText(e.KassenIDG);
        geaendert = true;
    }
    if (e.RKSVG == 1) {
        sw->setChecked(true);  // its toggled signal shows and enables the buttons
        geaendert = true;
    }
    // every table opening comes here: the options are read from the controls again only when they changed
    if (geaendert)
        UebernimmOptionen();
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
