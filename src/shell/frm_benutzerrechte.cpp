/*
 * Maintains the users with their rights, and separately the administrator's password and login
 * switch. m_liste holds the users as read from the database and the grid shows them in the same
 * order; m_row is the user on display and m_zustand tells whether that row is at rest, being
 * edited or being inserted. Input by the user starts an edit, and changing the row, adding a user,
 * taking over and closing all store it through Post, which then reads the list again. Selections
 * made by the code itself are shielded by m_ignoreSelection, so that RowChanged reacts only to the
 * user.
 */
#include "shell/frm_benutzerrechte.h"

#include "core/ui/hilfe.h"
#include "core/errors.h"

#include "core/startup.h"
#include "core/ui/controls.h"

#include "core/data/database.h"
#include "core/exceptions.h"
#include "core/ui/formstorage.h"
#include "core/prompts.h"
#include "core/session.h"
#include "shell/frm_anmeldung.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_benutzerrechte, frm_benutzerrechte);

namespace {
// One check box for one right. A hidden box is still created and takes part in ShowRow and Post,
// so the right keeps its value when the user is stored.
struct RechtBox {
    const char* caption;
    TBenutzerRecht recht;
    bool hidden;
};
// One group box. name becomes the object name, while caption is read as UTF-8 because it may
// contain umlauts.
struct RechtPanel {
    const char* name;
    const char* caption;
    QList<RechtBox> boxen;
};

// The captioned panels of right check boxes. Benutzerrechte and Client_Server have no box: only the
// administrator row carries them.
const QList<RechtPanel>& RechtPanels() {
    // Built once on the first call and then returned by reference. The order of the panels decides
    // their place in the grid of BuildRechte, and the order of the boxes their place within the
    // panel.
    static const QList<RechtPanel> panels = {
        {"gb_erfassungen", "Erfassungen",
         {{"Lieferscheine", brLS_Erfassung, false},
          {"Rechnungen", brRE_Erfassung, false},
          {"Aufträge", brAU_Erfassung, false},
          {"Angebote", brAN_Erfassung, false},
          {"Bestellungen", brBE_Erfassung, false},
          {"Kundenbriefe", brKundenbriefe, false}}},
        {"gb_stammdaten", "Stammdaten ändern",
         {{"Kundendaten", brKundendaten, false},
          {"Artikeldaten", brArtikeldaten, false},
          {"Firmendaten", brFirmendaten, false},
          {"Lieferantendaten", brLieferantendaten, false},
          {"Angestelltendaten", brAngestelltendaten, false}}},
        {"gb_loeschaktionen", "Daten-Löschaktionen",
         {{"einzelne Lieferscheine löschen", brLS_Loeschen, false},
          {"Erfassungsdaten löschen", brDatenLoeschen, false},
          {"einzelne Aufträge löschen", brAU_Loeschen, false},
          {"einzelne Angebote löschen", brAN_Loeschen, false},
          {"Angebote Vorlagen löschen", brAN_Vorlage_Loeschen, false},
          {"einzelne Bestellungen löschen", brBE_Loeschen, false},
          {"Kundenbriefe löschen", brKundenbriefe_Loeschen, false}}},
        {"gb_diverses", "Diverses",
         {{"Druckbild verändern", brReports_Aendern, false},
          {"Drucker-Einstellungen ändern", brDruckEinstellungen, false},
          {"SQL Abfragemodul", brSQL_Ausfuehren, false},
          {"Datenbank sichern", brDatenbank_Sichern, false},
          {"Statistiken einsehen", brStatistiken, false},
          {"Nummernkreise initialisieren", brPerioden_Setzen, false},
          {"Datenbankwechsel Einstellungen", brDatenbankwechsel, false}}},
        {"gb_sammelfaktura", "Sammelfaktura", {{"Sammelfaktura starten", brSammelfaktura, false}}},
        {"gb_kasse", "Gastro und Shopkasse",
         {{"Kasse verwenden", brBV_Erfassung, false},
          {"Artikelmodul verwenden", brKassenArtikelmodul, false},
          {"Einstellungen ändern", brBarverkauf_Einstellungen, true},
          {"Artikeljournal drucken", brKassenArtikeljournal, true},
          {"Tagesabrechnungen einsehen", brKassenTagesabrechnungen, true}}},
    };
    return panels;
}

} // namespace

// BuildAdministrator and BuildRechte have to run before the connections, as they create the
// controls and fill RechtBoxen. The data is loaded last, when everything that shows it exists. A
// database error there leaves the constructor and is caught in ShowBenutzerrechte.
Tfrm_benutzerrechte::Tfrm_benutzerrechte(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_benutzerrechte"));
    setWindowTitle(QStringLiteral("Benutzerrechte"));
    setModal(true);

    // User list and fields
    m_model = new QStandardItemModel(0, 1, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Benutzer")});
    grd_benutzer = new QTableView(this);
    grd_benutzer->setObjectName(QStringLiteral("grd_benutzer"));
    grd_benutzer->setModel(m_model);
    grd_benutzer->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd_benutzer->setSelectionMode(QAbstractItemView::SingleSelection);
    grd_benutzer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd_benutzer->horizontalHeader()->setStretchLastSection(true);
    grd_benutzer->verticalHeader()->hide();

    nav_benutzer = new QWidget(this);
    nav_benutzer->setObjectName(QStringLiteral("nav_benutzer"));
    auto* nav = new QHBoxLayout(nav_benutzer);
    nav->setContentsMargins(0, 0, 0, 0);
    // schritt is -1 or 1 for a move by one row; -2 and 2 stand for the first and the last row.
    const struct { const char* text; const char* name; int schritt; } navKnoepfe[] = {
        {"|<", "nav_erster", -2}, {"<", "nav_voriger", -1}, {">", "nav_naechster", 1}, {">|", "nav_letzter", 2}};
    for (const auto& k : navKnoepfe) {
        QPushButton* b = MakeButton(nav_benutzer, k.name, QString::fromLatin1(k.text));
        // Copied because the lambda outlives the local table that k refers to.
        const int schritt = k.schritt;
        connect(b, &QPushButton::clicked, this, [this, schritt] {
            const int n = m_model->rowCount();
            if (n == 0)
                return;
            const int aktuell = grd_benutzer->currentIndex().isValid() ? grd_benutzer->currentIndex().row() : 0;
            // The target is kept within the rows: with five rows, ">" on row 4 gives qBound(0, 5,
            // 4) = 4, and "<" on row 0 stays at 0. The following setCurrentIndex is deliberately
            // not shielded by m_ignoreSelection, so RowChanged stores a pending row first.
            const int ziel = schritt == -2 ? 0 : schritt == 2 ? n - 1 : qBound(0, aktuell + schritt, n - 1);
            grd_benutzer->setCurrentIndex(m_model->index(ziel, 0));
        });
        nav->addWidget(b);
    }

    auto* lblBenutzer = new QLabel(QStringLiteral("Benutzer"), this);
    ed_benutzer = new QLineEdit(this);
    ed_benutzer->setObjectName(QStringLiteral("ed_benutzer"));
    ed_benutzer->setMaxLength(50);  // the width of Rechte.Benutzer
    lblBenutzer->setBuddy(ed_benutzer);
    auto* lblPasswort = new QLabel(QStringLiteral("Passwort"), this);
    ed_passwortbenutzer = new QLineEdit(this);
    ed_passwortbenutzer->setObjectName(QStringLiteral("ed_passwortbenutzer"));
    ed_passwortbenutzer->setEchoMode(QLineEdit::Password);
    ed_passwortbenutzer->setMaxLength(30);
    lblPasswort->setBuddy(ed_passwortbenutzer);

    btn_neu = MakeButton(this, "btn_neu", QStringLiteral("neuer Benutzer"));
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_loeschen = MakeButton(this, "btn_loeschen", QStringLiteral("Benutzer löschen"));
    btn_cancel = MakeButton(this, "btn_cancel", QStringLiteral("Abbrechen"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("&Schliessen"));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("&Hilfe"));

    auto* felder = new QGridLayout;
    felder->addWidget(lblBenutzer, 0, 0);
    felder->addWidget(ed_benutzer, 0, 1);
    felder->addWidget(lblPasswort, 1, 0);
    felder->addWidget(ed_passwortbenutzer, 1, 1);
    auto* benutzerKnoepfe = new QHBoxLayout;
    for (QPushButton* b : {btn_neu, btn_uebernehmen, btn_loeschen, btn_cancel})
        benutzerKnoepfe->addWidget(b);
    auto* links = new QVBoxLayout;
    links->addWidget(BuildAdministrator());
    links->addWidget(grd_benutzer, 1);
    links->addWidget(nav_benutzer);
    links->addLayout(felder);
    links->addLayout(benutzerKnoepfe);

    auto* oben = new QHBoxLayout;
    oben->addLayout(links);
    oben->addWidget(BuildRechte(), 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(btn_help);
    unten->addStretch(1);
    unten->addWidget(btn_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addLayout(unten);

    // The selection model exists only since setModel above; another setModel later would replace
    // it and drop this connection. An invalid index, meaning no current row, is passed on as -1.
    connect(grd_benutzer->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { RowChanged(current.isValid() ? current.row() : -1); });
    // textEdited and clicked come from the user only. With textChanged or toggled, ShowRow would
    // start an edit just by filling the fields.
    connect(ed_benutzer, &QLineEdit::textEdited, this, [this] { UserEdited(); });
    connect(ed_passwortbenutzer, &QLineEdit::textEdited, this, [this] { UserEdited(); });
    for (QCheckBox* box : RechtBoxen)
        connect(box, &QCheckBox::clicked, this, [this] { UserEdited(); });
    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_benutzerrechte::btn_neuClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_benutzerrechte::btn_uebernehmenClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_benutzerrechte::btn_loeschenClick);
    connect(btn_cancel, &QPushButton::clicked, this, &Tfrm_benutzerrechte::btn_cancelClick);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_benutzerrechte::btn_closeClick);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_benutzerrechte::btn_helpClick);

    fp_benutzerrechte = new TFormPlacement(this, QStringLiteral("fp_benutzerrechte"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    fp_benutzerrechte->Load();

    LoadAdministrator();
    // An empty name selects the first user.
    LoadBenutzer(QString());

    EnterWechseltFeld(this);
    frm_benutzerrechte = this;
}

Tfrm_benutzerrechte::~Tfrm_benutzerrechte() {
}

QWidget* Tfrm_benutzerrechte::BuildAdministrator() {
    pnl_administrator = new QGroupBox(QStringLiteral("Administrator"), this);
    pnl_administrator->setObjectName(QStringLiteral("pnl_administrator"));
    lbl_adminpasswort = new QLabel(QStringLiteral("Administrator-Passwort "), pnl_administrator);
    lbl_adminpasswort->setObjectName(QStringLiteral("lbl_adminpasswort"));
    ed_adminpasswort = new QLineEdit(pnl_administrator);
    ed_adminpasswort->setObjectName(QStringLiteral("ed_adminpasswort"));
    ed_adminpasswort->setEchoMode(QLineEdit::Password);
    ed_adminpasswort->setMaxLength(30);
    lbl_adminpasswort->setBuddy(ed_adminpasswort);
    cb_login = new QCheckBox(QStringLiteral("Login bei Programmstart"), pnl_administrator);
    cb_login->setObjectName(QStringLiteral("cb_login"));
    btn_takeover1 = MakeButton(pnl_administrator, "btn_takeover1", QStringLiteral("&Übernehmen"));
    lbl_hinweis = new QLabel(QStringLiteral("Wichtig: vergessen sie nicht ihr Administratorpasswort !"), pnl_administrator);
    lbl_hinweis->setObjectName(QStringLiteral("lbl_hinweis"));

    auto* g = new QGridLayout(pnl_administrator);
    g->addWidget(lbl_adminpasswort, 0, 0);
    g->addWidget(ed_adminpasswort, 0, 1);
    g->addWidget(cb_login, 1, 0, 1, 2);
    g->addWidget(btn_takeover1, 2, 1);
    g->addWidget(lbl_hinweis, 3, 0, 1, 2);

    // The flag makes done() store the administrator's data if the user closes without taking it
    // over. Filling the controls in LoadAdministrator does not set it, since these signals come
    // from user input only.
    connect(ed_adminpasswort, &QLineEdit::textEdited, this, [this] { m_adminGeaendert = true; });
    connect(cb_login, &QCheckBox::clicked, this, [this] { m_adminGeaendert = true; });
    connect(btn_takeover1, &QPushButton::clicked, this, &Tfrm_benutzerrechte::btn_takeover1Click);
    return pnl_administrator;
}

// Creates the check boxes from the table in RechtPanels and registers each one in RechtBoxen under
// its right. ShowRow, Post and EnableFields go through that map alone, so a new entry in the table
// needs no further code in them.
QWidget* Tfrm_benutzerrechte::BuildRechte() {
    auto* rechte = new QWidget(this);
    auto* spalten = new QGridLayout(rechte);
    int i = 0;
    for (const RechtPanel& p : RechtPanels()) {
        auto* box = new QGroupBox(QString::fromUtf8(p.caption), rechte);
        box->setObjectName(QString::fromLatin1(p.name));
        auto* v = new QVBoxLayout(box);
        for (const RechtBox& r : p.boxen) {
            auto* cb = new QCheckBox(QString::fromUtf8(r.caption), box);
            // The object name comes from the column of the right, which ties the box to the
            // database field and not to its caption.
            cb->setObjectName(QStringLiteral("cb_") + QString::fromLatin1(BenutzerRechtSpalte(r.recht)));
            cb->setVisible(!r.hidden);
            v->addWidget(cb);
            // The right is the key, so it may appear only once in RechtPanels; a second box for it
            // would replace the first one here.
            RechtBoxen.insert(r.recht, cb);
        }
        v->addStretch(1);
        // Two panels to a row: the sixth one, with i = 5, lands in row 2, column 1.
        spalten->addWidget(box, i / 2, i % 2);
        ++i;
    }
    return rechte;
}

// Returns the name as stored, not the text in ed_benutzer, which may already have been changed. It
// is empty when no stored row is shown, which includes a row being inserted.
QString Tfrm_benutzerrechte::AktuellerBenutzer() const {
    return (m_row >= 0 && m_row < m_liste.size()) ? m_liste.at(m_row).Benutzer : QString();
}

// The stored password is not shown; an empty field stands for "unchanged" when the data is saved.
// Everything matches the database afterwards, so the flag is cleared.
void Tfrm_benutzerrechte::LoadAdministrator() {
    cb_login->setChecked(ReadAdministratorLogin(MainDb()));
    ed_adminpasswort->clear();
    m_adminGeaendert = false;
}

// Reads all users again and shows the one named auswahl. If the name is empty or not found, the
// first user is shown; if there are no users, row is -1 and the fields are emptied. Anything still
// pending is dropped, so callers have to store it beforehand.
void Tfrm_benutzerrechte::LoadBenutzer(const QString& auswahl) {
    m_liste = ReadBenutzerListe(MainDb());
    // Removing rows moves the grid's current row. Unshielded, RowChanged would run on a
    // half-filled model and might try to store a pending row.
    m_ignoreSelection = true;
    m_model->removeRows(0, m_model->rowCount());
    int row = m_liste.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_liste.size(); ++i) {
        // The model gets its rows in the order of m_liste, so a grid row can be used directly as
        // an index into it.
        m_model->appendRow(new QStandardItem(m_liste.at(i).Benutzer));
        if (!auswahl.isEmpty() && m_liste.at(i).Benutzer == auswahl)
            row = i;
    }
    m_ignoreSelection = false;
    m_zustand = dsBrowse;
    SelectRow(row);
    // SelectRow raises no reaction in RowChanged, so the fields have to be filled by a call of
    // their own.
    ShowRow(row);
}

// Moves the selection without RowChanged reacting; a row outside the model clears it. The flag is
// set to false at the end and not to its former value, so a caller that shields a longer stretch
// has to set it again after this call.
void Tfrm_benutzerrechte::SelectRow(int row) {
    m_ignoreSelection = true;
    if (row >= 0 && row < m_model->rowCount())
        grd_benutzer->setCurrentIndex(m_model->index(row, 0));
    else
        grd_benutzer->selectionModel()->clearCurrentIndex();
    m_ignoreSelection = false;
}

// Fills the fields from m_liste and makes the row the current one. An index outside the list
// counts as "no user" and becomes -1.
void Tfrm_benutzerrechte::ShowRow(int row) {
    m_row = (row >= 0 && row < m_liste.size()) ? row : -1;
    // The empty row lets "no user" take the same path as a real one: blank name, no password, and
    // the rights of a default TBenutzerZeile.
    const TBenutzerZeile leer;
    const TBenutzerZeile& z = m_row >= 0 ? m_liste.at(m_row) : leer;
    ed_benutzer->setText(z.Benutzer);
    // Left empty even if the user has a password; when an existing user is stored, Post takes an
    // empty field as "keep the password".
    ed_passwortbenutzer->clear();
    for (auto it = RechtBoxen.cbegin(); it != RechtBoxen.cend(); ++it)
        it.value()->setChecked(z.Rechte[it.key()]);
    EnableFields();
}

void Tfrm_benutzerrechte::EnableFields() {
    // A new user has no row in m_liste yet, so m_row is -1 during an insert and the state has to
    // be looked at as well.
    const bool aktiv = m_row >= 0 || m_zustand == dsInsert;
    ed_benutzer->setEnabled(aktiv);
    ed_passwortbenutzer->setEnabled(aktiv);
    for (QCheckBox* box : RechtBoxen)
        box->setEnabled(aktiv);
}

// Only a row at rest goes into edit. An insert must stay an insert, otherwise Post would try to
// update a row that does not exist yet.
void Tfrm_benutzerrechte::UserEdited() {
    if (m_zustand == dsBrowse && m_row >= 0)
        m_zustand = dsEdit;
}

void Tfrm_benutzerrechte::RowChanged(int row) {
    if (m_ignoreSelection)
        return;
    // Moving to another row stores the pending one first, as a data grid does.
    if (m_zustand != dsBrowse) {
        // The target is remembered by name before Post, because Post reads the list again and a
        // new or renamed user may shift the row numbers.
        const QString ziel = (row >= 0 && row < m_liste.size()) ? m_liste.at(row).Benutzer : QString();
        try {
            Post();
        } catch (const std::exception& e) {
            // The grid has already moved on, so the selection goes back to the row that could not
            // be stored: the blank last row for an insert, m_row for an edit. The fields are not
            // refilled, so the input is still there to be corrected.
            SelectRow(m_zustand == dsInsert ? m_model->rowCount() - 1 : m_row);
            HandleApplicationError(e);
            return;
        }
        // Post has selected the user it stored; this second load goes on to the row the user
        // actually clicked.
        LoadBenutzer(ziel);
        return;
    }
    ShowRow(row);
}

// Stores the pending row and shows it again from the database. It reports a failure by throwing;
// until the write has succeeded the state and the fields stay untouched, so the caller can simply
// leave the row in edit.
void Tfrm_benutzerrechte::Post() {
    if (m_zustand == dsBrowse)
        return;
    TBenutzerZeile zeile;
    // An edit starts from the stored row, so that rights without a check box keep their values.
    // m_row is valid here because an edit can only begin on a row that is shown.
    if (m_zustand == dsEdit)
        zeile = m_liste.at(m_row);
    zeile.Benutzer = ed_benutzer->text();
    if (zeile.Benutzer.trimmed().isEmpty())
        throw EDatencheck(kMeldungBenutzernameFehlt);
    for (auto it = RechtBoxen.cbegin(); it != RechtBoxen.cend(); ++it)
        zeile.Rechte[it.key()] = it.value()->isChecked();
    const QString passwort = ed_passwortbenutzer->text();
    // An update passes the old name along with the new row, since the name itself may have been
    // changed: renaming KASSE1 to KASSE2 still has to find KASSE1. An empty password becomes
    // nullopt and is left alone, whereas an insert passes the text even when it is empty.
    if (m_zustand == dsInsert)
        InsertBenutzer(MainDb(), zeile, passwort);
    else
        UpdateBenutzer(MainDb(), m_liste.at(m_row).Benutzer, zeile,
                       passwort.isEmpty() ? std::nullopt : std::optional<QString>(passwort));
    // Set before the list is read again: if that read fails, the row that was just written no
    // longer counts as pending and is not written a second time.
    m_zustand = dsBrowse;
    LoadBenutzer(zeile.Benutzer);
}

// Drops the input by reading the list again. An edited user is shown with the stored values. After
// an insert the blank grid row disappears and, as there is no stored name to return to, the first
// user is selected.
void Tfrm_benutzerrechte::CancelEdit() {
    if (m_zustand == dsBrowse)
        return;
    const QString aktuell = AktuellerBenutzer();
    m_zustand = dsBrowse;
    LoadBenutzer(aktuell);
}

void Tfrm_benutzerrechte::btn_takeover1Click() {
    const QString passwort = ed_adminpasswort->text();
    try {
        // An empty password field passes nullopt, so the login switch can be changed without
        // entering the password again.
        UpdateAdministrator(MainDb(), cb_login->isChecked(),
                            passwort.isEmpty() ? std::nullopt : std::optional<QString>(passwort));
    } catch (const std::exception& e) {
        // A failed save is reported; silence would let the administrator believe the password changed.
        ShowMessage(ExceptionMessage(e));
        // The input and m_adminGeaendert stay as they are, so the user can try again, and closing
        // the form makes another attempt.
        return;
    }
    ed_adminpasswort->clear();
    m_adminGeaendert = false;
    ShowMessage(kMeldungUebernommen);
}

void Tfrm_benutzerrechte::btn_neuClick() {
    // A pending row is stored first. If that fails, the form stays on it and no new row is
    // started.
    if (m_zustand != dsBrowse) {
        try {
            Post();
        } catch (const std::exception& e) {
            HandleApplicationError(e);
            return;
        }
    }
    m_zustand = dsInsert;
    m_ignoreSelection = true;
    // The blank row exists only in the model, which now has one row more than m_liste. As it comes
    // last, the indexes of the other rows still match.
    m_model->appendRow(new QStandardItem(QString()));
    grd_benutzer->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
    m_ignoreSelection = false;
    // The new user has no entry in m_liste; -1 keeps AktuellerBenutzer from returning the user
    // shown before.
    m_row = -1;
    ed_benutzer->clear();
    ed_passwortbenutzer->clear();
    for (QCheckBox* box : RechtBoxen)
        box->setChecked(false);
    // Has to follow the changes to m_zustand and m_row, from which it decides. If the list was
    // empty, this is what unlocks the fields.
    EnableFields();
    ed_benutzer->setFocus();
}

void Tfrm_benutzerrechte::btn_uebernehmenClick() {
    // Without a pending change there is neither a write nor a message.
    if (m_zustand == dsBrowse)
        return;
    // A row that cannot be stored (a name that exists already, a database error) stays in edit; the error
    // goes where every error goes.
    try {
        Post();
    } catch (const std::exception& e) {
        HandleApplicationError(e);
        return;
    }
    ShowMessage(kMeldungUebernommen);
    btn_neu->setFocus();
}

void Tfrm_benutzerrechte::btn_loeschenClick() {
    if (m_liste.isEmpty() || (m_zustand != dsInsert && m_row < 0))
        return;
    if (!AskYesNo(QStringLiteral("Benutzer wirklich löschen ?")))
        return;
    // A row still being inserted is only dropped; any other row is deleted with its pending changes.
    if (m_zustand == dsInsert) {
        CancelEdit();
        return;
    }
    // Kept because LoadBenutzer sets m_row anew.
    const int row = m_row;
    try {
        // Deletes by the stored name, so a changed but unsaved text in ed_benutzer has no
        // influence on which user goes.
        DeleteBenutzer(MainDb(), AktuellerBenutzer());
        m_zustand = dsBrowse;
        LoadBenutzer(QString());
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return;
    }
    // The user who moves up into the gap is selected. After deleting row 4 of five, qMin(4, 4 - 1)
    // = 3 selects the new last row; after deleting the only user the result is -1, which empties
    // and locks the fields. The cast is there because qMin needs both values to be of the same
    // type.
    const int naechste = qMin(row, static_cast<int>(m_liste.size()) - 1);
    SelectRow(naechste);
    ShowRow(naechste);
}

void Tfrm_benutzerrechte::btn_cancelClick() { CancelEdit(); }

// close() leads through reject() to done(), so this button stores pending input just like the
// window's own close button.
void Tfrm_benutzerrechte::btn_closeClick() { close(); }

void Tfrm_benutzerrechte::btn_helpClick() { OpenHelpContext(340); }

void Tfrm_benutzerrechte::done(int result) {
    // Closing stores what is pending. A user row that cannot be stored keeps the form open with the
    // error, so no input is lost unnoticed; "Abbrechen" drops it. A new row that never got a name holds
    // nothing worth keeping and is dropped.
    if (m_zustand == dsInsert && ed_benutzer->text().trimmed().isEmpty())
        CancelEdit();
    // Returning before QDialog::done is what keeps the form open.
    if (m_zustand != dsBrowse) {
        try {
            Post();
        } catch (const std::exception& e) {
            HandleApplicationError(e);
            return;
        }
    }
    // Set only if the user has touched the administrator's fields since they were last loaded or
    // taken over, so merely opening and closing the form does not write them.
    if (m_adminGeaendert) {
        const QString passwort = ed_adminpasswort->text();
        try {
            UpdateAdministrator(MainDb(), cb_login->isChecked(),
                                passwort.isEmpty() ? std::nullopt : std::optional<QString>(passwort));
        } catch (const std::exception& e) {
            ShowMessage(ExceptionMessage(e));
        }
        m_adminGeaendert = false;
    }
    // Reached only when the form really closes, not when a row that could not be stored keeps it
    // open.
    fp_benutzerrechte->Save();
    QDialog::done(result);
}

// Returns true once the form has been shown and closed again, whether or not anything was changed.
// It returns false if the logged-in user lacks the right or if an exception ended the form.
bool ShowBenutzerrechte() {
    if (!Session().UserRights[brBenutzerrechte]) {
        ShowMessage(kMeldungKeinRechtBenutzer);
        return false;
    }
    // The constructor is inside the try as well, because it already reads the administrator and
    // the users from the database.
    try {
        Tfrm_benutzerrechte dialog;
        dialog.exec();
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
        return false;
    }
    return true;
}
