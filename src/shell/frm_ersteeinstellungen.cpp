/*
 * Runs the modal first-run step that records a country and a use for the database. RunFirstRunStep
 * decides whether the step is due, reads the database's present state, fills the dialog and, once
 * the user has decided, marks both the database and the folder as done. The dialog hands the
 * checked items to UebernimmErsteEinstellungen together with two callbacks that close and reopen
 * the main connection. The decision travels back through m_entschieden rather than through the
 * result of exec(), because going on without a choice counts as well.
 */
#include "shell/frm_ersteeinstellungen.h"

#include "core/startup.h"
#include "core/ui/controls.h"

#include "core/data/database.h"
#include "core/data/einstellungen.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "core/prompts.h"
#include "core/data/query.h"
#include "core/session.h"
#include "shell/erststart.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_hauptfenster.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QVBoxLayout>

#include <algorithm>

RV_INSTANZ(Tfrm_ersteeinstellungen, frm_ersteeinstellungen);

namespace {

// QSqlDatabase objects are handles to a shared connection, so closing the one returned here closes
// the connection for its other holders too.
void CloseMain() { MainDb().close(); }

// open() reports failure by its return value alone; the exception keeps a failed reopening from
// passing unnoticed.
void ReopenMain() {
    QSqlDatabase db = MainDb();
    if (!db.open())
        throw EDatenbankFehler(db.lastError().text());
}

} // namespace

Tfrm_ersteeinstellungen::Tfrm_ersteeinstellungen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_ersteeinstellungen"));
    setWindowTitle(QStringLiteral("Erste Einstellungen"));
    CloseMainConnection = CloseMain;
    ReopenMainConnection = ReopenMain;

    // The position in LandVorgaben() becomes the item index, and that index is what the dialog
    // later passes on as the country, so the items must keep the list's order.
    QStringList laender;
    for (const TLandVorgabe& v : LandVorgaben())
        laender << v.Auswahl;
    gb_inland = new TRadioGroup(QStringLiteral("Eigenes Land für MwSt,Währungskürzel usw. wählen"), laender, this);
    gb_inland->setObjectName(QStringLiteral("gb_inland"));
    gb_inland->SetItemIndex(0);
    gb_verwendenals = new TRadioGroup(QStringLiteral("Programm verwenden als"), VerwendungTexte(), this);
    gb_verwendenals->setObjectName(QStringLiteral("gb_verwendenals"));
    gb_verwendenals->SetItemIndex(0);

    cb_ersterstart = new QCheckBox(QStringLiteral("Erster Start"), this);
    cb_ersterstart->setObjectName(QStringLiteral("cb_ersterstart"));
    // Never shown to the user: it carries the file-swap flag from RunFirstRunStep to
    // btn_uebernehmenClick.
    cb_ersterstart->setVisible(false);

    lbl_hinweis = new QLabel(
        QStringLiteral("Ist Ihr Land nicht dabei, stellen Sie Land, MwSt-Sätze und Währung nach dem Start in den "
                       "Firmendaten ein (Stammdaten/Firmen). ") + DokumentationsHinweis(), this);
    lbl_hinweis->setObjectName(QStringLiteral("lbl_hinweis"));
    lbl_hinweis->setWordWrap(true);

    btn_uebernehmen = new QPushButton(QStringLiteral("Auswahl übernehmen"), this);
    btn_uebernehmen->setObjectName(QStringLiteral("btn_uebernehmen"));
    btn_loeschen = new QPushButton(QStringLiteral("Auswahl ignorieren und weiter"), this);
    btn_loeschen->setObjectName(QStringLiteral("btn_loeschen"));
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_ersteeinstellungen::btn_uebernehmenClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_ersteeinstellungen::btn_loeschenClick);

    auto* groups = new QHBoxLayout;
    groups->addWidget(gb_inland);
    groups->addWidget(gb_verwendenals);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_uebernehmen);
    buttons->addWidget(btn_loeschen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(lbl_hinweis);
    layout->addWidget(cb_ersterstart);
    layout->addLayout(buttons);

    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

// Must run before the dialog is shown. Keeping the state in m_stand is what enables the question
// about existing receipts; without it, both groups stay on item 0.
void Tfrm_ersteeinstellungen::Vorbelegen(const TDatenbankStand& stand) {
    m_stand = stand;
    gb_inland->SetItemIndex(stand.Land);
    gb_verwendenals->SetItemIndex(stand.Verwendung);
}

void Tfrm_ersteeinstellungen::btn_uebernehmenClick() {
    const int land = gb_inland->ItemIndex();
    // With nothing checked the index is -1, which becomes 0, the first use. The country is passed
    // on unclamped, so -1 can still stand for no country chosen. The cast needs VerwendungTexte()
    // to be in the order of TVerwendung.
    const auto verwendung = static_cast<TVerwendung>(std::max(0, gb_verwendenals->ItemIndex()));
    // Every receipt and document from now on is reckoned with these settings: a database that has some is
    // told what changes before anything does.
    if (m_stand && m_stand->HaeltDaten && (m_stand->Kassenbelege > 0 || m_stand->Dokumentpositionen > 0)) {
        const QStringList aenderungen = AenderungenDurchWahl(*m_stand, land, verwendung);
        // With 3 receipts and an unchanged selection the list is empty and no question appears.
        // The list is inserted by the last arg(), so a percent sign in its text isn't taken for a
        // placeholder. Any answer but yes leaves the dialog open with nothing applied.
        if (!aenderungen.isEmpty() &&
            MessageDlg(QStringLiteral("Die Datenbank enthält bereits Belege (Kassenbelege: %1, Positionen von Rechnungen, "
                                      "Lieferscheinen, Aufträgen und Angeboten: %2).\r\rMit dieser Auswahl ändert sich:\r- %3"
                                      "\r\rJeder Beleg ab jetzt wird damit berechnet. Wirklich ändern?")
                           .arg(m_stand->Kassenbelege)
                           .arg(m_stand->Dokumentpositionen)
                           .arg(aenderungen.join(QStringLiteral("\r- "))),
                       mtConfirmation, mbYesNo) != mrYes)
            return;
    }
    try {
        const TErsteEinstellungen r = UebernimmErsteEinstellungen(land, verwendung, cb_ersterstart->isChecked(), CloseMainConnection,
                                                                  ReopenMainConnection, m_stand ? &*m_stand : nullptr);
        // A failed file change arrives as text, not as an exception: the user is warned, and the
        // dialog still closes as decided.
        if (!r.Dateiwechsel.Fehler.isEmpty())
            MessageDlg(QStringLiteral("Die Datenbank für die gewählte Verwendung konnte nicht eingerichtet "
                                      "werden.\rDie bisherige Datenbank bleibt in Verwendung.\r\rFehler: ") +
                           r.Dateiwechsel.Fehler,
                       mtWarning, mbOK);
    } catch (const std::exception& e) {
        // The dialog stays open; the error goes where every uncaught error goes.
        HandleApplicationError(e);
        return;
    }
    m_entschieden = true;
    accept();
}

bool Tfrm_ersteeinstellungen::OhneAuswahlWeiter() {
    return MessageDlg(QStringLiteral("Sie sollten unbedingt ihr Land und den Verwendungszweck auswählen!\r\r"
                                     "Wirklich ohne Auswahl fortfahren?"),
                      mtConfirmation, mbYesNo) == mrYes;
}

void Tfrm_ersteeinstellungen::btn_loeschenClick() { reject(); }

void Tfrm_ersteeinstellungen::reject() {
    // Once a decision has been made, a further reject() closes without asking again.
    if (!m_entschieden && !OhneAuswahlWeiter())
        return;
    m_entschieden = true;
    QDialog::reject();
}

void Tfrm_ersteeinstellungen::closeEvent(QCloseEvent* event) {
    reject();
    // QDialog::reject() hides the dialog, so still being visible means the user chose to stay and
    // the close event must be refused.
    if (isVisible())
        event->ignore();
    else
        event->accept();
}

bool RunFirstRunStep(QWidget* parent, const std::function<void()>& closeMain,
                     const std::function<void()>& reopenMain, bool neueDatenbank) {
    const QSqlDatabase db = MainDb();
    if (!FirstRunStepDue(db)) {
        // An older database this folder's first run was for: the choices were taken back then. A database that
        // cannot take the mark is only looked at again next time.
        try {
            if (ReadErsteEinstellungen(db) == TErsteEinstellungenStand::Aelter)
                MarkErsteEinstellungenGetroffen(db);
        } catch (const EDatenbankFehler&) {
        }
        if (IsFirstStart())
            MarkFirstStartDone();
        return false;
    }
    const TSession& s = Session();
    // Only the working file this start made is swapped for the use's database: a file that holds data, one
    // in a network folder or under another slot name stays where it is.
    const TDatenbankStand stand = LiesDatenbankStand(db);
    // Both paths are made absolute first, so a relative and an absolute spelling of the same file
    // compare equal. In client/server mode the result is false even for a new database.
    const bool dateiTauschen = neueDatenbank && !s.ClientServerMode && !s.NetworkDatabase &&
                               QFileInfo(db.databaseName()).absoluteFilePath() == QFileInfo(WorkingDatabasePath()).absoluteFilePath();
    Tfrm_ersteeinstellungen form(parent);
    if (stand.HaeltDaten)
        form.Vorbelegen(stand);
    // The dialog lives on the stack, so the global pointer is set just for the duration of exec().
    frm_ersteeinstellungen = &form;
    // An empty callback, the default argument, keeps the one the constructor installed.
    if (closeMain)
        form.CloseMainConnection = closeMain;
    if (reopenMain)
        form.ReopenMainConnection = reopenMain;
    form.cb_ersterstart->setChecked(dateiTauschen);
    form.exec();
    frm_ersteeinstellungen = nullptr;
    // If exec() ends without a decision, neither mark is set. MainDb() is fetched again because
    // the connection may have been closed and reopened meanwhile.
    if (form.Entschieden()) {
        // Going on without a choice is a decision too: the database is not asked again.
        MarkErsteEinstellungenGetroffen(MainDb());
        // Comes after the database's mark, so an exception there leaves the folder's first start
        // open.
        MarkFirstStartDone();
    }
    return true;
}
