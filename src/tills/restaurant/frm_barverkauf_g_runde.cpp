// The restaurant till's close of an order round and its bill splitting.

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/rules/gastrobuchung.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastroteilung.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/restaurant/panel_g_teilung.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {
TGastroPositionenModell* Zeilen() { return dm_barverkaeufe_g ? dm_barverkaeufe_g->tbl_barverkauferfassen : nullptr; }

// The field a grid column sorts by; the tick column is calculated from MengeAbrechnen.
QString SortierFeld(int spalte) {
    switch (spalte) {
    case TGastroPositionenModell::Zeit: return QStringLiteral("ZeitStempel");
    case TGastroPositionenModell::ArtikelName: return QStringLiteral("ArtikelName");
    case TGastroPositionenModell::Abr: return QStringLiteral("WirdAbgerechnet");
    case TGastroPositionenModell::Preis: return QStringLiteral("Preis");
    case TGastroPositionenModell::KuechenInfo: return QStringLiteral("KuechenInfo");
    case TGastroPositionenModell::M: return QStringLiteral("Menge");
    case TGastroPositionenModell::EH: return QStringLiteral("Einheit");
    case TGastroPositionenModell::Rab: return QStringLiteral("Rabatt");
    case TGastroPositionenModell::Artikel: return QStringLiteral("Artikel");
    default: return QString();
    }
}
}  // namespace

QWidget* Tfrm_barverkauf_g::RundeVerbinden() {
    // the till comes back where it was left, maximised if it was maximised when the round was closed
    new TFormPlacement(this);
    m_teilung = new TGastroTeilungPanel(this);
    connect(m_teilung->btn_allesabrechnen, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_allesabrechnenClick);
    connect(m_teilung->btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_uebernehmenClick);
    connect(m_teilung->btn_abrplus, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_abrplusClick);
    connect(m_teilung->btn_abrminus, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_abrminusClick);
    connect(m_positionen->gr_barverkauf, &QTableView::doubleClicked, this, &Tfrm_barverkauf_g::gr_barverkaufDblClick);
    connect(m_positionen->gr_barverkauf, &QTableView::clicked, this, &Tfrm_barverkauf_g::gr_barverkaufAbrClick);
    connect(m_positionen->gr_barverkauf->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &Tfrm_barverkauf_g::gr_barverkaufTitleBtnClick);
    return m_teilung;
}

QString Tfrm_barverkauf_g::RundenZeitStempelString() const { return RundenZeitStempelText(RundenZeitStempel); }

void Tfrm_barverkauf_g::done(int r) {
    TGastroPositionenModell* m = Zeilen();
    if (m && m->Offen() && Tischnummer() > 0 && !FormClose())
        return;
    if (dm_barverkaeufe_g)
        dm_barverkaeufe_g->Schliessen();
    QDialog::done(r);
}

bool Tfrm_barverkauf_g::FormClose() {
    const int tisch = Tischnummer();
    // lines other tills added meanwhile are seen; only this round's go to the TSE and the tickets
    dm_barverkaeufe_g->Aktualisieren();
    // an order is never closed unrecorded while the TSE is switched on: it is started now, or the till stays open
    if (!RundeBrauchtTse(tisch))
        return false;
    // a TSE that failed before is asked again: back, it records this round
    TseStatusAktualisieren(true);
    TRundenEinstellungen e = RundenOptionen;
    e.Drucker = Drucker;
    e.SummenArt = SummenArt();
    RundenBediener(e);
    try {
        LetzteRunde = Rundenabschluss.Schliessen(tisch, RundenZeitStempelString(), e);
    } catch (const std::exception& x) {
        // the label shows the TSE as the round found it before the waiter reads why the till stays open
        TseStatusAktualisieren(false);
        ShowMessage(ExceptionMessage(x));
        return false;
    }
    TseStatusAktualisieren(false);
    SetTischKachelAngestellter(tisch, m_kellner->lbl_angestelltenummer->text().trimmed());
    if (m_kopf->rg_bruttonetto->isEnabled()) {
        m_kopf->rg_bruttonetto->SetItemIndex(0);
        RefreshSummen();
        m_kopf->rg_bruttonetto->setEnabled(false);
    }
    if (!LetzteRunde.NichtGedruckt.isEmpty())
        ShowMessage(LetzteRunde.NichtGedruckt.join(QLatin1Char('\r')));
    return true;
}

void Tfrm_barverkauf_g::RundenBediener(TRundenEinstellungen& e) const {
    // the waiter the till shows keyed the round, whether he chose his button with a PIN or without; with none
    // chosen, the program's user
    const int nummer = m_kellner->KellnerNummer();
    const QString name = m_kellner->lbl_angestelltename->text().trimmed();
    if (nummer >= 0 && !name.isEmpty()) {
        e.BedienerID = QString::number(nummer);
        e.Bediener = name;
    } else {
        e.BedienerID = e.Bediener = Session().CurrentUser.trimmed();
    }
}

void Tfrm_barverkauf_g::btn_allesabrechnenClick() {
    UpdateAbrechnungsmenge(Tischnummer());
    dm_barverkaeufe_g->Aktualisieren();
    ShowGesamtAufDisplay();
}

void Tfrm_barverkauf_g::btn_uebernehmenClick() {
    UpdateAbrechnungsmengeNull(Tischnummer());
    dm_barverkaeufe_g->Aktualisieren();
    ShowGesamtAufDisplay();
}

namespace {
void Anhaken(Tfrm_barverkauf_g& kasse, bool an) {
    TGastroPositionenModell* m = Zeilen();
    const int position = kasse.Positionen()->AktuellePosition();
    if (!m || !m->Offen() || m->rowCount() == 0 || position <= 0)
        return;
    try {
        if (!SetzeMengeAbrechnen(kasse.Tischnummer(), position, an))
            ShowMessage(QStringLiteral("Die Position wurde inzwischen geändert oder gelöscht."));
    } catch (const std::exception& x) {
        ShowMessage(ExceptionMessage(x));
    }
    dm_barverkaeufe_g->Aktualisieren();
    for (int row = 0; row < m->rowCount(); ++row)
        if (m->Zeile(row).Position_X == position)
            kasse.Positionen()->gr_barverkauf->selectRow(row);
    kasse.ShowGesamtAufDisplay();
}
}  // namespace

void Tfrm_barverkauf_g::btn_abrplusClick() { Anhaken(*this, true); }
void Tfrm_barverkauf_g::btn_abrminusClick() { Anhaken(*this, false); }

void Tfrm_barverkauf_g::gr_barverkaufDblClick() {
    TGastroPositionenModell* m = Zeilen();
    const int row = m_positionen->gr_barverkauf->currentIndex().row();
    if (!m || !m->Offen() || row < 0 || row >= m->rowCount())
        return;
    if (m->Zeile(row).WirdAbgerechnet())
        btn_abrminusClick();
    else
        btn_abrplusClick();
}

void Tfrm_barverkauf_g::gr_barverkaufAbrClick(const QModelIndex& zelle) {
    if (zelle.column() != TGastroPositionenModell::Abr)
        return;
    m_positionen->gr_barverkauf->setCurrentIndex(zelle);
    gr_barverkaufDblClick();
}

void Tfrm_barverkauf_g::gr_barverkaufTitleBtnClick(int spalte) {
    TGastroPositionenModell* m = Zeilen();
    const QString feld = SortierFeld(spalte);
    if (!m || feld.isEmpty())
        return;
    m->Sort = NaechsteGastroSortierung(m->Sort, feld);
    dm_barverkaeufe_g->Aktualisieren();
}

void Tfrm_barverkauf_g::ReduceBestellmengen(int tischnummer) {
    TGastroPositionenModell* m = Zeilen();
    if (!m || !m->Offen() || m->rowCount() == 0)
        return;
    ReduceTischBestellmengen(tischnummer);
    dm_barverkaeufe_g->Aktualisieren();
}
