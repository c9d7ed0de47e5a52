// The restaurant till's payment buttons and tip: the frame hands the table and its header to the settlement
// rule (gastroabrechnung.h) and closes after a stored receipt.

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/rules/numbering.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "tills/rules/gastrobondaten.h"
#include "tills/rules/gastrotisch.h"
#include "tills/fiscal/kassentse.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/frm_trinkgeld.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/restaurant/panel_g_zahlung.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {
constexpr double kKeinTrinkgeld = -99999999;
}

void Tfrm_barverkauf_g::ZahlungAufbauen(QBoxLayout* ziel) {
    m_zahlung = new TGastroZahlungPanel(this);
    ziel->addWidget(m_zahlung);
    connect(m_zahlung, &TGastroZahlungPanel::Bezahlen, this, &Tfrm_barverkauf_g::btn_speichernClick);
    connect(m_zahlung, &TGastroZahlungPanel::Trinkgeld, this, &Tfrm_barverkauf_g::btn_trinkgeldClick);
    m_zahlung->btn_trinkgeld->setVisible(AbrechnungsOptionen.Trinkgeld);
    // the grid's context menu pm_bonierungen
    mi_duplizieren = new QAction(QStringLiteral("duplizieren"), this);
    mi_duplizieren->setObjectName(QStringLiteral("mi_duplizieren"));
    m_positionen->gr_barverkauf->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_positionen->gr_barverkauf->addAction(mi_duplizieren);
    connect(mi_duplizieren, &QAction::triggered, this, &Tfrm_barverkauf_g::mi_duplizierenClick);
    Trinkgelddialog = [this] {
        auto* dialog = new Tfrm_trinkgeld(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->exec();
    };
}

void Tfrm_barverkauf_g::btn_speichernClick(QPushButton* sender) {
    const std::optional<TGastroZahlknopf> knopf = m_zahlung->Knopf(sender);
    const int tisch = Tischnummer();
    if (!knopf || tisch <= 0)
        return;
    // A second press or a scan while the terminal program or a printer dialog runs starts no second settlement.
    m_zahlung->SetzeBereit(false, false);
    pc_main->setEnabled(false);
    m_eingabe->ed_barcode->setEnabled(false);

    TGastroAbrechnung a;
    a.Knopf = *knopf;
    a.Startbeleg = sender == m_zahlung->btn_speichern_bon && sender->property("Tag").toInt() == 1;
    a.Tischnummer = tisch;
    a.Tischbezeichnung = lbl_tischbez->text();
    a.Periode = PeriodeBv.trimmed().isEmpty() ? QString::number(GetAktuellePeriode(baBarverkaufGastro, Session().CurrentFirma)) : PeriodeBv;
    a.Kunde = m_kopf->ed_kunde_bv->text();
    a.KundeSichtbar = !m_kopf->ed_kunde_bv->isHidden();
    a.KundeBruttoNetto = m_kopf->rg_bruttonetto->ItemIndex();
    a.Ausserhaus = m_kopf->sw_ausserhaus->isChecked();
    a.AngestellterNr = m_kellner->lbl_angestelltenummer->text();
    a.Angestellter = m_kellner->lbl_angestelltename->text();
    a.Gesamtbetrag = m_kopf->Gesamtbetrag;
    a.Zaehlerticket = Zaehlerticket;
    // what the grid shows: a table another till or a phone changed since is refused as that
    if (dm_barverkaeufe_g && dm_barverkaeufe_g->tbl_barverkauferfassen->Tischnummer() == tisch) {
        const TGastroPositionenModell& zeilen = *dm_barverkaeufe_g->tbl_barverkauferfassen;
        QList<TGastroZeilenStand> angezeigt;
        for (int i = 0; i < zeilen.rowCount(); ++i) {
            const TGastroPositionenModell::TZeile& z = zeilen.Zeile(i);
            angezeigt.append({z.Position_X, z.Artikel, z.Menge, z.MengeAbrechnen, z.Preis, z.Rabatt});
        }
        a.Angezeigt = angezeigt;
    }

    TGastroAbrechnungsOptionen o = AbrechnungsOptionen;
    o.cb_angestellteerzwingen = Optionen.cb_angestellteerzwingen;
    o.cb_ausserhausverkauf = Optionen.cb_ausserhausverkauf;
    o.cb_mwstausserhaus = Optionen.cb_mwstausserhaus;
    o.cb_kassenladeoeffnen = Optionen.cb_kassenladeoeffnen;
    const TTischSummenArt art = SummenArt();
    o.RappenRundung = art.RappenRundung;
    o.Bruttopreise = art.Bruttopreise;
    TGastroAbrechnungsHooks hooks = AbrechnungsHooks;
    if (!hooks.KassenladeSignal)
        hooks.KassenladeSignal = [this] { OpenKassenladeSignal(); };
    if (!hooks.KassenladeDrucker)
        hooks.KassenladeDrucker = [this] {
            // a drawer that does not open stops no settlement; the waiter opens it by hand
            try {
                OpenKassenladeDrucker(Drucker.GetDruckerRechnung(), Drucker.GetPapierRechnung(), Drucker.GetZufuhrRechnung(), 1);
            } catch (const std::exception& e) {
                WriteProtokoll(ProtokollText(QStringLiteral("Kassenlade nicht geöffnet: ") + ExceptionMessage(e)));
            }
        };
    // A signature card that failed after the card was charged counts as failed until the next start: the
    // receipt signed as "Sicherheitseinrichtung ausgefallen" prints so.
    if (!hooks.SignaturAusgefallen)
        hooks.SignaturAusgefallen = [this, rksv = o.sw_rksv2017] {
            if (!rksv)
                return;
            KartenleserTrust = 0;
            GastroDruckOptionen.KartenleserTrust = 0;
            // the label says so at once, not "Kartenleser betriebsbereit" until the next start
            RundenOptionen.TseStatus = TseStatusText(TTseStatus::Warten);
            ZeigeKartenleser();
        };
    // a TSE switched on since the plan opened starts now; one that cannot start refuses the settlement below
    TseSicherstellen();
    TseStatusAktualisieren(true);
    TGastroFiskal fiskal;
    fiskal.KartenleserTrust = KartenleserTrust;
    fiskal.Tse = GastroTSE;
    fiskal.TseStatus = TseStatusVon(GastroTSE);
    fiskal.TseBereit = TseLaeuft(GastroTSE);

    const TGastroAbrechnungsErgebnis e = AbrechneTisch(a, o, fiskal, hooks);
    LetzteAbrechnung = e;
    TseStatusAktualisieren(false);

    m_zahlung->SetzeBereit(true, !AbrechnungsOptionen.KellnerzettelNichtZulassen);
    pc_main->setEnabled(true);
    m_eingabe->ed_barcode->setEnabled(true);
    if (e.Gespeichert) {
        Zaehlerticket = e.Zaehlerticket;
        btn_schliessenClick();
        return;
    }
    // a table another till changed shows as it stands now
    if (dm_barverkaeufe_g)
        dm_barverkaeufe_g->Aktualisieren();
}

void Tfrm_barverkauf_g::TseStatusAktualisieren(bool nachfragen) {
    if (!GastroTSE || !AbrechnungsOptionen.sw_kassensichv)
        return;
    if (nachfragen && GastroTSE->Zustand().Status == TTseStatus::NichtOk)
        GastroTSE->Abfragen();
    RundenOptionen.TseStatus = TseStatusText(GastroTSE->Zustand().Status);
    ZeigeKartenleser();
}

void Tfrm_barverkauf_g::btn_trinkgeldClick() {
    const int tisch = Tischnummer();
    if (tisch <= 0)
        return;
    TBelegSummen s;
    ComputeTischSummen(tisch, SummenArt(), s);
    Session().EnteredAmount = kKeinTrinkgeld;
    Trinkgelddialog();
    if (Session().EnteredAmount != kKeinTrinkgeld)
        AddTrinkgeldPosition(tisch, s.Gesamtbetrag, Session().EnteredAmount);
}

void Tfrm_barverkauf_g::mi_duplizierenClick() {
    const int tisch = Tischnummer();
    const int position = m_positionen->AktuellePosition();
    if (tisch <= 0 || position <= 0 || !dm_barverkaeufe_g)
        return;
    if (DupliziereGastroZeile(tisch, position))
        dm_barverkaeufe_g->Aktualisieren();
}

void Tfrm_barverkauf_g::cb_trinkgeldClick() { m_zahlung->btn_trinkgeld->setVisible(AbrechnungsOptionen.Trinkgeld); }
