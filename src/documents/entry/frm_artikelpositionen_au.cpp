// The order page: the customer and invoice-recipient fields, the one-time customer, the customer grid's
// hand-over, the header confirmation and "Neu/Abbruch".
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/ausgabehilfen.h"

#include "core/data/sqlwindowmodel.h"
#include "core/prompts.h"
#include "core/rules/belege.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/eingabe.h"
#include "core/ui/fenstergrid.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "masterdata/stammdaten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTextEdit>

namespace {
const QString kKundenHinweis = QStringLiteral("Kunden Nr. oder Suchbegriff eingeben");
} // namespace

QString Tfrm_artikelpositionen::ModusAu() const { return lbl_modus_au->text(); }

void Tfrm_artikelpositionen::ed_kunde_auEnter() { SetStatus(1, kKundenHinweis); }
void Tfrm_artikelpositionen::ed_rechnungsempfaenger_auEnter() { SetStatus(1, kKundenHinweis); }

void Tfrm_artikelpositionen::ed_kunde_auChange() { KundeFeldChange(Seite(baAuftrag), ed_kunde_au); }
void Tfrm_artikelpositionen::ed_rechnungsempfaenger_auChange() { KundeFeldChange(Seite(baAuftrag), ed_rechnungsempfaenger_au); }

void Tfrm_artikelpositionen::ed_kunde_auButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAuftrag, ed_kunde_au->text()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_auButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAuftragEmpfaenger, ed_rechnungsempfaenger_au->text()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::ed_kunde_auExit() { KundeFeldExit(Seite(baAuftrag)); }
void Tfrm_artikelpositionen::ed_rechnungsempfaenger_auExit() { EmpfaengerFeldExit(Seite(baAuftrag)); }

void Tfrm_artikelpositionen::sw_einmalkunde_auOn() {
    pnl_einmalkunde_au->show();
    ed_einmalkunde_au->setFocus();
}

void Tfrm_artikelpositionen::sw_einmalkunde_auOff() {
    pnl_einmalkunde_au->hide();
    ed_kunde_au->setFocus();
}

void Tfrm_artikelpositionen::ed_periode_auEnter() { SetStatus(1, QStringLiteral("Periode JJJJMMTT für Auftrag-Nummernvergabe")); }
void Tfrm_artikelpositionen::ed_periode_auExit() { SetStatus(1, QString()); }

void Tfrm_artikelpositionen::gr_kunden_auDblClick() { KundeAusListe(Seite(baAuftrag)); }

// ---- Header confirmation ------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_kopfok_stammkunde_auClick() {
    if (!Session().UserRights[brAU_Erfassung])
        return ShowMessage(kKeinRechtAuftrag);
    if (!PruefeKopfKunde(Seite(baAuftrag)))
        return;
    KopfOkAuftrag();
}

void Tfrm_artikelpositionen::KopfOkAuftrag() {
    TErfassungsTabelle* t = Tabelle(baAuftrag);
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    const int firma = Session().CurrentFirma;
    const QString modus = ModusAu();
    if (modus == kModusAuftragAenderung) {
        // The rows of the stored order are in the scratch table; number and period stay the order's.
        EnablePositionen(baAuftrag);
        LockKopfdaten(baAuftrag);
        ed_auftrag_nummer->setEnabled(false);
        ed_periode_au->setEnabled(false);
        rg_auswahl_au->SetItemIndex(0);
        rg_auswahl_auClick();
        pb_au->hide();
        t->Close();
        t->Oeffnen();
        if (!t->IsEmpty()) {
            t->First();
            re_fusstext_au->setPlainText(t->AsString(QStringLiteral("Fusstext")));
            re_kopftext_au->setPlainText(t->AsString(QStringLiteral("Kopftext")));
        }
        t->Last();
        t->Append();
        t->Post();
        ed_artikel_au->setFocus();
        return;
    }

    const int periode = GetAktuellePeriode(baAuftrag, firma);
    if (periode == -1)
        return ShowMessage(QStringLiteral("Es wurde keine Auftrag-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                          "Auftrag Periode."));
    SetStatus(2, QStringLiteral("Summe"));
    if (modus == kModusErfassung) {
        // The scratch table is shared by every page: positions keyed elsewhere and never saved are not
        // thrown away without asking.
        if (t->PositionenVorhanden() &&
            !AskYesNo(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSollen diese Positionen "
                                     "verworfen werden?")))
            return;
        t->Leeren();
    }
    t->Close();
    t->Oeffnen();
    t->Last();
    t->Append();
    t->Post();
    EnablePositionen(baAuftrag);
    LockKopfdaten(baAuftrag);

    FuellePeriodenUndNummer(Seite(baAuftrag), periode);
    rg_auswahl_au->SetItemIndex(0);
    rg_auswahl_auClick();
    pb_au->hide();

    UebernimmTextvorschlaege(Seite(baAuftrag), re_kopftext_au, re_fusstext_au);
    ed_artikel_au->setFocus();
}

void Tfrm_artikelpositionen::btn_cancel_auClick() { NeuAbbruch(Seite(baAuftrag)); }
