// Commands that work alike on the editor's pages: help, the overview date filter, the proposed head and
// foot texts of the settings sheets, the address label, the store choice and F4.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/prompts.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/hilfe.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/belegtexte.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
TBelegAbfrage* Abfrage(const char* modul, const char* abfrage) {
    QObject* dm = Instance(QLatin1String(modul));
    return dm ? dm->findChild<TBelegAbfrage*>(QLatin1String(abfrage)) : nullptr;
}
} // namespace

void Tfrm_artikelpositionen::BaueBefehle() {
    auto* uebersicht = qobject_cast<QVBoxLayout*>(ts_uebersicht_ls->layout());
    btn_adressetikette_ls = MakeButton(ts_uebersicht_ls, "btn_adressetikette_ls", QStringLiteral("Adresse drucken"));
    SpeedButton2 = MakeButton(ts_uebersicht_ls, "SpeedButton2", QStringLiteral("?"));
    uebersicht->insertWidget(1, btn_adressetikette_ls, 0, Qt::AlignLeft);
    uebersicht->insertWidget(1, SpeedButton2, 0, Qt::AlignRight);
    auto* einstellungen = qobject_cast<QVBoxLayout*>(ts_einstellungen_ls->layout());
    btn_kopftextsetzen_li = MakeButton(ts_einstellungen_ls, "btn_kopftextsetzen_li", QStringLiteral("Kopftext"));
    btn_fusstextsetzen_li = MakeButton(ts_einstellungen_ls, "btn_fusstextsetzen_li", QStringLiteral("Abschlusstext"));
    SpeedButton8 = MakeButton(ts_einstellungen_ls, "SpeedButton8", QStringLiteral("?"));
    for (QPushButton* b : {btn_kopftextsetzen_li, btn_fusstextsetzen_li, SpeedButton8})
        einstellungen->addWidget(b, 0, Qt::AlignLeft);

    auto slot = [this](void (Tfrm_artikelpositionen::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(btn_adressetikette_ls, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_adressetikette_lsClick));
    connect(SpeedButton2, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::SpeedButton2Click));
    connect(SpeedButton8, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::SpeedButton8Click));
    connect(btn_kopftextsetzen_li, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_kopftextsetzen_liClick));
    connect(btn_fusstextsetzen_li, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_fusstextsetzen_liClick));
    connect(rg_anzeige_ls, &TRadioGroup::Click, this, slot(&Tfrm_artikelpositionen::rg_anzeige_lsClick));
}

// ---- Help -----------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::SpeedButton2Click() { OpenHelpContext(230); }
void Tfrm_artikelpositionen::SpeedButton8Click() { OpenHelpContext(240); }
void Tfrm_artikelpositionen::btn_help_auClick() { OpenHelpContext(90); }
void Tfrm_artikelpositionen::SpeedButton4Click() { OpenHelpContext(270); }
void Tfrm_artikelpositionen::SpeedButton3Click() { OpenHelpContext(280); }

// ---- Overview date filter -------------------------------------------------------------------------------

void Tfrm_artikelpositionen::UebersichtFiltern(const char* modul, const char* abfrage, int item) {
    TBelegAbfrage* q = Abfrage(modul, abfrage);
    if (!q)
        return;
    q->Close();
    q->Param(QStringLiteral("pfirma"), Session().CurrentFirma);
    q->Param(QStringLiteral("pdatum"), item == 1 ? QDateTime(Date().addDays(-180), QTime(0, 0)) : QDateTime(Session().MinDatum, QTime(0, 0)));
    q->Oeffnen();
}

void Tfrm_artikelpositionen::rg_anzeige_lsClick() { LadeLieferscheinUebersicht(gr_lieferscheine->CurrentKey()); }

// ---- Proposed head and foot texts -----------------------------------------------------------------------

void Tfrm_artikelpositionen::Textvorschlagdialog(const QString& seite, bool kopf) {
    // The proposal of the language the buttons show; "Frei" has its own.
    const QString name = (kopf ? QStringLiteral("re_kopftextvorschlag_") : QStringLiteral("re_fusstextvorschlag_")) + seite +
                         SprachSuffix(GetBelegSprache());
    auto* ziel = findChild<QTextEdit*>(name);
    if (!ziel)
        return;
    if (kopf)
        Kopftextdialog(ziel, QStringLiteral("Kopftext erstellen"), QStringLiteral("K O P F T E X T    Ü B E R G E B E N"));
    else
        Kopftextdialog(ziel, QStringLiteral("Abschlusstext erstellen"), QStringLiteral("F U S S T E X T    Ü B E R G E B E N"));
}

void Tfrm_artikelpositionen::btn_kopftextsetzen_liClick() { Textvorschlagdialog(QStringLiteral("li"), true); }
void Tfrm_artikelpositionen::btn_fusstextsetzen_liClick() { Textvorschlagdialog(QStringLiteral("li"), false); }
void Tfrm_artikelpositionen::btn_kopftextsetzen_auClick() { Textvorschlagdialog(QStringLiteral("au"), true); }
void Tfrm_artikelpositionen::btn_fusstextsetzen_auClick() { Textvorschlagdialog(QStringLiteral("au"), false); }

// ---- Address label --------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_adressetikette_lsClick() {
    const auto z = GewaehlterLieferschein();
    if (!z)
        return;
    // A one-time customer's note prints the label of customer 0.
    PrintAdressetikette(z->Firma, z->Kunde);
}

// ---- Store choice ---------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::cb_lagerortCloseUp(int index) {
    // Closed without a row, the store stays what it was: "-1" is no store the stock could be booked from.
    if (index < 0 || index >= cb_lagerort->count())
        return;
    const QVariant id = cb_lagerort->itemData(index);
    ed_lagerort->setText(QString::number(id.isValid() ? id.toInt() : -17));
}

// ---- Keys -----------------------------------------------------------------------------------------------

bool Tfrm_artikelpositionen::FormKeyDown(int key) {
    if (key != Qt::Key_F4)
        return false;
    if (nb_1->currentWidget() == Seite(baLieferschein).seite) {
        ed_barcode_ls->clear();
        ed_barcode_ls->setFocus();
        return true;
    }
    if (nb_1->currentWidget() == Seite(baRechnung).seite) {
        if (auto* barcode = findChild<QLineEdit*>(QStringLiteral("ed_barcode_re"))) {
            barcode->clear();
            barcode->setFocus();
            return true;
        }
    }
    return false;
}
