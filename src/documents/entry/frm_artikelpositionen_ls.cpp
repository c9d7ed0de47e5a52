// The delivery-note page: the customer and article pickers, the customer field, the one-time customer and
// the header confirmation.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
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
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/lieferscheinspeichern.h"
#include "masterdata/stammdaten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTextEdit>

namespace {
const QString kKeinKunde = QStringLiteral("kein Kunde angeführt");

bool IstGanzzahl(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

int GewaehlteGruppe(const QComboBox* c) {
    const QVariant v = c->currentData();
    return v.isValid() ? v.toInt() : kAlleGruppen;
}
} // namespace

QString Tfrm_artikelpositionen::ModusLs() const { return lbl_modus_ls->text(); }

// ---- Pickers ------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::SetzeGruppenfilter(TSqlWindowModel* liste, QComboBox* gruppe, QLineEdit* suche, bool kunden) {
    // Group and search text are bound values; nothing the user types becomes statement text.
    QVariantMap params;
    const QString gruppenFilter = GruppenSuchFilter(kunden ? QStringLiteral("Kundengruppe") : QStringLiteral("Artikelgruppe"),
                                                    GewaehlteGruppe(gruppe), suche->text(), params, liste->Database());
    QStringList teile{QStringLiteral("Aktiv = 1")};
    if (kunden) {
        teile << QStringLiteral("Firma = :pfirma") << QStringLiteral("Kunde <> 0");
        params.insert(QStringLiteral("pfirma"), Session().CurrentFirma);
    }
    if (!gruppenFilter.isEmpty())
        teile << gruppenFilter;
    liste->SetFilter(teile.join(QStringLiteral(" and ")), params);
    liste->Refresh();
}

void Tfrm_artikelpositionen::ed_kundengruppeCloseUp() {
    if (mt_kundengruppen->IsEmpty() || Session().SkipKundenListen)
        return;
    SetzeGruppenfilter(qry_kunden, ed_kundengruppe, ed_kundensuche, true);
}

void Tfrm_artikelpositionen::ed_artikelgruppeCloseUp() {
    if (mt_artikelgruppen->IsEmpty() || Session().SkipArtikelListen)
        return;
    SetzeGruppenfilter(qry_artikeln, ed_artikelgruppe, ed_artikelsuche, false);
}

void Tfrm_artikelpositionen::ed_kundensucheChange() {
    if (!isVisible() || mt_kundengruppen->IsEmpty() || Session().SkipKundenListen)
        return;
    SetzeGruppenfilter(qry_kunden, ed_kundengruppe, ed_kundensuche, true);
}

void Tfrm_artikelpositionen::ed_artikelsucheChange() {
    if (!isVisible() || mt_artikelgruppen->IsEmpty() || Session().SkipArtikelListen)
        return;
    SetzeGruppenfilter(qry_artikeln, ed_artikelgruppe, ed_artikelsuche, false);
}

void Tfrm_artikelpositionen::ZeigeKunde(int kunde, QLabel* name, QLabel* strasse, QLabel* ort) {
    TKundenDaten k;
    ReadKundenDaten(ed_firma->text(), QString::number(kunde), k);
    if (!k.Gefunden)
        return;
    name->setText(k.Name_KU);
    if (strasse)
        strasse->setText(k.Strasse_Hnr);
    if (ort)
        ort->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
}

void Tfrm_artikelpositionen::gr_kundenDblClick() {
    const int row = gr_kunden->CurrentRow();
    if (row < 0 || qry_kunden->RowCount() == 0)
        return;
    if (sw_einmalkunde->isChecked())
        return ShowMessage(QStringLiteral("Bei Einmalkundeauswahl kann kein Kunde übergeben werden!"));
    if (!pnl_kopf_ls->isEnabled())
        return ShowMessage(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!\r\rNeuerfassung anklicken "
                                          "um eine neue Erfassung mit anderen Kunden zu beginnen."));
    const int kunde = qry_kunden->Value(row, QStringLiteral("Kunde")).toInt();
    ed_kunde_ls->setText(QString::number(kunde));
    ed_kunde_ls_name->setText(qry_kunden->Value(row, QStringLiteral("Name_KU")).toString());
    ZeigeKunde(kunde, ed_kunde_ls_name, lbl_strasse, lbl_plz_ort);
    ed_kunde_ls->setFocus();
}

void Tfrm_artikelpositionen::gr_artikelnDblClick() {
    const int row = gr_artikeln->CurrentRow();
    if (row < 0 || qry_artikeln->RowCount() == 0)
        return;
    if (!gr_artikelpositionen_ls->isEnabled())
        return ShowMessage(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
    TErfassungsTabelle* t = TabelleLs();
    if (!t || !t->Active())
        return;
    if (t->State() != dsEdit && t->State() != dsInsert)
        t->IsEmpty() ? t->Append() : t->Edit();
    t->SetValue(QStringLiteral("Artikel"), qry_artikeln->Value(row, QStringLiteral("Artikel")));
    t->SetValue(QStringLiteral("ArtikelName"), qry_artikeln->Value(row, QStringLiteral("Name_AR")));
    ed_artikel_ls->setFocus();
}

// ---- Customer -----------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::ed_kunde_lsChange() {
    const QString text = ed_kunde_ls->text();
    if (!IstGanzzahl(text) && ed_kundensuche->text() != text)
        ed_kundensuche->setText(text);
}

void Tfrm_artikelpositionen::ed_kunde_lsButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akLieferschein, ed_kunde_ls->text()))
        ShowMessage(kNichtVerfuegbar);
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_lsButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akLieferscheinEmpfaenger, ed_rechnungsempfaenger_ls->text()))
        ShowMessage(kNichtVerfuegbar);
}

void Tfrm_artikelpositionen::ed_kunde_lsExit() {
    SetStatus(1, QString());
    const QString text = ed_kunde_ls->text().trimmed();
    if (text.isEmpty())
        return;
    ed_kundensuche->clear();
    const QString nummer = SearchMatchcode(mcKunde, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
    ed_kunde_ls->setText(nummer);
    if (!IstGanzzahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        ed_kunde_ls->clear();
        ed_kunde_ls_name->setText(kKeinKunde);
        lbl_strasse->clear();
        lbl_plz_ort->clear();
        return;
    }
    const int kunde = nummer.trimmed().toInt();
    TKundenDaten k;
    // Customer 0 is the one-time customer's; it is never keyed as a customer of its own.
    if (kunde != 0)
        ReadKundenDaten(ed_firma->text(), nummer, k);
    if (!k.Gefunden) {
        if (kunde != 0)
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        ed_kunde_ls_name->setText(kKeinKunde);
        return;
    }
    ed_kunde_ls_name->setText(k.Name_KU);
    lbl_strasse->setText(k.Strasse_Hnr);
    lbl_plz_ort->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
    if (ModusLs() == kModusErfassung) {
        ed_rechnungsempfaenger_ls->setText(QString::number(k.Rechnungsempfaenger));
        ed_rechnungsempfaenger_ls_name->clear();
        ZeigeKunde(k.Rechnungsempfaenger, ed_rechnungsempfaenger_ls_name, nullptr, nullptr);
    }
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_lsExit() {
    const QString text = ed_rechnungsempfaenger_ls->text().trimmed();
    ed_rechnungsempfaenger_ls_name->setText(kKeinKunde);
    if (text.isEmpty() || !IstGanzzahl(text))
        return;
    ZeigeKunde(text.toInt(), ed_rechnungsempfaenger_ls_name, nullptr, nullptr);
}

void Tfrm_artikelpositionen::sw_einmalkundeOn() {
    pnl_einmalkunde_ls->show();
    ed_einmalkunde_ls->setFocus();
}

void Tfrm_artikelpositionen::sw_einmalkundeOff() {
    pnl_einmalkunde_ls->hide();
    ed_kunde_ls->setFocus();
}

// ---- Header confirmation ------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_kopfok_stammkunde_lsClick() {
    ed_barcode_ls->clear();
    const int firma = Session().CurrentFirma;
    TFirmenDaten f;
    ReadFirmenDaten(firma, f);
    if (!f.Gefunden)
        return ShowMessage(QStringLiteral("Firma existiert nicht!"));
    Session().CurrentWaehrungskuerzel = f.Waehrungskuerzel;

    if (sw_einmalkunde->isChecked()) {
        if (ed_einmalkunde_ls->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Name für Einmalkunde eingeben!"));
            ed_einmalkunde_ls->setFocus();
            return;
        }
        EnsureEinmalkunde(firma);
        if (!PruefeKundeEingabe(ed_firma->text(), ed_einmalkunde_ls_nummer->text()).Ok)
            return ShowMessage(QStringLiteral("Kunde 0 für Einmalkunde existiert nicht!\r\rLegen sie einen Kunden mit Nummer 0 an."));
    } else {
        if (ed_kunde_ls->text().trimmed() == QLatin1String("0")) {
            ShowMessage(QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
            ed_kunde_ls->setFocus();
            return;
        }
        if (!CheckKundeEingabe(ed_firma, ed_kunde_ls, 0, ed_kunde_ls)) {
            ed_kunde_ls->setFocus();
            return;
        }
        if (!CheckKundeEingabe(ed_firma, ed_rechnungsempfaenger_ls, 0, ed_rechnungsempfaenger_ls)) {
            ed_rechnungsempfaenger_ls->setFocus();
            return;
        }
        TKundenDaten empfaenger;
        ReadKundenDaten(ed_firma->text(), ed_rechnungsempfaenger_ls->text(), empfaenger);
        if (empfaenger.Gefunden)
            sw_zahlschein->setChecked(empfaenger.Zahlschein);
        // Yes presses the customer's language button, whose click switches the editor's texts.
        if (Session().WarnLanguageMismatch)
            CheckKundenUebersetzung(firma, ed_kunde_ls->text().trimmed().toInt(),
                                    {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});
    }
    const QString modus = ModusLs();
    if (modus == kModusErfassung || modus == kModusAusAngebot)
        KopfOkErfassung();
    else if (modus == kModusAenderung)
        KopfOkAenderung();
}

bool Tfrm_artikelpositionen::KopfOkErfassung() {
    const int firma = Session().CurrentFirma;
    if (GetAktuellePeriode(baRechnung, firma) == -1) {
        ShowMessage(QStringLiteral("Es wurde keine Rechnungsnummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                   "Rechnungsperiode."));
        return false;
    }
    const int periode = GetAktuellePeriode(baLieferschein, firma);
    if (periode == -1) {
        ShowMessage(QStringLiteral("Es wurde keine LS-Nummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine LS Periode."));
        return false;
    }
    TErfassungsTabelle* t = TabelleLs();
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    SetStatus(2, QStringLiteral("Summe"));
    if (ModusLs() == kModusErfassung) {
        // Positions keyed before and never saved are not thrown away without asking.
        if (t->PositionenVorhanden() &&
            !AskYesNo(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSollen diese Positionen "
                                     "verworfen werden?")))
            return false;
        t->Leeren();
    }
    t->Close();
    t->Oeffnen();
    t->Last();
    t->Append();
    t->Post();
    EnablePositionen(baLieferschein);
    LockKopfdaten(baLieferschein);

    QSqlQueryModel perioden;
    OpenNummernPerioden(baLieferschein, firma, perioden);
    ed_periode_ls->clear();
    const QSqlRecord satz = perioden.record();
    int spalte = -1;
    for (int i = 0; i < satz.count(); ++i)
        if (satz.fieldName(i).compare(QLatin1String("Periode"), Qt::CaseInsensitive) == 0)
            spalte = i;
    for (int r = 0; spalte >= 0 && r < perioden.rowCount(); ++r)
        ed_periode_ls->addItem(perioden.data(perioden.index(r, spalte)).toString());
    ed_periode_ls->setEditText(QString::number(periode));
    ed_lieferschein_nummer->setEditText(QStringLiteral("0"));
    ed_lieferschein_nummer->setEnabled(true);
    ed_periode_ls->setEnabled(true);
    rg_auswahl_ls->SetItemIndex(0);
    rg_auswahl_lsClick();
    pb_ls->hide();

    const QString sfx = SprachSuffix(GetBelegSprache());
    for (auto [ziel, basis] : {std::pair{re_kopftext_li, "re_kopftextvorschlag_li"}, std::pair{re_fusstext_li, "re_fusstextvorschlag_li"}}) {
        auto* vorschlag = findChild<QTextEdit*>(QLatin1String(basis) + sfx);
        ziel->setPlainText(vorschlag ? vorschlag->toPlainText() : QString());
    }
    m_preisVonHand = m_rabattVonHand = false;
    ed_artikel_ls->setFocus();
    return true;
}

void Tfrm_artikelpositionen::KopfOkAenderung() {
    TErfassungsTabelle* t = TabelleLs();
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    EnablePositionen(baLieferschein);
    LockKopfdaten(baLieferschein);
    // The number and period of a stored note stay as they are.
    ed_lieferschein_nummer->setEnabled(false);
    ed_periode_ls->setEnabled(false);
    rg_auswahl_ls->SetItemIndex(0);
    rg_auswahl_lsClick();
    pb_ls->hide();
    t->Close();
    t->Oeffnen();
    if (!t->IsEmpty()) {
        t->First();
        re_fusstext_li->setPlainText(t->AsString(QStringLiteral("Fusstext")));
        re_kopftext_li->setPlainText(t->AsString(QStringLiteral("Kopftext")));
    }
    t->Last();
    t->Append();
    t->Post();
    m_preisVonHand = m_rabattVonHand = false;
    ed_artikel_ls->setFocus();
}
