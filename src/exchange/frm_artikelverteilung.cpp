/*
 * Runs two dialogs that pass article groups and articles on: one through a transfer file that is
 * written and read back, the other straight into a second server database. A button handler opens
 * a named connection for its own run, hands it with the main database to the rules functions and
 * turns their result record into a message. The connection's guard object is declared before the
 * handle, so that leaving the handler by any path closes and unregisters it. The numbered labels
 * tell the user to back up before importing; the handlers themselves do not depend on each other
 * and keep no state between clicks.
 */
#include "exchange/frm_artikelverteilung.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/rules/backup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/fortschritt.h"
#include "documents/rules/sammelfakturalauf.h"
#include "exchange/artikelverteilung.h"
#include "exchange/importbestand.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVBoxLayout>

// Both pointers are set in the constructors and turn null by themselves when the dialog deletes
// itself on closing. The openers at the end rely on that to choose between raising an open dialog
// and making a new one.
QPointer<Tfrm_artikelverteilung> frm_artikelverteilung;
QPointer<Tfrm_artikelverteilensqlserver> frm_artikelverteilensqlserver;

namespace {

const QString kVerbindungsfehler = QStringLiteral("Fehler Datenbankverbindung\rÜberprüfen Sie die Eingaben!");
// Qt keeps connections in a registry by name, and adding one under a name in use replaces the
// earlier one. The two dialogs therefore have a name each, and the guard must be given the same
// name as the function that opens the connection.
const QString kVerteilerVerbindung = QStringLiteral("Datenbank_Verbindung_Verteiler");
const QString kZielVerbindung = QStringLiteral("Datenbank_Verbindung_Ziel");

// A connection of the form's own, closed and removed when the button's work is done.
class TEigeneVerbindung {
public:
    // Only the name is kept, so the guard can be made before the connection exists. It then also
    // cleans up after an opening that failed halfway.
    explicit TEigeneVerbindung(const QString& name) : m_name(name) {}
    ~TEigeneVerbindung() {
        {
            // The handle lives in a block of its own because removeDatabase requires that no
            // QSqlDatabase object for the connection is left. The argument false keeps this lookup
            // from opening a connection merely to close it.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isValid())
                db.close();
        }
        // The name may be unknown here, when opening failed before the connection was registered.
        if (QSqlDatabase::contains(m_name))
            QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would close and remove the connection while the first guard's handler still works
    // with it.
    TEigeneVerbindung(const TEigeneVerbindung&) = delete;
    TEigeneVerbindung& operator=(const TEigeneVerbindung&) = delete;

private:
    QString m_name;
};

// Shows the error text a rules function returned in its result record, as opposed to errors that
// arrive as exceptions.
void Fehlermeldung(const QString& fehler) {
    MessageDlg(QStringLiteral("Ein Fehler ist aufgetreten ") + QStringLiteral("\r\rFehler : ") + fehler, mtError, mbOK);
}

// Makes an edit, puts it into the form layout behind its label and returns it for the member. The
// name becomes more than decoration: the form storage addresses the field by it, as in
// "ed_benutzer.text".
QLineEdit* Eingabe(QWidget* f, QFormLayout* form, const char* name, const QString& label, const QString& vorgabe = QString()) {
    QLineEdit* e = MakeEdit(f, name, vorgabe);
    form->addRow(label, e);
    return e;
}

}  // namespace

// ---- Through the transfer file ----

Tfrm_artikelverteilung::Tfrm_artikelverteilung(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_artikelverteilung"));
    setWindowTitle(QStringLiteral("Artikelverteilung"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Set while constructing, so the dialog is known however it was made, not just through the
    // opener.
    frm_artikelverteilung = this;
    auto* haupt = new QVBoxLayout(this);
    rg_auswahl = new TRadioGroup(QString(), {QStringLiteral("nur geänderte Artikel und Artikelgruppen"), QStringLiteral("alle Artikel und Artikelgruppen")}, this);
    rg_auswahl->setObjectName(QStringLiteral("rg_auswahl"));
    // The changed articles are the preset; the choice is among the stored properties below, so a
    // remembered one can take its place.
    rg_auswahl->SetItemIndex(0);
    haupt->addWidget(rg_auswahl);
    haupt->addWidget(new QLabel(QStringLiteral("1) Artikel exportieren"), this));
    btn_exportieren = MakeButton(this, "btn_exportieren", QStringLiteral("Artikelexport starten"));
    haupt->addWidget(btn_exportieren);
    pb_fortschrittexport = Named<QProgressBar>(this, "pb_fortschrittexport");
    haupt->addWidget(pb_fortschrittexport);
    haupt->addWidget(new QLabel(QStringLiteral("2) Datenbank sichern - sehr wichtig!"), this));
    btn_sichern = MakeButton(this, "btn_sichern", QStringLiteral("Datenbank sichern"));
    haupt->addWidget(btn_sichern);
    haupt->addWidget(new QLabel(QStringLiteral("3) Artikel importieren"), this));
    auto* lagerZeile = new QHBoxLayout;
    auto* lbl_lagerort = MakeLabel(this, "lbl_lagerort", QStringLiteral("Lagerbestand in Lagerort"));
    ed_lagerort = MakeCombo(this, "ed_lagerort");
    lagerZeile->addWidget(lbl_lagerort);
    lagerZeile->addWidget(ed_lagerort, 1);
    haupt->addLayout(lagerZeile);
    LagerortWahlFuellen(ed_lagerort);
    // The label follows the combo box, which is hidden where there is no store to choose.
    // isVisibleTo is needed because the dialog is not shown yet: isVisible would be false for
    // every child at this point.
    lbl_lagerort->setVisible(ed_lagerort->isVisibleTo(this));
    btn_importieren = MakeButton(this, "btn_importieren", QStringLiteral("Artikelimport starten"));
    haupt->addWidget(btn_importieren);
    pb_fortschrittimport = Named<QProgressBar>(this, "pb_fortschrittimport");
    haupt->addWidget(pb_fortschrittimport);
    btn_cancel = MakeButton(this, "btn_cancel", QStringLiteral("Schliessen"));
    haupt->addWidget(btn_cancel);

    // Qt does not support exceptions that leave a slot, so the handlers, which may throw, run
    // inside RunGuarded.
    connect(btn_exportieren, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_exportierenClick(); }); });
    connect(btn_importieren, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_importierenClick(); }); });
    connect(btn_sichern, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_sichernClick(); }); });
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::close);
    auto* fs = new TFormStorage(this, QStringLiteral("fs_artikelverteilung"));
    // Entries are written as object name, dot, property. The chosen store is not among them and is
    // picked anew for each dialog.
    fs->StoredProps = {QStringLiteral("rg_auswahl.itemIndex")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_artikelverteilung::~Tfrm_artikelverteilung() = default;

// Opens the transfer file for writing, lets the rules function copy from the main database into it
// and names the file in the closing message. Failure has two ways out: a file that cannot be
// opened gives the connection message, a failed run gives the text from the result.
void Tfrm_artikelverteilung::btn_exportierenClick() {
    const QString datei = ArtikelverteilungDatei();
    TEigeneVerbindung verbindung(kVerteilerVerbindung);
    // Declared after the guard and so destroyed before it; the other way round this handle would
    // still be alive when the guard removes the connection.
    QSqlDatabase ziel;
    try {
        ziel = OeffneArtikelverteilungDatei(datei, kVerteilerVerbindung, true);
    } catch (const EFehler&) {
        // The cause in the exception is dropped for a fixed text. Exceptions other than EFehler
        // pass on to RunGuarded.
        ShowMessage(kVerbindungsfehler);
        return;
    }
    TFortschrittsAnzeige anzeige(pb_fortschrittexport);
    // Only index 1 exports everything; 0, and also -1 for no choice, exports the changed articles.
    const TVerteilungsErgebnis e =
        ArtikelverteilungExportieren(rg_auswahl->ItemIndex() == 1 ? vuAlle : vuGeaenderte, MainDb(), ziel, &anzeige);
    if (!e.Ausgefuehrt) {
        Fehlermeldung(e.Fehler);
        return;
    }
    ShowMessage(QStringLiteral("Artikelgruppen und Artikeln befinden sich in Datei\r\r") + QDir::toNativeSeparators(datei));
}

// The counterpart of the export: the same file and connection name, with source and target
// exchanged. The user right is tested first, so without it the file is not even opened.
void Tfrm_artikelverteilung::btn_importierenClick() {
    // Importing overwrites articles: the right of the article master's editors.
    if (!Session().UserRights[brArtikeldaten]) {
        ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Artikeldaten zu ändern!"));
        return;
    }
    TEigeneVerbindung verbindung(kVerteilerVerbindung);
    QSqlDatabase quelle;
    try {
        // The last argument is false here and true for the export, which has to write the file.
        quelle = OeffneArtikelverteilungDatei(ArtikelverteilungDatei(), kVerteilerVerbindung, false);
    } catch (const EFehler&) {
        ShowMessage(kVerbindungsfehler);
        return;
    }
    TFortschrittsAnzeige anzeige(pb_fortschrittimport);
    // The store is read from the combo box at the moment of the click and decides where the
    // imported stock is booked.
    const TVerteilungsErgebnis e = ArtikelverteilungImportieren(quelle, MainDb(), GewaehlterLagerort(ed_lagerort), &anzeige);
    if (!e.Ausgefuehrt) {
        Fehlermeldung(e.Fehler);
        return;
    }
    ShowMessage(QStringLiteral("Artikel und Gruppen erfolgreich importiert."));
}

// Backs up the program's own database, using the backup routine of the collective invoicing. An
// EFehler ends the handler with its message, so the success text below appears only after a backup
// that returned normally.
void Tfrm_artikelverteilung::btn_sichernClick() {
    try {
        SammelfakturaSichern();
    } catch (const EFehler& e) {
        ShowMessage(e.Message());
        return;
    }
    // In server mode the user is first asked to look for the backup; both messages then appear one
    // after the other.
    if (Session().ClientServerMode) {
        PromptRequest meldung;
        meldung.caption = QStringLiteral("Sicherung");
        meldung.text = QStringLiteral("Sicherungsprozess abgeschlossen.\rÜberprüfen Sie ob die Sicherung vorhanden ist!");
        Prompts().Ask(meldung);
    }
    ShowMessage(QStringLiteral("Datenbank wurde gesichert."));
}

// ---- Into a second server database ----

Tfrm_artikelverteilensqlserver::Tfrm_artikelverteilensqlserver(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_artikelverteilensqlserver"));
    setWindowTitle(QStringLiteral("Artikelgruppen und Artikel verteilen"));
    setAttribute(Qt::WA_DeleteOnClose);
    frm_artikelverteilensqlserver = this;
    auto* haupt = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ed_zieldatenbank = Eingabe(this, form, "ed_zieldatenbank", QStringLiteral("Zieldatenbank"));
    // The preset user stands until a stored value replaces it, since this field is among the
    // stored properties.
    ed_benutzer = Eingabe(this, form, "ed_benutzer", QStringLiteral("Benutzer"), QStringLiteral("SA"));
    // The password is preset from the secret store, with a fallback for when none is kept there.
    // Verbinden writes it back.
    ed_passwort = Eingabe(this, form, "ed_passwort", QStringLiteral("Passwort"), ReadSecret(kVerteilungPasswortKey, kVerteilungPasswortVorgabe));
    ed_passwort->setEchoMode(QLineEdit::Password);
    ed_servername = Eingabe(this, form, "ed_servername", QStringLiteral("Servername"));
    haupt->addLayout(form);
    haupt->addWidget(new QLabel(QStringLiteral("1) Zieldatenbank sichern - sehr wichtig!"), this));
    btn_sichern = MakeButton(this, "btn_sichern", QStringLiteral("Zieldatenbank sichern"));
    haupt->addWidget(btn_sichern);
    haupt->addWidget(new QLabel(QStringLiteral("2) Artikel und Gruppen in die Zieldatenbank schreiben"), this));
    btn_importieren = MakeButton(this, "btn_importieren", QStringLiteral("Artikelexport starten"));
    haupt->addWidget(btn_importieren);
    pb_fortschrittimport = Named<QProgressBar>(this, "pb_fortschrittimport");
    haupt->addWidget(pb_fortschrittimport);
    btn_cancel = MakeButton(this, "btn_cancel", QStringLiteral("Schliessen"));
    haupt->addWidget(btn_cancel);

    connect(btn_importieren, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_importierenClick(); }); });
    connect(btn_sichern, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_sichernClick(); }); });
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::close);
    // The password is kept in the secret store when it is used, not with the other edits.
    auto* fs = new TFormStorage(this, QStringLiteral("fs_artikelverteilensqlserver"));
    fs->StoredProps = {QStringLiteral("ed_zieldatenbank.text"), QStringLiteral("ed_benutzer.text"), QStringLiteral("ed_servername.text")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_artikelverteilensqlserver::~Tfrm_artikelverteilensqlserver() = default;

// The focus is set at each showing, after the base class has handled the event, so typing starts
// in the first field that must be filled.
void Tfrm_artikelverteilensqlserver::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ed_zieldatenbank->setFocus();
}

namespace {

// Collects the four fields exactly as typed. Trimming is left to the places that use them, such as
// the backup's test for an empty database name.
TVerteilungsziel Ziel(const Tfrm_artikelverteilensqlserver& f) {
    TVerteilungsziel z;
    z.Servername = f.ed_servername->text();
    z.Datenbank = f.ed_zieldatenbank->text();
    z.Benutzer = f.ed_benutzer->text();
    z.Passwort = f.ed_passwort->text();
    return z;
}

// Opens the target; false (with the message) when it cannot be reached.
bool Verbinden(const TVerteilungsziel& z, QSqlDatabase& ziel) {
    // Registers the connection under kZielVerbindung, so the caller must already hold the guard
    // for that name; it also removes the connection when opening fails.
    ziel = VerteilungszielVerbindung(z, MainDb(), kZielVerbindung);
    if (!ziel.open()) {
        ShowMessage(kVerbindungsfehler);
        return false;
    }
    // Needs the open connection, as it prepares the session on the server.
    PrepareServerSession(ziel);
    // Stored only after the connection has opened: a mistyped password cannot replace one that
    // worked.
    WriteSecret(kVerteilungPasswortKey, z.Passwort.trimmed());
    return true;
}

}  // namespace

// Writes groups and articles from the main database into the target. The input is checked first,
// against the server mode and the name of the program's own database, and an empty text from the
// check means nothing was found; only then is a connection attempted.
void Tfrm_artikelverteilensqlserver::btn_importierenClick() {
    const TVerteilungsziel z = Ziel(*this);
    const QString fehler = PruefeVerteilungsziel(z, Session().ClientServerMode, Session().SqlDatabaseName);
    if (!fehler.isEmpty()) {
        ShowMessage(fehler);
        return;
    }
    TEigeneVerbindung verbindung(kZielVerbindung);
    QSqlDatabase ziel;
    if (!Verbinden(z, ziel))
        return;
    TFortschrittsAnzeige anzeige(pb_fortschrittimport);
    const TVerteilungsErgebnis e = ArtikelverteilungAnServer(MainDb(), ziel, &anzeige);
    if (!e.Ausgefuehrt) {
        Fehlermeldung(e.Fehler);
        return;
    }
    ShowMessage(QStringLiteral("Artikel und Gruppen erfolgreich exportiert."));
}

// Backs up the target database, not the program's own. The file name is the last path element of
// the database name plus a time text and ".bak": "a/b" contributes just "b", so the file stays in
// the backup folder.
void Tfrm_artikelverteilensqlserver::btn_sichernClick() {
    const TVerteilungsziel z = Ziel(*this);
    if (z.Datenbank.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Sie müssen eine Zieldatenbank hinterlegen!"));
        return;
    }
    if (!Session().ClientServerMode) {
        ShowMessage(QStringLiteral("Diese Modul ist nur für SQL Server Datenbanken!"));
        return;
    }
    TEigeneVerbindung verbindung(kZielVerbindung);
    QSqlDatabase ziel;
    if (!Verbinden(z, ziel))
        return;
    // The folder is tested after connecting, so a password that worked has been stored even when
    // the backup then stops here.
    const QString ordner = Session().BackupFolder.trimmed();
    if (ordner.isEmpty() || !QDir(ordner).exists()) {
        ShowMessage(QStringLiteral("Ablageort existiert nicht!"));
        return;
    }
    // The dump tool is started with an argument list; the name only names the file.
    const QString pfad = QDir(ordner).filePath(QDir(z.Datenbank.trimmed()).dirName() + BackupZeitText(Now()) + QStringLiteral(".bak"));
    // An exception from the dump leaves the handler for RunGuarded, and neither of the messages
    // below is shown.
    DumpServerDatenbank(ziel, pfad);
    PromptRequest meldung;
    meldung.caption = QStringLiteral("Sicherung");
    meldung.text = QStringLiteral("Sicherungsprozess abgeschlossen.\rÜberprüfen Sie ob die Sicherung vorhanden ist!\rSicherungsort: ") +
                   QDir::toNativeSeparators(pfad);
    Prompts().Ask(meldung);
    ShowMessage(QStringLiteral("Datenbank wurde gesichert."));
}

// Registers both dialogs by class name. An open dialog is shown and raised again with its input
// kept; a new one has no parent and is freed by its own delete-on-close attribute.
void RegisterArtikelverteilungFormulare() {
    RegisterFormOpener(QStringLiteral("Tfrm_artikelverteilung"), [](const QString&) {
        auto* f = frm_artikelverteilung ? frm_artikelverteilung.data() : new Tfrm_artikelverteilung;
        f->show();
        f->raise();
    });
    RegisterFormOpener(QStringLiteral("Tfrm_artikelverteilensqlserver"), [](const QString&) {
        auto* f = frm_artikelverteilensqlserver ? frm_artikelverteilensqlserver.data() : new Tfrm_artikelverteilensqlserver;
        f->show();
        f->raise();
    });
}
