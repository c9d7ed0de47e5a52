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
#include "documents/entry/auftragspeichern.h"
#include "documents/entry/belegtexte.h"
#include "documents/entry/erfassungsdienste.h"
#include "documents/entry/erfassungstabelle.h"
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
const QString kKeinKunde = QStringLiteral("kein Kunde angeführt");
const QString kKeinEmpfaenger = QStringLiteral("kein Rechnungsempf. angeführt");
const QString kKundenHinweis = QStringLiteral("Kunden Nr. oder Suchbegriff eingeben");

bool IstGanzzahl(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}
} // namespace

QString Tfrm_artikelpositionen::ModusAu() const { return lbl_modus_au->text(); }

void Tfrm_artikelpositionen::ed_kunde_auEnter() { SetStatus(1, kKundenHinweis); }
void Tfrm_artikelpositionen::ed_rechnungsempfaenger_auEnter() { SetStatus(1, kKundenHinweis); }

void Tfrm_artikelpositionen::ed_kunde_auChange() {
    const QString text = ed_kunde_au->text();
    if (!IstGanzzahl(text) && ed_kundensuche_au->text() != text)
        ed_kundensuche_au->setText(text);
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_auChange() {
    const QString text = ed_rechnungsempfaenger_au->text();
    if (!IstGanzzahl(text) && ed_kundensuche_au->text() != text)
        ed_kundensuche_au->setText(text);
}

void Tfrm_artikelpositionen::ed_kunde_auButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAuftrag, ed_kunde_au->text()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_auButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akAuftragEmpfaenger, ed_rechnungsempfaenger_au->text()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::ed_kunde_auExit() {
    SetStatus(1, QString());
    const QString text = ed_kunde_au->text().trimmed();
    if (text.isEmpty())
        return;
    ed_kundensuche_au->clear();
    const QString nummer = SearchMatchcode(mcKunde, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
    ed_kunde_au->setText(nummer);
    if (!IstGanzzahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        ed_kunde_au->clear();
        ed_kunde_au_name->setText(kKeinKunde);
        lbl_strasse_au->clear();
        lbl_plz_ort_au->clear();
        return;
    }
    TKundenDaten k;
    // Customer 0 is the one-time customer's; it is never keyed as a customer of its own.
    if (nummer.trimmed() != QLatin1String("0"))
        ReadKundenDaten(ed_firma->text(), nummer.trimmed(), k);
    if (!k.Gefunden) {
        if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        // No address of an earlier customer stays beside a number that has none.
        ed_kunde_au_name->setText(kKeinKunde);
        lbl_strasse_au->clear();
        lbl_plz_ort_au->clear();
        return;
    }
    ed_kunde_au_name->setText(k.Name_KU);
    lbl_strasse_au->setText(k.Strasse_Hnr);
    lbl_plz_ort_au->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
    if (ModusAu() == kModusErfassung) {
        ed_rechnungsempfaenger_au->setText(QString::number(k.Rechnungsempfaenger));
        ed_rechnungsempfaenger_au_name->setText(kKeinEmpfaenger);
        ZeigeKunde(k.Rechnungsempfaenger, ed_rechnungsempfaenger_au_name, nullptr, nullptr);
    }
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_auExit() {
    SetStatus(1, QString());
    const QString text = ed_rechnungsempfaenger_au->text().trimmed();
    if (text.isEmpty())
        return;
    ed_kundensuche_au->clear();
    const QString nummer = SearchMatchcode(mcKunde, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
    ed_rechnungsempfaenger_au->setText(nummer);
    if (!IstGanzzahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Rechnungsempfängereingabe oder\rkein Rechnungsempfänger unter diesem Suchbegriff"));
        ed_rechnungsempfaenger_au->clear();
        ed_rechnungsempfaenger_au_name->setText(kKeinEmpfaenger);
        return;
    }
    TKundenDaten k;
    if (nummer.trimmed() != QLatin1String("0"))
        ReadKundenDaten(ed_firma->text(), nummer.trimmed(), k);
    if (!k.Gefunden) {
        if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Rechnungsempfänger wurde nicht gefunden"));
        ed_rechnungsempfaenger_au_name->setText(kKeinEmpfaenger);
        return;
    }
    ed_rechnungsempfaenger_au_name->setText(k.Name_KU);
}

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

void Tfrm_artikelpositionen::gr_kunden_auDblClick() {
    const int row = gr_kunden_au->CurrentRow();
    if (row < 0 || qry_kunden->RowCount() == 0)
        return;
    if (sw_einmalkunde_au->isChecked())
        return ShowMessage(QStringLiteral("Bei Einmalkundeauswahl kann kein Kunde übergeben werden!"));
    if (!pnl_kopf_au->isEnabled())
        return ShowMessage(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!\r\rNeuerfassung anklicken "
                                          "um eine neue Erfassung mit anderen Kunden zu beginnen."));
    const int kunde = qry_kunden->Value(row, QStringLiteral("Kunde")).toInt();
    ed_kunde_au->setText(QString::number(kunde));
    ed_kunde_au_name->setText(qry_kunden->Value(row, QStringLiteral("Name_KU")).toString());
    ZeigeKunde(kunde, ed_kunde_au_name, lbl_strasse_au, lbl_plz_ort_au);
    ed_kunde_au->setFocus();
}

// ---- Header confirmation ------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_kopfok_stammkunde_auClick() {
    if (!Session().UserRights[brAU_Erfassung])
        return ShowMessage(kKeinRechtAuftrag);
    const int firma = Session().CurrentFirma;
    TFirmenDaten f;
    ReadFirmenDaten(firma, f);
    if (!f.Gefunden)
        return ShowMessage(QStringLiteral("Firma existiert nicht!"));
    Session().CurrentWaehrungskuerzel = f.Waehrungskuerzel;

    if (sw_einmalkunde_au->isChecked()) {
        if (ed_einmalkunde_au->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Name für Einmalkunde eingeben!"));
            ed_einmalkunde_au->setFocus();
            return;
        }
        EnsureEinmalkunde(firma);
        if (!PruefeKundeEingabe(ed_firma->text(), ed_einmalkunde_au_nummer->text()).Ok)
            return ShowMessage(QStringLiteral("Kunde 0 für Einmalkunde existiert nicht!\r\rLegen sie einen Kunden mit Nummer 0 an."));
    } else {
        if (ed_kunde_au->text().trimmed() == QLatin1String("0")) {
            ShowMessage(QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
            ed_kunde_au->setFocus();
            return;
        }
        if (!CheckKundeEingabe(ed_firma, ed_kunde_au, 0, ed_kunde_au)) {
            ed_kunde_au->setFocus();
            return;
        }
        if (!CheckKundeEingabe(ed_firma, ed_rechnungsempfaenger_au, 0, ed_rechnungsempfaenger_au)) {
            ed_rechnungsempfaenger_au->setFocus();
            return;
        }
        // Yes presses the customer's language button, whose click switches the editor's texts.
        if (Session().WarnLanguageMismatch)
            CheckKundenUebersetzung(firma, ed_kunde_au->text().trimmed().toInt(),
                                    {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});
    }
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

    QSqlQueryModel perioden;
    OpenNummernPerioden(baAuftrag, firma, perioden);
    ed_periode_au->clear();
    const QSqlRecord satz = perioden.record();
    int spalte = -1;
    for (int i = 0; i < satz.count(); ++i)
        if (satz.fieldName(i).compare(QLatin1String("Periode"), Qt::CaseInsensitive) == 0)
            spalte = i;
    for (int r = 0; spalte >= 0 && r < perioden.rowCount(); ++r)
        ed_periode_au->addItem(perioden.data(perioden.index(r, spalte)).toString());
    ed_periode_au->setEditText(QString::number(periode));
    ed_auftrag_nummer->setEditText(QStringLiteral("0"));
    ed_auftrag_nummer->setEnabled(true);
    ed_periode_au->setEnabled(true);
    rg_auswahl_au->SetItemIndex(0);
    rg_auswahl_auClick();
    pb_au->hide();

    const QString sfx = SprachSuffix(GetBelegSprache());
    for (auto [ziel, basis] : {std::pair{re_kopftext_au, "re_kopftextvorschlag_au"}, std::pair{re_fusstext_au, "re_fusstextvorschlag_au"}}) {
        auto* vorschlag = findChild<QTextEdit*>(QLatin1String(basis) + sfx);
        ziel->setPlainText(vorschlag ? vorschlag->toPlainText() : QString());
    }
    ed_artikel_au->setFocus();
}

void Tfrm_artikelpositionen::btn_cancel_auClick() {
    ResetPositionen(baAuftrag);
    ResetKopfdaten(baAuftrag);
    if (!pnl_einmalkunde_au->isHidden())
        ed_einmalkunde_au->setFocus();
    else
        ed_kunde_au->setFocus();
}
