/*
 * Drives the dialog in which serial numbers are searched, entered, changed and deleted, with one
 * dataset feeding both the grid and the entry fields. Aufbau wires widgets, signals and the
 * dataset's hooks; the first show then runs Oeffnen, which turns the three search texts into SQL,
 * opens the dataset and refills the fields. A search, a search reset, a new row and a refresh
 * first call Poste, so that a pending row is stored before the dataset is reopened or extended,
 * and a refused save ends the action. Closing stores or drops the pending row, refreshes the
 * article flags and closes the dataset.
 */
#include "masterdata/frm_seriennummern.h"
#include "core/ui/spaltenbreiten.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "masterdata/seriennummern.h"
#include "masterdata/stammdaten.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_seriennummern, frm_seriennummern);

namespace {
QString T(const char* text) { return QString::fromUtf8(text); }
const QString kArtikel = QStringLiteral("Artikel");
const QString kDatum = QStringLiteral("Datum");
const QString kSortierung = QStringLiteral("Artikel  ASC,Datum DESC");

// Covers a changed row and a newly appended one alike, so callers can treat both as pending input.
bool Bearbeitet(const TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }
} // namespace

Tfrm_seriennummern::Tfrm_seriennummern(QWidget* parent) : TStammdatenDialog(parent) {
    Aufbau();
    // The global follows the instance built last; a window opened earlier is no longer reached
    // through it.
    frm_seriennummern = this;
}

Tfrm_seriennummern::~Tfrm_seriennummern() = default;

void Tfrm_seriennummern::Aufbau() {
    setObjectName(QStringLiteral("frm_seriennummern"));
    setWindowTitle(QStringLiteral("Seriennummern"));
    resize(900, 600);

    tbl_seriennummer = new TDataSet(MainDb(), this);
    // A serial number exists once per article, so article and number find its row.
    tbl_seriennummer->SetUpdateTable(QStringLiteral("Seriennummern"), {kArtikel, QStringLiteral("Seriennummer")});
    // The article name is looked up when the field is calculated and kept in m_namen, so ten rows
    // of one article cost one query. An unknown article or a failed query is remembered as an
    // empty name too and is not asked for again until Oeffnen clears the map.
    tbl_seriennummer->AddCalculatedField(QStringLiteral("Artikelbezeichnung"), [this](const TDataSet& ds) -> QVariant {
        const QString artikel = ds.AsString(kArtikel);
        auto it = m_namen.constFind(artikel);
        if (it != m_namen.constEnd())
            return *it;
        QString name;
        try {
            TQuery q(ds.Database(), QStringLiteral("select Name_AR from Artikelstamm where Artikel = :partikel"));
            q.Param(QStringLiteral("partikel"), artikel).Open();
            if (!q.IsEmpty())
                name = q.AsString(QStringLiteral("Name_AR"));
        } catch (const std::exception&) {
            // the name stays empty
        }
        m_namen.insert(artikel, name);
        return name;
    });
    // Now() runs when a row is created, not when the dialog is built, so each new row gets its own
    // time.
    tbl_seriennummer->OnNewRecord = [](TDataSet& row) { SeriennummerNeuerDatensatz(row, Now()); };
    tbl_seriennummer->BeforePost = [](TDataSet& row) {
        // Rights and user are read from the session at each save, so a value captured at building
        // time cannot go stale here.
        SeriennummerVorDemSpeichern(row, Session().UserRights[brArtikeldaten], Session().CurrentUser, Now());
    };
    tbl_seriennummer->BeforeDelete = [](TDataSet& row) { SeriennummerVorDemLoeschen(row, Session().UserRights[brArtikeldaten]); };

    auto* root = new QVBoxLayout(this);
    auto* suche = new QGroupBox(T("Suchen"), this);
    auto* sl = new QHBoxLayout(suche);
    // Each search field gets a form layout of its own, which places the three labelled fields side
    // by side in one row.
    auto suchfeld = [&](const char* name, const char* caption) {
        auto* f = new QFormLayout;
        QLineEdit* e = MakeEdit(suche, name);
        f->addRow(T(caption), e);
        sl->addLayout(f);
        return e;
    };
    ed_suchartikel = suchfeld("ed_suchartikel", "Artikelnummer");
    ed_suchseriennummer = suchfeld("ed_suchseriennummer", "Seriennummer");
    ed_suchbezeichnung = suchfeld("ed_suchbezeichnung", "Artikelbezeichnung");
    btn_alle = MakeButton(suche, "btn_alle", T("neue Suche"));
    sl->addWidget(btn_alle);
    root->addWidget(suche);

    gr_seriennummern = Named<TDatenGrid>(this, "gr_seriennummern");
    gr_seriennummern->SetDaten(tbl_seriennummer, {{kArtikel, T("Artikelnr")},
                                                   {QStringLiteral("Artikelbezeichnung"), QString()},
                                                   {QStringLiteral("Seriennummer"), QString()},
                                                   {kDatum, QString()}});
    SpaltenNachInhalt(gr_seriennummern, QStringLiteral("Artikelbezeichnung"));
    // Column 1 is Artikelbezeichnung, counted from 0 in the list given to SetDaten, and it is
    // filled by the calculated field above. A sort on it is refused with a message. Reordering the
    // columns means changing this number as well.
    gr_seriennummern->SortierenErlaubt = [](int spalte) {
        if (spalte != 1)
            return true;
        ShowMessage(kMeldungNichtSortierbar);
        return false;
    };
    root->addWidget(gr_seriennummern, 1);

    auto* erfassung = new QGroupBox(T("Erfassung"), this);
    auto* ef = new QFormLayout(erfassung);
    ed_seriennummer = MakeEdit(erfassung, "ed_seriennummer");
    ed_seriennummer->setMaxLength(200);
    // The number field keeps its light green when it is not being typed into.
    QPalette gruen = ed_seriennummer->palette();
    gruen.setColor(QPalette::Base, QColor(0xCC, 0xFF, 0xCC));
    ed_seriennummer->setPalette(gruen);
    ef->addRow(T("Seriennummer"), ed_seriennummer);
    auto* artikel = new QHBoxLayout;
    ed_artikel = MakeEdit(erfassung, "ed_artikel");
    ed_artikel->setMaxLength(15);
    btn_artikel = MakeButton(erfassung, "btn_artikel", T("…"));
    btn_artikel->setToolTip(T("Artikel wählen (F5)"));
    artikel->addWidget(ed_artikel);
    artikel->addWidget(btn_artikel);
    ef->addRow(T("Artikelnr."), artikel);
    ed_datum = Named<QDateTimeEdit>(erfassung, "ed_datum");
    ed_datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
    ed_datum->setCalendarPopup(true);
    ef->addRow(T("Datum"), ed_datum);
    root->addWidget(erfassung);

    TSatzKnoepfe k;
    root->addWidget(BaueSatzKnoepfe(T("neue Nummer"), T("Nummer löschen"), QString(), k));
    nav_daten = k.nav;
    btn_neu = k.neu;
    btn_uebernehmen = k.uebernehmen;
    btn_loeschen = k.loeschen;
    btn_cancel = k.cancel;
    btn_help = k.help;
    btn_close = k.close;

    m_felder = new TFeldBindung(tbl_seriennummer, this);
    m_felder->Text(ed_seriennummer, QStringLiteral("Seriennummer"));
    m_felder->Text(ed_artikel, kArtikel);
    // Both signals are needed: moving changes the row, while cancelling or starting an edit can
    // change just the state. The date is not bound through m_felder, so ZeigeDatum has to run
    // beside Lesen.
    for (auto signal : {&TDataSet::currentRowChanged, &TDataSet::stateChanged})
        connect(tbl_seriennummer, signal, this, [this] {
            m_felder->Lesen();
            ZeigeDatum();
        });
    // Carries the user's date into the dataset, the part that m_felder does for the two text
    // fields.
    connect(ed_datum, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& datum) {
        // Changes made by ZeigeDatum are ignored, as are those without a row to hold them. An
        // empty dataset still accepts a date while its first row is being entered.
        if (m_liestDatum || !tbl_seriennummer->Active() || (tbl_seriennummer->IsEmpty() && !Bearbeitet(tbl_seriennummer)))
            return;
        RunGuarded([&] {
            // The first change puts the row into edit state; further changes, and those to an
            // appended row, keep the state they find.
            if (!Bearbeitet(tbl_seriennummer))
                tbl_seriennummer->Edit();
            tbl_seriennummer->SetValue(kDatum, datum);
        });
    });

    for (QLineEdit* e : {ed_suchartikel, ed_suchseriennummer, ed_suchbezeichnung})
        connect(e, &QLineEdit::textChanged, this, &Tfrm_seriennummern::Suchen);
    connect(btn_alle, &QPushButton::clicked, this, &Tfrm_seriennummern::btn_alleClick);
    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_seriennummern::btn_neuClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_seriennummern::btn_uebernehmenClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_seriennummern::btn_loeschenClick);
    connect(btn_cancel, &QPushButton::clicked, this, &Tfrm_seriennummern::btn_cancelClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::close);
    connect(btn_help, &QPushButton::clicked, this, [] { OpenHelpContext(620); });
    connect(btn_artikel, &QPushButton::clicked, this, &Tfrm_seriennummern::ed_artikelButtonClick);
    connect(nav_daten, &TDatenNavigator::Geklickt, this, &Tfrm_seriennummern::nav_datenClick);

    auto* fs = new TFormPlacement(this, QStringLiteral("fs_seriennummern"));
    Q_UNUSED(fs);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    EnterWechseltFeld(this);
}

void Tfrm_seriennummern::showEvent(QShowEvent* event) {
    TStammdatenDialog::showEvent(event);
    // Qt sends a show event again when a hidden window reappears, and only the first one loads the
    // data. The flag is set before FormShow, so a failed load is not repeated at the next show; it
    // also unlocks Suchen.
    if (m_gezeigt)
        return;
    m_gezeigt = true;
    RunGuarded([this] { FormShow(); });
}

void Tfrm_seriennummern::FormShow() { Oeffnen(); }

void Tfrm_seriennummern::Oeffnen() {
    QVariantMap params;
    const QString sql = SeriennummernSql(ed_suchartikel->text(), ed_suchseriennummer->text(), ed_suchbezeichnung->text(), params);
    // Read before the SQL is replaced and set again after opening, so a column order chosen in the
    // grid survives a search. The first opening has none and sorts by article, newest date first.
    const QString sortierung = tbl_seriennummer->Sort().isEmpty() ? kSortierung : tbl_seriennummer->Sort();
    // Emptied before opening, so names changed in Artikelstamm meanwhile are read afresh for the
    // new rows.
    m_namen.clear();
    tbl_seriennummer->SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        tbl_seriennummer->Param(it.key(), it.value());
    tbl_seriennummer->Open();
    tbl_seriennummer->SetSort(sortierung);
    tbl_seriennummer->First();
    // The fields are refilled here as well, so they do not depend on the opening having signalled
    // a row change.
    m_felder->Lesen();
    ZeigeDatum();
}

void Tfrm_seriennummern::ZeigeDatum() {
    // Without this flag setDateTime would reach the dateTimeChanged handler in Aufbau, and merely
    // moving to another row would start an edit of it.
    m_liestDatum = true;
    const bool zeile = tbl_seriennummer->Active() && (tbl_seriennummer->RecNo() >= 0 || Bearbeitet(tbl_seriennummer));
    ed_datum->setDateTime(zeile && !tbl_seriennummer->IsNull(kDatum) ? tbl_seriennummer->AsDateTime(kDatum) : QDateTime());
    m_liestDatum = false;
}

// Having nothing to store counts as success, so callers need no check of their own. An EAbort
// refuses silently and an ETestException with its message; other exceptions pass on to the caller.
bool Tfrm_seriennummern::Poste() {
    if (!tbl_seriennummer->Active() || !Bearbeitet(tbl_seriennummer))
        return true;
    try {
        SpeichereSeriennummer(*tbl_seriennummer);
    } catch (const EAbort&) {
        return false;
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return false;
    }
    return true;
}

// Runs at each change of a search text: typing "AB1" reopens the dataset three times. Before the
// first show there are no rows to reload.
void Tfrm_seriennummern::Suchen() {
    if (!m_gezeigt || !Poste())
        return;
    Oeffnen();
}

void Tfrm_seriennummern::btn_alleClick() {
    if (!Poste())
        return;
    for (QLineEdit* e : {ed_suchartikel, ed_suchseriennummer, ed_suchbezeichnung}) {
        // With signals on, each filled field would start a search of its own when cleared; this
        // way the one Oeffnen below serves all three.
        e->blockSignals(true);
        e->clear();
        e->blockSignals(false);
    }
    Oeffnen();
}

void Tfrm_seriennummern::btn_neuClick() {
    // The pending row is stored before Append, and a refusal ends the click without a new row.
    if (!tbl_seriennummer->Active() || !Poste())
        return;
    tbl_seriennummer->Append();
    m_felder->Lesen();
    ZeigeDatum();
    ed_artikel->setFocus();
}

void Tfrm_seriennummern::btn_uebernehmenClick() {
    if (!Poste())
        return;
    btn_neu->setFocus();
}

void Tfrm_seriennummern::btn_cancelClick() {
    if (tbl_seriennummer->Active())
        tbl_seriennummer->Cancel();
}

void Tfrm_seriennummern::btn_loeschenClick() {
    if (!tbl_seriennummer->Active() || tbl_seriennummer->IsEmpty())
        return;
    if (!AskYesNo(kFrageSeriennummerLoeschen))
        return;
    // A row still being entered is not in the table yet, so dropping the input is the whole
    // deletion.
    if (tbl_seriennummer->State() == dsInsert) {
        tbl_seriennummer->Cancel();
        return;
    }
    // Pending changes are discarded first, so that Delete starts from the stored row.
    if (tbl_seriennummer->State() == dsEdit)
        tbl_seriennummer->Cancel();
    // An EAbort ends the deletion without a message; other exceptions leave the method.
    try {
        tbl_seriennummer->Delete();
    } catch (const EAbort&) {
    }
}

// Only opens the selection with the current article text; the chosen article arrives later through
// UebernimmArtikel.
void Tfrm_seriennummern::ed_artikelButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akSeriennummern, ed_artikel->text()))
        ShowMessage(kNichtVerfuegbar);
}

bool Tfrm_seriennummern::UebernimmArtikel(const TArtikelUebergabe& artikel) {
    if (!tbl_seriennummer->Active())
        return false;
    // The article goes into the pending row if there is one, otherwise into the current row, or
    // into a new row when the dataset is empty.
    if (!Bearbeitet(tbl_seriennummer)) {
        if (tbl_seriennummer->IsEmpty())
            tbl_seriennummer->Append();
        else
            tbl_seriennummer->Edit();
    }
    tbl_seriennummer->SetValue(kArtikel, artikel.Artikel);
    // The value was set in the dataset and not typed, so the entry field has to be read again.
    m_felder->Lesen();
    ed_artikel->setFocus();
    return true;
}

void Tfrm_seriennummern::nav_datenClick(int knopf) {
    if (!tbl_seriennummer->Active())
        return;
    switch (knopf) {
    case TDatenNavigator::nbFirst: return tbl_seriennummer->First();
    case TDatenNavigator::nbPrior: return tbl_seriennummer->Prior();
    case TDatenNavigator::nbNext: return tbl_seriennummer->Next();
    case TDatenNavigator::nbLast: return tbl_seriennummer->Last();
    // Insert, delete, post and cancel use the handlers of the buttons, so the same questions and
    // checks apply on both ways.
    case TDatenNavigator::nbInsert: return btn_neuClick();
    case TDatenNavigator::nbDelete: return btn_loeschenClick();
    case TDatenNavigator::nbEdit:
        if (!tbl_seriennummer->IsEmpty())
            tbl_seriennummer->Edit();
        return;
    case TDatenNavigator::nbPost: return btn_uebernehmenClick();
    case TDatenNavigator::nbCancel: return btn_cancelClick();
    case TDatenNavigator::nbRefresh:
        // Reopening replaces the rows, so pending input is stored first and a refusal skips the
        // refresh.
        if (Poste())
            Oeffnen();
        return;
    default: return;
    }
}

bool Tfrm_seriennummern::FunktionsTaste(int key) {
    if (key != Qt::Key_F5)
        return false;
    ed_artikelButtonClick();
    return true;
}

void Tfrm_seriennummern::Schliessen() {
    // The row being entered is stored first, so its article gets its flag at this closing.
    if (tbl_seriennummer->Active() && Bearbeitet(tbl_seriennummer)) {
        // Unlike Poste, a failed save here shows no message and does not hold up the closing: the
        // row is cancelled.
        try {
            SpeichereSeriennummer(*tbl_seriennummer);
        } catch (...) {
            tbl_seriennummer->Cancel();
        }
    }
    // Runs after the pending row is stored or dropped, so the flags reflect the final rows.
    RunGuarded([] { AktualisiereHatSeriennummern(MainDb()); });
    tbl_seriennummer->Close();
}

Tfrm_seriennummern* OeffneSeriennummern() {
    auto* form = new Tfrm_seriennummern();
    form->show();
    return form;
}
