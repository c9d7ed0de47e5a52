/*
 * Runs the customer master form: it opens the tables, filters and pages the list, and handles
 * adding, saving, deleting, copying and handing over a customer. The grid holds the list rows,
 * while tbl_kunden holds one full record that LeseKunde loads by firm and number. Buttons,
 * navigator and function keys meet in the same click methods, which first ask SeitenTabelle
 * whether the page belongs to a side table and pass groups, countries and conditions on to the
 * Nebensatz methods. Customer saves started here go through SpeichereAktuellenKunden, and its
 * false result has to stop the calling step.
 */
#include "masterdata/frm_kundenstammdaten.h"

#include "core/ui/hilfe.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/data/dataset.h"
#include "core/data/schema.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/frm_datenfilter.h"
#include "core/ui/richtext.h"
#include "masterdata/artikelbilder.h"
#include "masterdata/kundenstamm.h"
#include "masterdata/stammdaten.h"
#include "masterdata/stammdatenliste.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

RV_INSTANZ(Tfrm_kundenstammdaten, frm_kundenstammdaten);

namespace {
// An inserted record counts as edited even if the user has typed nothing yet, so leaving it runs
// the save rules too.
bool Bearbeitet(const TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }
} // namespace

// Aufbau has to come first: the hooks below are set on tbl_kunden and m_kunden, which are null
// until it has run.
Tfrm_kundenstammdaten::Tfrm_kundenstammdaten(QWidget* parent) : TStammdatenDialog(parent) {
    Aufbau();
    frm_kundenstammdaten = this;
    // Fills a new row from the form's option boxes, the session and the lookup tables. It runs
    // during Append, so whatever it reads must be in place before btn_neuClick appends.
    tbl_kunden->OnNewRecord = [this](TDataSet& row) {
        TKundenVorgaben v;
        v.Firma = m_firma;
        if (tbl_kundengruppen->Active() && !tbl_kundengruppen->IsEmpty()) {
            // The table is sorted by Kundengruppe, so the first row gives the lowest group as the
            // default. This moves the cursor of the same dataset the groups page uses.
            tbl_kundengruppen->First();
            v.Kundengruppe = tbl_kundengruppen->Value(QStringLiteral("Kundengruppe"));
        }
        // Takes the row the table stands on, without moving it. btn_neuClick goes to the first
        // country before it appends.
        if (tbl_laender->Active() && !tbl_laender->IsEmpty())
            v.Land = tbl_laender->Value(QStringLiteral("Land"));
        v.Skontotage = ed_skontotage->text();
        v.Skontoprozent = ed_skontoprozent->text();
        v.Nettotage = ed_nettotage->text();
        v.Kleinunternehmer = Session().KleinunternehmerMode;
        v.FatturaPA = cb_fatturaPA->isChecked();
        v.Jetzt = Now();
        KundeNeuerDatensatz(row, v);
    };
    // Posts outside the form's save run the same rules; the form itself saves through SpeichereKunde.
    tbl_kunden->BeforePost = [this](TDataSet& row) { KundeVorDemSpeichern(row, Speicheroptionen(), row.Database()); };
    // The right is checked here again, so a delete that does not come from btn_loeschenClick meets
    // the same rule. An EAbort raised here ends the delete, and btn_loeschenClick catches it.
    tbl_kunden->BeforeDelete = [](TDataSet& row) {
        KundeVorDemLoeschen(row, Session().UserRights[brKundendaten], row.Database());
    };
    // Column 0 shows a picture chosen by the row's Markierung in place of text: the empty string
    // blanks the display text. Other columns and roles get an invalid QVariant, meaning this hook
    // has nothing to say about them.
    m_kunden->Rollen = [](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        if (column != 0)
            return {};
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::DecorationRole)
            return MarkierungsBild(m.Value(row, QStringLiteral("Markierung")).toInt());
        return {};
    };
}

Tfrm_kundenstammdaten::~Tfrm_kundenstammdaten() = default;

// Starts from the session's options and then sets the ones this form decides. The boxes are read
// at each call, so a changed box counts from the next save on.
TKundeSpeichern Tfrm_kundenstammdaten::Speicheroptionen() const {
    TKundeSpeichern s = KundeSpeichernAusSession();
    s.FatturaPA = cb_fatturaPA->isChecked();
    s.KundeAuto = cb_kundeauto->isChecked();
    s.Synchronisieren = cb_synchronisieren->isChecked();
    s.GezogeneNummer = m_gezogeneNummer;
    return s;
}

bool Tfrm_kundenstammdaten::Kundenseite() const {
    QWidget* seite = pc_kunden->currentWidget();
    return seite == ts_kunden;
}

// ---- Showing and data ----

void Tfrm_kundenstammdaten::showEvent(QShowEvent* event) {
    TStammdatenDialog::showEvent(event);
    // Qt sends a show event again when a hidden window is shown once more. The flag is set before
    // FormShow runs, so the tables are opened once per instance, even if another show event
    // arrives meanwhile.
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_kundenstammdaten::FormShow() {
    // The stored options are loaded first because the steps below read them: cb_anzeigen chooses
    // the detail page, the captions decide about FatturaPA, and rg_sort sets the order of the
    // list.
    fs_kundenstammdaten->Load();
    pnl_brutto->setVisible(Session().ExtendedFunctions);
    // A copy is kept because the session value is shared: the next OeffneKundenstamm overwrites it
    // and Schliessen resets it. The hand-over later uses this copy.
    m_aufrufer = Session().AufrufKontext;
    m_firma = Session().CurrentFirma;

    // With signals blocked, the page can be set without a change signal while the tables are still
    // closed. pc_kundenChange is called once at the end, after OeffneKunden.
    pc_kunden->blockSignals(true);
    pc_kunden->setCurrentWidget(ts_kunden);
    pc_kunden->blockSignals(false);
    pc_kundendetails->setCurrentWidget(cb_anzeigen->isChecked() ? ts_sonstiges : ts_zusaetzliches);
    pc_historie->setCurrentIndex(0);

    // Just the untouched default captions are replaced, so a name the user has given stays.
    // trimmed() leaves inner blanks alone, so the two blanks before the digit must match exactly.
    if (Session().ErststartItalien) {
        // The Italian first run names the free fields after what FatturaPA keeps in them.
        if (SonstigesCaptions[0]->text().trimmed() == QLatin1String("Sonstiges  1")) {
            cb_anzeigen->setChecked(true);
            SonstigesCaptions[0]->setText(QStringLiteral("PEC-Adresse"));
        }
        if (SonstigesCaptions[1]->text().trimmed() == QLatin1String("Sonstiges  2"))
            SonstigesCaptions[1]->setText(QStringLiteral("Empf.-Code"));
        if (SonstigesCaptions[2]->text().trimmed() == QLatin1String("Sonstiges  3"))
            SonstigesCaptions[2]->setText(QStringLiteral("Provinz"));
    }
    // The caption itself is the switch: a form whose second free field is called "Empf.-Code" gets
    // the FatturaPA box shown and ticked, also outside the first run. Speicheroptionen then passes
    // the box on to each save.
    if (SonstigesCaptions[1]->text().trimmed() == QLatin1String("Empf.-Code")) {
        cb_fatturaPA->show();
        cb_fatturaPA->setChecked(true);
    }
    ZeigeSonstigesCaptions();
    OeffneKunden();
    pc_kundenChange();
}

void Tfrm_kundenstammdaten::ZeigeSonstigesCaptions() {
    // Both lists must hold at least five entries, as neither size is checked.
    for (int i = 0; i < 5; ++i)
        SonstigesLabels[i]->setText(SonstigesCaptions[i]->text());
}

void Tfrm_kundenstammdaten::OeffneKunden() {
    LadeGruppenliste();
    tbl_kundengruppen->SetSort(QStringLiteral("Kundengruppe"));
    tbl_kundengruppen->Open();
    tbl_laender->SetSort(QStringLiteral("Land"));
    tbl_laender->Open();
    // The name caches are emptied before the conditions open, so names are looked up afresh for
    // this opening.
    m_kundennamen.clear();
    m_artikelnamen.clear();
    tbl_sonderkonditionen->Param(QStringLiteral("pfirma"), m_firma);
    tbl_sonderkonditionen->SetSort(QStringLiteral("Prioritaet,Kunde,Artikel,Kundengruppe,Artikelgruppe"));
    tbl_sonderkonditionen->Open();
    tbl_sonderkonditionen->First();
    tbl_artikelgruppen->SetSort(QStringLiteral("Artikelgruppe"));
    tbl_artikelgruppen->Open();
    LadeAuswahllisten();

    tbl_kunden->Param(QStringLiteral("pfirma"), m_firma);
    // A null of type int stands for "no customer yet". The real number comes later through
    // LeseKunde.
    tbl_kunden->Param(QStringLiteral("pkunde"), QVariant(QMetaType::fromType<int>()));
    tbl_kunden->Open();
    // Index 1 sorts by name. Any other index, also when nothing is chosen, sorts by number
    // downwards, so the highest numbers stand on top.
    m_kunden->SetSort(rg_sort->ItemIndex() == 1 ? QStringLiteral("Name_KU") : QStringLiteral("Kunde DESC"));
    SetzeFilter();
}

void Tfrm_kundenstammdaten::LadeGruppenliste() {
    m_liste->LadeGruppen(*mt_kundengruppen, QStringLiteral("Kundengruppe"), QStringLiteral("Name_KG"));
}

void Tfrm_kundenstammdaten::SetzeFilter() {
    // The new filter moves the list to another row, so a pending edit is saved first. If that save
    // is refused, the old filter stays in force although the search box already shows the new
    // text.
    if (Bearbeitet(tbl_kunden) && !SpeichereAktuellenKunden())
        return;
    QVariantMap params{{QStringLiteral("pfirma"), m_firma}};
    const QString suche =
        GruppenSuchFilter(QStringLiteral("Kundengruppe"), m_liste->GewaehlteGruppe(), ed_kundensuche->text(), params, m_kunden->Database());
    const QString firma = QStringLiteral("Firma = :pfirma");
    // A new filter starts at its first row.
    try {
        // The firm condition is joined to the search without brackets, so a search condition
        // containing "or" must come with its own. With an empty search the firm condition stands
        // alone.
        m_kunden->SetFilter(suche.isEmpty() ? firma : suche + QStringLiteral(" and ") + firma, params);
        AktualisiereGrid({}, 0);
    } catch (const std::exception&) {
        // A filter the database refuses falls back to the firm's customers.
        m_kunden->SetFilter(firma, {{QStringLiteral("pfirma"), m_firma}});
        AktualisiereGrid({}, 0);
    }
}

void Tfrm_kundenstammdaten::LeseKunde(const QVariantList& key) {
    tbl_kunden->Param(QStringLiteral("pfirma"), m_firma);
    // A key is the pair firm and number, for example {1, 120}, and the number is its second entry.
    // A key of any other size, such as the empty one, loads with a null number.
    tbl_kunden->Param(QStringLiteral("pkunde"), key.size() == 2 ? key.at(1) : QVariant(QMetaType::fromType<int>()));
    tbl_kunden->Open();
    ZeigeBild();
    pnl_format->ZeigeFormat();
    // The history follows the customer grid.
    if (pc_kunden->currentWidget() == ts_artikelpositionen)
        OeffneHistorie();
}

// Returns true when the record was saved or when there was nothing to save, and false when the
// save was stopped by EAbort. Other exceptions pass through to the caller.
bool Tfrm_kundenstammdaten::SpeichereAktuellenKunden() {
    if (!Bearbeitet(tbl_kunden))
        return true;
    try {
        SpeichereKunde(*tbl_kunden, Speicheroptionen(), tbl_kunden->Database());
    } catch (const EAbort&) {
        m_felder->Lesen();
        return false;
    }
    // The drawn number is used up by a successful save. After a refused save it is kept, so the
    // next attempt passes the same number again.
    m_gezogeneNummer = QVariant();
    return true;
}

void Tfrm_kundenstammdaten::AktualisiereGrid(const QVariantList& key, int ersatz) { m_liste->Aktualisieren(key, ersatz); }

void Tfrm_kundenstammdaten::Positioniere(const QString& kunde) {
    bool ok = false;
    // Blanks around the number are accepted, so " 120 " finds customer 120. Empty text or letters
    // fail the conversion and leave the list where it is.
    const int nummer = kunde.trimmed().toInt(&ok);
    if (!ok)
        return;
    // A negative row means the customer is not in the list, and the selection then stays as it is.
    const int row = m_kunden->RowOfKey({m_firma, nummer});
    if (row >= 0)
        gr_kunden->SelectRow(row);
}

// ---- Pages ----

void Tfrm_kundenstammdaten::pc_kundenChange() {
    // Everything is switched off and hidden first, and each branch below turns on just what its
    // page needs. A new page therefore needs its own branch or gets the customer list.
    for (QWidget* w : {static_cast<QWidget*>(ed_kundensuche), static_cast<QWidget*>(ed_kundengruppe),
                       static_cast<QWidget*>(btn_allekunden), pnl_filter})
        w->setEnabled(false);
    for (QWidget* g : QList<QWidget*>{gr_kunden, gr_gruppen, gr_land, gr_sonderkonditionen})
        g->hide();
    auto suche = [this] {
        for (QWidget* w : {static_cast<QWidget*>(ed_kundensuche), static_cast<QWidget*>(ed_kundengruppe),
                           static_cast<QWidget*>(btn_allekunden), pnl_filter})
            w->setEnabled(true);
        // The group choice is reloaded here so that groups changed on their own page appear in the
        // filter.
        LadeGruppenliste();
    };
    // The texts arrive as plain char literals with umlauts, so they have to be converted as UTF-8.
    auto captions = [this](const char* neu, const char* loeschen) {
        btn_neu->setText(QString::fromUtf8(neu));
        btn_uebernehmen->setText(QStringLiteral("Übernehmen"));
        btn_loeschen->setText(QString::fromUtf8(loeschen));
        btn_cancel->setText(QStringLiteral("Abbrechen"));
    };
    SchliesseHistorie(false);
    QWidget* seite = pc_kunden->currentWidget();
    if (seite == ts_artikelpositionen) {
        // While no customer table is open, this page keeps the list hidden and the search
        // disabled.
        if (tbl_kunden->Active()) {
            OeffneHistorie();
            gr_kunden->show();
            suche();
        }
    } else if (seite == ts_kundengruppen) {
        captions("neue Gruppe", "Gruppe löschen");
        gr_gruppen->show();
    } else if (seite == ts_land) {
        captions("neues Land", "Land löschen");
        gr_land->show();
    } else if (seite == ts_sonderkonditionen) {
        captions("neue SOKO", "SOKO löschen");
        gr_sonderkonditionen->show();
        for (TDataSet* ds : {tbl_artikelgruppen, tbl_kundengruppen})
            if (!ds->Active())
                ds->Open();
        ZeigeSokoFelder();
    } else {
        // Pages without a branch of their own, such as ts_lieferadresse, also land here and show
        // the customer list. Kundenseite is stricter and accepts ts_kunden alone.
        captions("neuer Kunde", "Kunde löschen");
        gr_kunden->show();
        suche();
    }
    ZeigeSonstigesCaptions();
}

// ---- Buttons ----

void Tfrm_kundenstammdaten::btn_neuClick() {
    TDataSet* tabelle = SeitenTabelle();
    if (tabelle && tabelle != tbl_kunden)
        return NeuerNebensatz(tabelle);
    if (!Kundenseite() || !tbl_kunden->Active())
        return;
    if (!SpeichereAktuellenKunden())
        return;
    // The filter has to be reset before Append. SetzeFilter saves an edited record, so running it
    // afterwards would try to save the new, still unfinished customer.
    btn_allekundenClick();
    try {
        // Puts the country table on its first row, which OnNewRecord takes as the default during
        // Append.
        tbl_laender->First();
    } catch (const std::exception&) {
    }
    tbl_kunden->Append();
    m_felder->Lesen();
    m_gezogeneNummer = QVariant();
    // Three cases: with automatic numbering the number is drawn and shown now; if the session
    // wants it at the end, the record goes to the save without a drawn number; without automatic
    // numbering the user types it, so the focus goes to ed_kunde.
    if (cb_kundeauto->isChecked() && !Session().KundennummerAmEnde) {
        m_gezogeneNummer = KundennummerVergeben(*tbl_kunden, tbl_kunden->Database());
        m_felder->Lesen();
        ed_name->setFocus();
    } else if (cb_kundeauto->isChecked()) {
        ed_name->setFocus();
    } else {
        ed_kunde->setFocus();
    }
}

void Tfrm_kundenstammdaten::btn_uebernehmenClick() {
    TDataSet* tabelle = SeitenTabelle();
    if (tabelle && tabelle != tbl_kunden)
        return UebernimmNebensatz(tabelle);
    if (!Kundenseite() || !Bearbeitet(tbl_kunden))
        return;
    if (!SpeichereAktuellenKunden())
        return;
    // The key is read from the record after the save, so the grid looks for the number that was
    // really stored.
    AktualisiereGrid({tbl_kunden->Value(QStringLiteral("Firma")), tbl_kunden->Value(QStringLiteral("Kunde"))});
    btn_neu->setFocus();
}

void Tfrm_kundenstammdaten::btn_loeschenClick() {
    TDataSet* tabelle = SeitenTabelle();
    if (tabelle && tabelle != tbl_kunden)
        return LoescheNebensatz(tabelle);
    // An inserted record can be discarded here even when the table holds no stored row.
    if (!Kundenseite() || !tbl_kunden->Active() || (tbl_kunden->IsEmpty() && tbl_kunden->State() != dsInsert))
        return;
    if (!Session().UserRights[brKundendaten])
        return ShowMessage(kMeldungKeinRechtKunde);
    if (MessageDlg(kFrageKundeLoeschen, mtConfirmation, mbYesNo) != mrYes)
        return;
    // A customer that was not yet stored is just cancelled. There is no row to delete and the grid
    // needs no refresh.
    if (tbl_kunden->State() == dsInsert) {
        tbl_kunden->Cancel();
        return;
    }
    // Customer number 0 needs a second confirmation.
    if (tbl_kunden->AsInteger(QStringLiteral("Kunde")) == 0 &&
        MessageDlg(kFrageEinmalkundeLoeschen, mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        tbl_kunden->Delete();
    } catch (const EAbort&) {
        return;
    }
    // No key is passed because the deleted customer is no longer there to stand on.
    AktualisiereGrid({});
}

void Tfrm_kundenstammdaten::btn_cancelClick() {
    TDataSet* tabelle = SeitenTabelle();
    if (tabelle && tabelle != tbl_kunden && tabelle->Active()) {
        tabelle->Cancel();
        // The group number drawn for the cancelled record must not be carried into the next new
        // group.
        if (tabelle == tbl_kundengruppen)
            m_gezogeneGruppe = QVariant();
        return;
    }
    if (Kundenseite() && tbl_kunden->Active()) {
        tbl_kunden->Cancel();
        m_gezogeneNummer = QVariant();
    }
}

void Tfrm_kundenstammdaten::btn_closeClick() { close(); }

void Tfrm_kundenstammdaten::btn_helpClick() { OpenHelpContext(150); }

void Tfrm_kundenstammdaten::nav_datenClick(int knopf) {
    TDataSet* tabelle = SeitenTabelle();
    // Side tables are moved through the dataset itself. Customers are moved through the grid
    // further below, because tbl_kunden holds the current customer and not the list.
    if (tabelle && tabelle != tbl_kunden && tabelle->Active()) {
        switch (knopf) {
        case TDatenNavigator::nbFirst: return tabelle->First();
        case TDatenNavigator::nbPrior: return tabelle->Prior();
        case TDatenNavigator::nbNext: return tabelle->Next();
        case TDatenNavigator::nbLast: return tabelle->Last();
        case TDatenNavigator::nbInsert: return btn_neuClick();
        case TDatenNavigator::nbDelete: return btn_loeschenClick();
        case TDatenNavigator::nbEdit:
            if (!tabelle->IsEmpty())
                tabelle->Edit();
            return;
        case TDatenNavigator::nbPost: return btn_uebernehmenClick();
        case TDatenNavigator::nbCancel: return btn_cancelClick();
        case TDatenNavigator::nbRefresh:
            if (PosteSatz(tabelle))
                tabelle->Refresh();
            return;
        case TDatenNavigator::nbKopieren:
            // The current record is posted first, so the copy starts from stored values. If
            // posting fails, no copy is made.
            if (tabelle->IsEmpty() || !PosteSatz(tabelle))
                return;
            KopiereDatensatz(*tabelle);
            // The copy goes to the number the user has to change: the group, the country, and for a condition
            // the customer (levels 1 and 2) or the customer group (level 3).
            if (tabelle == tbl_kundengruppen) {
                m_gruppenFelder->Lesen();
                ed_gruppe->setFocus();
            } else if (tabelle == tbl_laender) {
                m_landFelder->Lesen();
                ed_land->setFocus();
            } else {
                m_sokoFelder->Lesen();
                ZeigeSokoFelder();
                (tabelle->AsInteger(QStringLiteral("Prioritaet")) == 3 ? static_cast<QWidget*>(ed_kugruppe)
                                                                          : static_cast<QWidget*>(ed_kunde_soko))
                    ->setFocus();
            }
            return;
        default: return;
        }
    }
    if (!Kundenseite() || !tbl_kunden->Active())
        return;
    const int n = m_kunden->RowCount();
    const int aktuell = gr_kunden->CurrentRow();
    // Moves are kept inside the list: with 5 rows and row 4 current, nbNext gives min(4, 5) = 4
    // and stays on the last row. With no rows, nbFirst and nbLast pass -1.
    switch (knopf) {
    case TDatenNavigator::nbFirst: return gr_kunden->SelectRow(n > 0 ? 0 : -1);
    case TDatenNavigator::nbPrior: return gr_kunden->SelectRow(std::max(0, aktuell - 1));
    case TDatenNavigator::nbNext: return gr_kunden->SelectRow(std::min(n - 1, aktuell + 1));
    case TDatenNavigator::nbLast: return gr_kunden->SelectRow(n - 1);
    case TDatenNavigator::nbInsert: return btn_neuClick();
    case TDatenNavigator::nbDelete: return btn_loeschenClick();
    case TDatenNavigator::nbEdit:
        if (!tbl_kunden->IsEmpty())
            tbl_kunden->Edit();
        return;
    case TDatenNavigator::nbPost: return btn_uebernehmenClick();
    case TDatenNavigator::nbCancel: return btn_cancelClick();
    case TDatenNavigator::nbRefresh:
        // The key is read after the save, and a refused save skips the refresh so the edited
        // record is not replaced.
        if (SpeichereAktuellenKunden())
            AktualisiereGrid(gr_kunden->CurrentKey());
        return;
    case TDatenNavigator::nbKopieren:
        if (tbl_kunden->IsEmpty() || !SpeichereAktuellenKunden())
            return;
        KopiereDatensatz(*tbl_kunden);
        m_felder->Lesen();
        // The copy needs its own number, so the user is sent to that field.
        ed_kunde->setFocus();
        return;
    default: return;
    }
}

void Tfrm_kundenstammdaten::ed_kundensucheChange() {
    // Text changes that arrive before the table is open are ignored; OeffneKunden applies the
    // filter itself.
    if (tbl_kunden->Active())
        SetzeFilter();
}

void Tfrm_kundenstammdaten::btn_allekundenClick() {
    m_liste->Zuruecksetzen();
    if (tbl_kunden->Active())
        SetzeFilter();
}

void Tfrm_kundenstammdaten::BuchstabeClick(int tag) { m_liste->Buchstabe(tag); }

void Tfrm_kundenstammdaten::btn_filterClick() {
    // Search text, group and letter choice are cleared first so they do not mix with the dialog's
    // filter. This also happens when the dialog is then cancelled, which leaves all customers of
    // the firm listed.
    btn_allekundenClick();
    QString where;
    QVariantMap params;
    if (!DatenFiltern(this, SchemaColumns(QStringLiteral("Kundenstamm")), where, params))
        return;
    // The firm's customers only, whatever the user filters.
    params.insert(QStringLiteral("pfirma"), m_firma);
    const QString firma = QStringLiteral("Firma = :pfirma");
    // The brackets keep the firm condition valid for the whole filter. Without them "A = 1 or B =
    // 2 and Firma = :pfirma" would also list customers of other firms with A = 1.
    m_kunden->SetFilter(where.isEmpty() ? firma : QLatin1Char('(') + where + QStringLiteral(") and ") + firma, params);
    try {
        AktualisiereGrid({}, 0);
    } catch (const std::exception&) {
        // The parameter map is built anew with pfirma alone, since the dialog's parameters have no
        // place in this condition.
        m_kunden->SetFilter(firma, {{QStringLiteral("pfirma"), m_firma}});
        AktualisiereGrid({}, 0);
    }
}

void Tfrm_kundenstammdaten::ed_nameExit() {
    if (!Bearbeitet(tbl_kunden))
        return;
    KundeNameVerlassen(*tbl_kunden);
    // The fields are read again so they show what KundeNameVerlassen has changed in the record.
    m_felder->Lesen();
}

// ---- Hand-over ----

void Tfrm_kundenstammdaten::btn_uebergebenClick() {
    if (!tbl_kunden->Active())
        return ShowMessage(QStringLiteral("Kundentabelle nicht offen!"));
    if (tbl_kunden->IsEmpty() && tbl_kunden->State() != dsInsert)
        return ShowMessage(QStringLiteral("Kundentabelle ist leer!"));
    // A pending edit is settled before the hand-over. Without the right it is thrown away and
    // nothing is handed over; with the right it is saved first, so the caller gets stored values
    // and the final number.
    if (Bearbeitet(tbl_kunden)) {
        if (!Session().UserRights[brKundendaten]) {
            ShowMessage(kMeldungKeinRechtKunde + QStringLiteral("\r\rÄnderungen wurden zurückgesetzt!"));
            tbl_kunden->Cancel();
            return;
        }
        if (!SpeichereAktuellenKunden())
            return;
        AktualisiereGrid({tbl_kunden->Value(QStringLiteral("Firma")), tbl_kunden->Value(QStringLiteral("Kunde"))});
    }
    // Checked again because the grid refresh above can load the record anew.
    if (tbl_kunden->IsEmpty())
        return;
    TKundeUebergabe kunde;
    kunde.Firma = tbl_kunden->AsInteger(QStringLiteral("Firma"));
    kunde.Kunde = tbl_kunden->AsInteger(QStringLiteral("Kunde"));
    kunde.Name = tbl_kunden->AsString(QStringLiteral("Name_KU"));
    kunde.Strasse = tbl_kunden->AsString(QStringLiteral("Strasse_Hnr"));
    // Postcode and town are trimmed separately and joined by one blank: "1010 " and "Wien" give
    // "1010 Wien".
    kunde.Ort = tbl_kunden->AsString(QStringLiteral("PLZ")).trimmed() + QLatin1Char(' ') +
                tbl_kunden->AsString(QStringLiteral("Ort")).trimmed();
    // The form closes when the caller has taken the customer. With any other result it stays open.
    if (UebergebeKunde(m_aufrufer, kunde) == TUebergabeErgebnis::Uebernommen)
        close();
}

// ---- Keys and closing ----

bool Tfrm_kundenstammdaten::FunktionsTaste(int key) {
    // F5 counts just while the group box has the focus; otherwise it is reported as not handled.
    // F2 does not copy, it makes the navigator's copy button visible.
    if (key == Qt::Key_F5 && ed_kundengruppe->hasFocus())
        ed_kundengruppe->showPopup();
    else if (key == Qt::Key_F2)
        nav_daten->Knopf(TDatenNavigator::nbKopieren)->show();
    else if (key == Qt::Key_F6)
        btn_neuClick();
    else if (key == Qt::Key_F8)
        btn_uebernehmenClick();
    else
        return false;
    return true;
}

void Tfrm_kundenstammdaten::Schliessen() {
    Session().AufrufKontext = akKeiner;
    // Closing is not held up by a customer that cannot be saved: a refused save and any exception
    // both end in Cancel, and the changes are dropped.
    if (Bearbeitet(tbl_kunden)) {
        try {
            if (!SpeichereAktuellenKunden())
                tbl_kunden->Cancel();
        } catch (...) {
            tbl_kunden->Cancel();
        }
    }
    for (TDataSet* ds : {tbl_kundengruppen, tbl_laender, tbl_sonderkonditionen})
        PosteOderVerwirfSatz(ds);
    SchliesseHistorie(true);
    // The tables are closed last, after pending records have been saved or dropped and the history
    // has been closed.
    for (TDataSet* ds : {tbl_kunden, mt_kundengruppen, tbl_kundengruppen, tbl_laender, tbl_sonderkonditionen, tbl_artikelgruppen})
        ds->Close();
    fs_kundenstammdaten->Save();
}

Tfrm_kundenstammdaten* OeffneKundenstamm(TAufrufKontext code, const QString& kunde) {
    // The code must be set before show(), because FormShow runs inside it and copies the value.
    // Positioniere has to follow show(), as the list is filled there.
    Session().AufrufKontext = code;
    auto* form = new Tfrm_kundenstammdaten();
    form->btn_uebergeben->setVisible(code != akKeiner);
    form->show();
    form->Positioniere(kunde);
    form->ed_kundensuche->setFocus();
    return form;
}
