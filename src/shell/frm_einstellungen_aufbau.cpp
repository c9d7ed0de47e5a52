// Construction of the settings form: pages, controls, layouts and connections. The handlers are in
// frm_einstellungen.cpp.

#include "shell/frm_einstellungen.h"

#include "core/ui/controls.h"
#include "core/ui/druckerwahlfeld.h"
#include "core/ui/formstorage.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "shell/frm_hauptfenster.h"
#include "shell/ordnereinstellungen.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the settings dialog in code: an outer tab widget with a title page and a firm page, the
// latter holding pc_firma, whose tabs appear in the order of the Build calls. The Build methods
// create controls with preset values; the constructor then divides their stored properties between
// two storages and connects the handlers. pc_firma must exist before pages are added to it, the
// database page must precede the multi-user page, which reads ed_datenbank1, and the steps that
// walk over the children need the finished pages. The constructor restores no stored values;
// RestoreSettings does that later.
Tfrm_einstellungen::Tfrm_einstellungen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_einstellungen"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    resize(900, 680);

    auto* main = new QVBoxLayout(this);
    pc_einstellungen = new QTabWidget(this);
    pc_einstellungen->setObjectName(QStringLiteral("pc_einstellungen"));
    main->addWidget(pc_einstellungen, 1);

    BuildTitlePage();
    // The page is created without a parent; addTab reparents it into the tab widget, which from
    // then on owns it. The Build methods create their pages the same way, so a page that is never
    // added to a tab would stay outside the form and its findChildren searches.
    ts_firmendaten = new QWidget;
    ts_firmendaten->setObjectName(QStringLiteral("ts_firmendaten"));
    pc_einstellungen->addTab(ts_firmendaten, QStringLiteral("Firmendaten"));
    auto* firmLayout = new QVBoxLayout(ts_firmendaten);
    pc_firma = new QTabWidget(ts_firmendaten);
    pc_firma->setObjectName(QStringLiteral("pc_firma"));
    firmLayout->addWidget(pc_firma);

    BuildFirmPages();
    BuildDatenbankPage();
    BuildMehrbenutzerPages();
    BuildSonstigesPage();
    BuildSonstiges2Page();
    BuildDruckerPage();

    auto* footer = new QHBoxLayout;
    btn_help = new QPushButton(QStringLiteral("Hilfe"), this);
    btn_help->setObjectName(QStringLiteral("btn_help"));
    btn_schliessen = new QPushButton(QStringLiteral("Schliessen"), this);
    btn_schliessen->setObjectName(QStringLiteral("btn_schliessen"));
    footer->addWidget(btn_help);
    footer->addStretch(1);
    footer->addWidget(btn_schliessen);
    main->addLayout(footer);
    // A QPushButton inside a QDialog is auto-default, so Enter in an edit could press one of them.
    // The loop searches all descendants, including the buttons on the pages, and therefore has to
    // run after the Build calls and after the footer is made; a button created later would keep
    // the Qt default.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_einstellungen::btn_helpClick);
    // close() on a visible QDialog ends in reject(), which this class overrides, so the button,
    // the window's close box and Escape all arrive at the same place.
    connect(btn_schliessen, &QPushButton::clicked, this, &QWidget::close);

    // The values that the settings store keeps; the database password is kept apart (see SaveSettings).
    fs_einstellungen = new TFormStorage(this, QStringLiteral("fs_einstellungen"));
    // Both storages use this section name. Their entries do not collide, because the properties of
    // fs_verbindung are taken out of this storage's list below.
    fs_einstellungen->IniSection = QStringLiteral("Tfrm_einstellungen");
    // The start-up restores the settings and closing the form stores them (RestoreSettings, SaveSettings),
    // with the password and the rights of the pages around it.
    fs_einstellungen->Active = false;
    // Each entry has the form control.property, for example cb_periode.checked. The part before
    // the dot is the object name given in the Build methods, so renaming a control there means
    // changing it here too, and values stored under the old name are no longer matched.
    QStringList props;
    for (const char* c : {"cb_periode", "cb_mwstsymbolanzeigen", "cb_falzlinien", "cb_kassaoeffnen",
                          "cb_gastrokassaoeffnen", "cb_uebersetzungshinweis", "cb_kleinunternehmer",
                          "cb_betragnullnichtanzeigen", "cb_smtp", "cb_kellneranmeldung",
                          "cb_fenstergmaximiertohneleiste", "cb_htmlhilfe", "cb_groessenschemaoeffnen",
                          "cb_pdf_richtext_als_immage", "cb_groessensynchron", "cb_KundenNummerAmEnde",
                          "cb_datenvonReempf", "cb_artikelnichtladen", "cb_kundennichtladen", "cb_ReportDurchlauf",
                          "cb_kassavollbild", "cb_nachfragen_ob_einstellungen_speichern", "cb_erweitertefunktionen",
                          "cb_lagerinsminusbuchen", "cb_uebersetzungoberflaeche", "cb_zahlenformat",
                          "cb_erfassungueberallrein", "cb_tolvan_aktivieren", "sw_client_server"})
        props << QString::fromLatin1(c) + QStringLiteral(".checked");
    // ed_datenbankname is not listed because it only mirrors ed_datenbank1, which the loop below
    // adds; storing both would allow two different values for one database name.
    for (const char* c : {"ed_mwstmerken", "ed_servername", "ed_benutzer", "ed_connection", "ed_netzlaufwerkordner"})
        props << QString::fromLatin1(c) + QStringLiteral(".text");
    // Adds two entries per slot, 20 in all: n = 1 gives ed_menue1.text and ed_datenbank1.text, n =
    // 10 gives ed_menue10.text and ed_datenbank10.text.
    for (int n = 1; n <= 10; ++n) {
        props << QStringLiteral("ed_menue%1.text").arg(n);
        props << QStringLiteral("ed_datenbank%1.text").arg(n);
    }
    // The printer choices are stored by their text and not by position, since an index would point
    // to another printer or paper as soon as the list changes.
    for (const char* c : {"cb_drucker_ett", "cb_papier_ett", "cb_zufuhr_ett"})
        props << QString::fromLatin1(c) + QStringLiteral(".currentText");
    // Radio groups are stored by index, which makes the order of their captions part of the stored
    // format. A new caption belongs at the end; inserted at the front, it would turn a stored 1
    // into a different choice.
    for (const char* c : {"rg_emailversand", "rg_servertyp", "rg_sqlserverauthentifizierung", "rg_mehrbenutzer_access"})
        props << QString::fromLatin1(c) + QStringLiteral(".itemIndex");
    for (const char* c : {"ed_block_a", "ed_block_b", "ed_block_c", "ed_block_d"})
        props << QString::fromLatin1(c) + QStringLiteral(".value");
    props << QStringLiteral("cb_focusfarbe.colorValue");
    // Which database the program folder works on is the folder's, not the user's.
    for (const QString& p : OrdnerEinstellungen())
        props.removeAll(p);
    // Assigned only after the folder's entries have been removed, so no property is held by both
    // storages. Otherwise a value could be restored twice, and the storage read last would win.
    fs_einstellungen->StoredProps = props;
    fs_verbindung = new TFormStorage(this, QStringLiteral("fs_verbindung"));
    // Has the same section name as fs_einstellungen, with the values kept in a different place.
    fs_verbindung->IniSection = QStringLiteral("Tfrm_einstellungen");
    // Switched off for the same reason as fs_einstellungen: restoring and saving are started
    // explicitly by RestoreSettings and SaveSettings.
    fs_verbindung->Active = false;
    // This storage carries values that everyone working in the program folder shares; the window
    // position of one user does not belong among them.
    fs_verbindung->StorePlacement = false;
    fs_verbindung->UseRegistry = false;
    // The list comes from the same function that was used for the removal above. A property added
    // to OrdnerEinstellungen therefore moves from one storage to the other without a change here.
    fs_verbindung->StoredProps = OrdnerEinstellungen();

    // Comes after resize(900, 680), so that a placement applied here is not overwritten by the
    // design size.
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    // Needs the three combo boxes from BuildDruckerPage. It runs in the constructor and thus
    // before RestoreSettings, so the lists are set up by the time the stored printer, paper and
    // tray are put back.
    FillPrinterLists(false);
    // Works from the preset server kind, index 1 for PostgreSQL. RestoreSettings sets the hints
    // again, because the stored kind may be the other one.
    SetServerHints();

    // The seven boxes that act the moment they are clicked.
    for (QCheckBox* box : {cb_datenvonReempf, cb_artikelnichtladen, cb_kundennichtladen, cb_erweitertefunktionen,
                           cb_lagerinsminusbuchen, cb_htmlhilfe, cb_ReportDurchlauf})
        connect(box, &QCheckBox::clicked, this,
                [box](bool checked) { CopyOptionOnClick(box->objectName(), checked, Session()); });
    connect(rg_servertyp, &TRadioGroup::Click, this, &Tfrm_einstellungen::rg_servertypClick);
    connect(rg_mehrbenutzer_access, &TRadioGroup::Click, this, &Tfrm_einstellungen::rg_mehrbenutzer_accessClick);
    // activated is emitted only when the user picks an entry, not when code changes the selection.
    // Filling the lists or restoring the stored printer therefore does not run
    // cb_drucker_ettChange; currentIndexChanged would.
    connect(cb_drucker_ett, &QComboBox::activated, this, &Tfrm_einstellungen::cb_drucker_ettChange);
    connect(btn_firmendaten, &QPushButton::clicked, this, &Tfrm_einstellungen::btn_firmendatenClick);
    connect(btn_perioden, &QPushButton::clicked, this, &Tfrm_einstellungen::btn_periodenClick);

    // Pairs each protected page with the right it needs. The page pointers are copied here, so the
    // pages must already be built. The third member starts empty and takes the page's stored
    // values when the form is shown. The array has a fixed size of four: a further page needs a
    // larger size in the header, and one entry fewer would leave a null page in the array.
    m_rechtSeiten = {TRechtSeite{ts_subfirma, brFirmendaten, {}}, TRechtSeite{ts_neue_perioden, brPerioden_Setzen, {}},
                     TRechtSeite{ts_mehrbenutzer, brClient_Server, {}},
                     TRechtSeite{ts_datenbanken, brDatenbankwechsel, {}}};

    // Has to come after the last control is created, since it reaches only the widgets that exist
    // at this moment.
    InstallKeyPreview();
    EnterWechseltFeld(this);
    // The lambda captures nothing and goes through the global QPointer. Once the form is destroyed
    // the pointer is null and the caller gets a message, whereas a captured this would dangle,
    // because the opener stays registered.
    RegisterFormOpener(QStringLiteral("Tfrm_einstellungen"), [](const QString& page) {
        if (frm_einstellungen)
            frm_einstellungen->OeffnenAufSeite(page);
        else
            ShowMessage(NichtVerfuegbarText());
    });
    // frm_einstellungen is a QPointer, so it becomes null by itself when the form is destroyed. A
    // second instance would take over the pointer, and the opener would then lead to that one.
    frm_einstellungen = this;
}

// Adds the first tab of pc_einstellungen. It must be called before the firm page is added, because
// the tab order follows the order of the addTab calls. The page holds only two centred captions
// and has no stored values.
void Tfrm_einstellungen::BuildTitlePage() {
    ts_einstellungen = new QWidget;
    ts_einstellungen->setObjectName(QStringLiteral("ts_einstellungen"));
    auto* layout = new QVBoxLayout(ts_einstellungen);
    auto* big = MakeLabel(ts_einstellungen, "lbl_einstellungen", QStringLiteral("EINSTELLUNGEN"));
    auto* product = MakeLabel(ts_einstellungen, "lbl_produkt", QStringLiteral("VELMAR SAMMELFAKTURA"));
    QFont f = big->font();
    f.setPointSize(28);
    f.setBold(true);
    big->setFont(f);
    // Only the size changes; f is still bold from the first caption, so the second label becomes
    // 18 points bold.
    f.setPointSize(18);
    product->setFont(f);
    big->setAlignment(Qt::AlignCenter);
    product->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(big);
    layout->addWidget(product);
    layout->addStretch(1);
    pc_einstellungen->addTab(ts_einstellungen, QStringLiteral("Einstellungen"));
}

// Creates two pages that each hold an explanation and one button. The buttons are connected in the
// constructor, and the data itself is edited in the forms they open, so neither page contributes
// to the stored properties. The local variables l1 and l2 are layouts and hide the label members
// of the same names, which are set in BuildMehrbenutzerPages.
void Tfrm_einstellungen::BuildFirmPages() {
    ts_subfirma = new QWidget;
    ts_subfirma->setObjectName(QStringLiteral("ts_subfirma"));
    auto* l1 = new QVBoxLayout(ts_subfirma);
    l1->addWidget(MakeLabel(ts_subfirma, nullptr,
                            QStringLiteral("Firmenstammdaten, Briefkopf, Fusstexte und Mehrwertsteuersätze der Firmen.")));
    btn_firmendaten = new QPushButton(QStringLiteral("Firmendaten und Mehrwertsteuersätze bearbeiten"), ts_subfirma);
    btn_firmendaten->setObjectName(QStringLiteral("btn_firmendaten"));
    l1->addWidget(btn_firmendaten, 0, Qt::AlignLeft);
    l1->addStretch(1);
    pc_firma->addTab(ts_subfirma, QStringLiteral("Firmendaten"));

    ts_neue_perioden = new QWidget;
    ts_neue_perioden->setObjectName(QStringLiteral("ts_neue_perioden"));
    auto* l2 = new QVBoxLayout(ts_neue_perioden);
    l2->addWidget(MakeLabel(ts_neue_perioden, nullptr,
                            QStringLiteral("Nummernkreise der Lieferscheine, Aufträge, Rechnungen, Kassen, Angebote und "
                                           "Bestellungen der aktuellen Firma.")));
    btn_perioden = new QPushButton(QStringLiteral("Nummernkreise bearbeiten"), ts_neue_perioden);
    btn_perioden->setObjectName(QStringLiteral("btn_perioden"));
    l2->addWidget(btn_perioden, 0, Qt::AlignLeft);
    l2->addStretch(1);
    pc_firma->addTab(ts_neue_perioden, QStringLiteral("neue Perioden"));
}

// Builds the table of the ten database slots. It must run before BuildMehrbenutzerPages, which
// copies the text of ed_datenbank1 and connects to it. The presets given here apply until
// RestoreSettings replaces them.
void Tfrm_einstellungen::BuildDatenbankPage() {
    ts_datenbanken = new QWidget;
    ts_datenbanken->setObjectName(QStringLiteral("ts_datenbanken"));
    auto* layout = new QVBoxLayout(ts_datenbanken);
    layout->addWidget(MakeInfo(
        ts_datenbanken,
        QStringLiteral("Mehrere Firmen können ihre Daten in physisch getrennten Datenbanken führen: Firma 1 in "
                       "Datenbank 1, Firma 2 in Datenbank 2 und so weiter. Gewechselt wird über das Menü.")));
    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(ts_datenbanken, nullptr, QStringLiteral("Bezeichnung im Menüaufruf für Datenbankwechsel")), 0, 1);
    grid->addWidget(MakeLabel(ts_datenbanken, nullptr, QStringLiteral("physischer Datenbankname")), 0, 2);
    // The arrays hold the addresses of the member pointers, so the loop can assign ed_menue1 to
    // ed_menue10 while the rest of the code goes on using the named members. The array position is
    // the slot number minus one.
    QLineEdit** menue[10] = {&ed_menue1, &ed_menue2, &ed_menue3, &ed_menue4, &ed_menue5,
                             &ed_menue6, &ed_menue7, &ed_menue8, &ed_menue9, &ed_menue10};
    QLineEdit** datenbank[10] = {&ed_datenbank1, &ed_datenbank2, &ed_datenbank3, &ed_datenbank4, &ed_datenbank5,
                                 &ed_datenbank6, &ed_datenbank7, &ed_datenbank8, &ed_datenbank9, &ed_datenbank10};
    // The name edits are made read-only, which blocks typing but not setText: restoring and the
    // server page can still write to them. DatenbankNamenFreigeben is what opens them to the user.
    for (int i = 0; i < 10; ++i) {
        // The slot number serves as object name suffix, caption and grid row, as row 0 holds the
        // headings. For i = 0, n is 1: ed_menue1 gets "Datenbank Firma 1" and ed_datenbank1 the
        // standard name in row 1. For i = 9, n is 10 and the database name is empty. The byte
        // array behind constData() lives only until the MakeEdit call ends, so the pointer must
        // not be kept in a variable.
        const int n = i + 1;
        *menue[i] = MakeEdit(ts_datenbanken, QStringLiteral("ed_menue%1").arg(n).toLatin1().constData(),
                             QStringLiteral("Datenbank Firma %1").arg(n));
        *datenbank[i] = MakeEdit(ts_datenbanken, QStringLiteral("ed_datenbank%1").arg(n).toLatin1().constData(),
                                 n == 1 ? QStringLiteral("RudadaVidezad") : QString());
        (*datenbank[i])->setReadOnly(true);
        grid->addWidget(new QLabel(QString::number(n), ts_datenbanken), n, 0);
        grid->addWidget(*menue[i], n, 1);
        grid->addWidget(*datenbank[i], n, 2);
    }
    // Placed in row 1, beside slot 1, because that is the database opened at start.
    grid->addWidget(MakeLabel(ts_datenbanken, nullptr, QStringLiteral("Standarddatenbank wird geöffnet bei Programmstart")), 1, 3);
    layout->addLayout(grid);
    layout->addWidget(MakeLabel(ts_datenbanken, "lbl_shiftf2", QStringLiteral("Änderung nur mit SHIFT+F2 möglich!")));
    // The standard name in this text is the same literal as the preset of slot 1; change the two
    // together.
    layout->addWidget(MakeLabel(
        ts_datenbanken, "lbl_datenbankwarnung",
        QStringLiteral("Den physischen Datenbanknamen nur ändern, wenn die Datenbank wirklich so heißt! "
                       "Standarddatenbankname = RudadaVidezad")));
    layout->addStretch(1);
    pc_firma->addTab(ts_datenbanken, QStringLiteral("Datenbankauswahl"));
}

// Builds the page with two inner tabs, one for a database server and one for a shared folder. Both
// lie inside ts_mehrbenutzer, so the one entry for brClient_Server in m_rechtSeiten covers them
// together. Requires ed_datenbank1 from BuildDatenbankPage; called earlier, it would dereference a
// null pointer.
void Tfrm_einstellungen::BuildMehrbenutzerPages() {
    ts_mehrbenutzer = new QWidget;
    ts_mehrbenutzer->setObjectName(QStringLiteral("ts_mehrbenutzer"));
    auto* outer = new QVBoxLayout(ts_mehrbenutzer);
    pc_mehrbenutzer = new QTabWidget(ts_mehrbenutzer);
    pc_mehrbenutzer->setObjectName(QStringLiteral("pc_mehrbenutzer"));
    outer->addWidget(pc_mehrbenutzer);

    ts_clientserver = new QWidget;
    ts_clientserver->setObjectName(QStringLiteral("ts_clientserver"));
    auto* cs = new QVBoxLayout(ts_clientserver);
    cs->addWidget(MakeInfo(
        ts_clientserver,
        QStringLiteral("Mit einem Datenbankserver (PostgreSQL oder MariaDB) arbeiten mehrere Arbeitsplätze gleichzeitig "
                       "mit einer Datenbank. Der Administrator legt auf dem Server eine leere Datenbank an; das Programm "
                       "richtet sie beim nächsten Start ein und fragt dann Land und Verwendung. Alle Arbeitsplätze "
                       "tragen hier denselben Server, dieselbe Datenbank, denselben Benutzer und dasselbe Passwort "
                       "ein. Änderungen wirken beim nächsten Programmstart.")));
    sw_client_server = MakeCheck(ts_clientserver, "sw_client_server",
                                 QStringLiteral("Datenbankserver verwenden (PostgreSQL oder MariaDB)"), false);
    cs->addWidget(sw_client_server);
    auto* wahl = new QHBoxLayout;
    // The caption order fixes the stored index: 0 is MariaDB, 1 is PostgreSQL.
    rg_servertyp = new TRadioGroup(QStringLiteral("Servertyp"), {QStringLiteral("MariaDB (MySQL)"), QStringLiteral("PostgreSQL")},
                                   ts_clientserver);
    rg_servertyp->setObjectName(QStringLiteral("rg_servertyp"));
    // Presets PostgreSQL, which SetServerHints reads from the constructor, so the group needs its
    // value before that call.
    rg_servertyp->SetItemIndex(1);
    wahl->addWidget(rg_servertyp);
    rg_sqlserverauthentifizierung = new TRadioGroup(
        QStringLiteral("Anmeldung am Server"),
        {QStringLiteral("mit dem Benutzerkonto des Betriebssystems (nur PostgreSQL)"),
         QStringLiteral("mit Benutzer und Passwort (zwingend bei Kellnerkassenverwendung!)"),
         QStringLiteral("über Verbindungszeichenfolge")},
        ts_clientserver);
    rg_sqlserverauthentifizierung->setObjectName(QStringLiteral("rg_sqlserverauthentifizierung"));
    // Presets user and password, the choice the captions offer without limiting it to one server
    // kind.
    rg_sqlserverauthentifizierung->SetItemIndex(1);
    wahl->addWidget(rg_sqlserverauthentifizierung, 1);
    cs->addLayout(wahl);

    auto* grid = new QGridLayout;
    l1 = MakeLabel(ts_clientserver, "l1", QStringLiteral("Servername"));
    l2 = MakeLabel(ts_clientserver, "l2", QStringLiteral("Benutzer"));
    l3 = MakeLabel(ts_clientserver, "l3", QStringLiteral("Passwort"));
    // l4, l5 and l6 start empty. They sit in the third column beside server, user and password,
    // and lbl_porthinweis beside the port, as places for the texts of SetServerHints.
    l4 = MakeLabel(ts_clientserver, "l4", QString());
    l5 = MakeLabel(ts_clientserver, "l5", QString());
    l6 = MakeLabel(ts_clientserver, "l6", QString());
    lbl_port = MakeLabel(ts_clientserver, "lbl_port", QStringLiteral("Port"));
    lbl_porthinweis = MakeLabel(ts_clientserver, "lbl_porthinweis", QString());
    lbl_datenbankname = MakeLabel(ts_clientserver, "lbl_datenbankname", QStringLiteral("Datenbank"));
    ed_servername = MakeEdit(ts_clientserver, "ed_servername", QString());
    ed_port = MakeEdit(ts_clientserver, "ed_port", QString());
    // The range applies to typing: 65535 is accepted, 70000 cannot be entered. An empty field
    // counts as unfinished and not as invalid, so the user can still clear it, which is needed
    // because empty stands for the standard port. setText is not checked by the validator. The
    // edit is its parent and deletes it.
    ed_port->setValidator(new QIntValidator(1, 65535, ed_port));
    // Takes the current text directly, because the connection that keeps the two edits equal is
    // made further down and reports only later changes.
    ed_datenbankname = MakeEdit(ts_clientserver, "ed_datenbankname", ed_datenbank1->text());
    ed_benutzer = MakeEdit(ts_clientserver, "ed_benutzer", QString());
    ed_passwort = MakeEdit(ts_clientserver, "ed_passwort", QString());
    // Masks the display only; text() still returns the password in plain form. Keep ed_passwort
    // out of the StoredProps lists, or it would be written with the ordinary settings.
    ed_passwort->setEchoMode(QLineEdit::Password);
    ed_connection = MakeEdit(ts_clientserver, "ed_connection", QString());
    // The captions contain no & shortcut, so the buddy link serves to tie each label to its edit,
    // for example for screen readers.
    for (auto [label, edit] : {std::pair{l1, ed_servername}, std::pair{lbl_port, ed_port},
                               std::pair{lbl_datenbankname, ed_datenbankname}, std::pair{l2, ed_benutzer},
                               std::pair{l3, ed_passwort}})
        label->setBuddy(edit);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(ed_servername, 0, 1);
    grid->addWidget(l4, 0, 2);
    grid->addWidget(lbl_port, 1, 0);
    grid->addWidget(ed_port, 1, 1);
    grid->addWidget(lbl_porthinweis, 1, 2);
    grid->addWidget(lbl_datenbankname, 2, 0);
    grid->addWidget(ed_datenbankname, 2, 1);
    grid->addWidget(MakeLabel(ts_clientserver, nullptr, QStringLiteral("wie Datenbank 1 der Datenbankauswahl")), 2, 2);
    grid->addWidget(l2, 3, 0);
    grid->addWidget(ed_benutzer, 3, 1);
    grid->addWidget(l5, 3, 2);
    grid->addWidget(l3, 4, 0);
    grid->addWidget(ed_passwort, 4, 1);
    grid->addWidget(l6, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Verbindungszeichenfolge"), ts_clientserver), 5, 0);
    // Spans one row and two columns: this row has no hint, and the connection text can be long.
    grid->addWidget(ed_connection, 5, 1, 1, 2);
    // Spare width goes to the hint column, so the edits keep their size when the window grows.
    grid->setColumnStretch(2, 1);
    cs->addLayout(grid);
    // The database name of the server is slot 1's: one value, editable here without the slot page's key.
    connect(ed_datenbank1, &QLineEdit::textChanged, ed_datenbankname, [this](const QString& text) {
        // Without this comparison, typing here would come back as a setText on the same edit and
        // throw the cursor to the end. Typing X in the middle changes ed_datenbank1, whose
        // textChanged arrives here with the same text, and the chain stops.
        if (ed_datenbankname->text() != text)
            ed_datenbankname->setText(text);
    });
    // textEdited fires only for user input, unlike textChanged, so the setText in the handler
    // above does not start another round. Slot 1 accepts the text although it is read-only, since
    // that blocks only the user.
    connect(ed_datenbankname, &QLineEdit::textEdited, ed_datenbank1, [this](const QString& text) { ed_datenbank1->setText(text); });

    // Holds the statements of AbfrageStrings, one per line, in a control that is never shown by
    // this method and is read-only. It is not among the properties listed in the constructor; its
    // content is built anew each time the form is created.
    me_abfragestrings = new QPlainTextEdit(ts_clientserver);
    me_abfragestrings->setObjectName(QStringLiteral("me_abfragestrings"));
    me_abfragestrings->setPlainText(AbfrageStrings().join(QLatin1Char('\n')));
    me_abfragestrings->setReadOnly(true);
    me_abfragestrings->setVisible(false);
    cs->addWidget(me_abfragestrings);
    cs->addStretch(1);
    pc_mehrbenutzer->addTab(ts_clientserver, QStringLiteral("Mehrbenutzer mit Datenbankserver"));

    ts_fileserver = new QWidget;
    ts_fileserver->setObjectName(QStringLiteral("ts_fileserver"));
    auto* fs = new QVBoxLayout(ts_fileserver);
    fs->addWidget(new QLabel(QStringLiteral("Netzlaufwerkordner der Datenbank(en)"), ts_fileserver));
    auto* row = new QHBoxLayout;
    ed_netzlaufwerkordner = MakeEdit(ts_fileserver, "ed_netzlaufwerkordner", QString());
    ed_netzlaufwerkordner->setToolTip(
        QStringLiteral("Freigegebener Ordner, z.B. \\\\Servername\\Freigabename. Alle Benutzer brauchen Schreibrechte."));
    btn_netzlaufwerkordner = new QPushButton(QStringLiteral("..."), ts_fileserver);
    btn_netzlaufwerkordner->setObjectName(QStringLiteral("btn_netzlaufwerkordner"));
    connect(btn_netzlaufwerkordner, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Netzlaufwerkordner der Datenbank(en)"),
                                                              OhneAnfuehrungszeichen(ed_netzlaufwerkordner->text()));
        // A cancelled dialog returns an empty string; the folder entered before then stays as it
        // is.
        if (!dir.isEmpty())
            ed_netzlaufwerkordner->setText(dir);
    });
    row->addWidget(ed_netzlaufwerkordner, 1);
    row->addWidget(btn_netzlaufwerkordner);
    fs->addLayout(row);
    // The caption order is stored as the index: 0 is the local database, 1 the one on the server.
    rg_mehrbenutzer_access = new TRadioGroup(
        QString(), {QStringLiteral("lokale Datenbank benutzen"), QStringLiteral("Datenbank (Access) auf Server benutzen")},
        ts_fileserver);
    rg_mehrbenutzer_access->setObjectName(QStringLiteral("rg_mehrbenutzer_access"));
    rg_mehrbenutzer_access->SetItemIndex(0);
    fs->addWidget(rg_mehrbenutzer_access);
    fs->addWidget(MakeLabel(ts_fileserver, nullptr,
                            QStringLiteral("Nur umstellen, wenn die Datenbank bereits im Ordner auf dem Server liegt, "
                                           "und danach das Programm neu starten.")));
    fs->addStretch(1);
    pc_mehrbenutzer->addTab(ts_fileserver, QStringLiteral("Mehrbenutzer mit ACCESS Datenbank auf Server"));

    pc_firma->addTab(ts_mehrbenutzer, QStringLiteral("Mehrbenutzer Einstellungen"));
}

// Builds the first page of general options. The last argument of each MakeCheck call is the
// preset, which counts only until a stored value is restored. Most options here take effect
// through the later options copy; cb_htmlhilfe is also connected in the constructor to act when
// clicked.
void Tfrm_einstellungen::BuildSonstigesPage() {
    ts_sonstiges = new QWidget;
    ts_sonstiges->setObjectName(QStringLiteral("ts_sonstiges"));
    auto* layout = new QVBoxLayout(ts_sonstiges);
    auto* grid = new QGridLayout;
    cb_focusfarbe = new TColorBox(ts_sonstiges);
    cb_focusfarbe->setObjectName(QStringLiteral("cb_focusfarbe"));
    cb_focusfarbe->SetColorValue(QColor(0x00, 0xFF, 0xFF));
    cb_focusfarbe->setToolTip(QStringLiteral("wenn sie in ein Eingabefeld springen so wechselt die Feldfarbe auf diese Farbe"));
    ed_mwstmerken = MakeEdit(ts_sonstiges, "ed_mwstmerken", QStringLiteral("MwSt"));
    ed_mwstmerken->setToolTip(QStringLiteral("z.B.  USt,MwSt ..            Mehrwertsteuerkürzel für Barverkauf"));
    grid->addWidget(new QLabel(QStringLiteral("Focusfarbe"), ts_sonstiges), 0, 0);
    grid->addWidget(cb_focusfarbe, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mehrwertsteuerkürzel"), ts_sonstiges), 1, 0);
    grid->addWidget(ed_mwstmerken, 1, 1);
    // Column 2 holds nothing and takes the spare width, so the colour box and the edit are not
    // pulled across the page.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    cb_periode = MakeCheck(ts_sonstiges, "cb_periode",
                           QStringLiteral("Periodennummer (Jahr) vor Nummer andrucken (Lieferscheine,Aufträge,Rechnungen,"
                                          "Angebote und so weiter)."),
                           false);
    cb_mwstsymbolanzeigen =
        MakeCheck(ts_sonstiges, "cb_mwstsymbolanzeigen", QStringLiteral("MWST - Art auf Rechnungen usw.anzeigen (A,B,C,D)"), false);
    cb_falzlinien = MakeCheck(ts_sonstiges, "cb_falzlinien", QStringLiteral("Falzlinien andrucken"), false);
    cb_kassaoeffnen =
        MakeCheck(ts_sonstiges, "cb_kassaoeffnen", QStringLiteral("Shop-Kassa bei Programmstart automatisch öffnen"), false);
    cb_gastrokassaoeffnen = MakeCheck(ts_sonstiges, "cb_gastrokassaoeffnen",
                                      QStringLiteral("Gastro-Kassa bei Programmstart automatisch öffnen"), false);
    cb_uebersetzungshinweis = MakeCheck(
        ts_sonstiges, "cb_uebersetzungshinweis",
        QStringLiteral("Benutzer hinweisen wenn Sprache im Kundenstamm unterschiedlich zur ausgewählten Sprache ist."), false);
    cb_kleinunternehmer = MakeCheck(ts_sonstiges, "cb_kleinunternehmer", QStringLiteral("Kleinunternehmer"), false);
    cb_kleinunternehmer->setToolTip(
        QStringLiteral("Kleinunternehmer sind von der Umsatzsteuer befreit: neue Artikel erhalten die "
                       "Mehrwertsteuerklasse D, neue Kunden keine Mehrwertsteuer."));
    cb_betragnullnichtanzeigen = MakeCheck(ts_sonstiges, "cb_betragnullnichtanzeigen",
                                           QStringLiteral("Preis/Betrag  0,00 auf Rechnungen usw. nicht andrucken"), false);
    cb_smtp = MakeCheck(ts_sonstiges, "cb_smtp",
                        QStringLiteral("smtp: vor Emailadresse bei  Emailvesand stellen (kann bei Outlook notwendig sein). "),
                        false);
    cb_kellneranmeldung = MakeCheck(ts_sonstiges, "cb_kellneranmeldung", QStringLiteral("Angestellten-Anmeldung (LOGIN)"), false);
    cb_fenstergmaximiertohneleiste = MakeCheck(ts_sonstiges, "cb_fenstergmaximiertohneleiste",
                                               QStringLiteral("Gastrokasse Tischverwaltung ohne Titelleiste anzeigen"), false);
    cb_htmlhilfe = MakeCheck(ts_sonstiges, "cb_htmlhilfe", QStringLiteral("Hilfe im Internetexplorer öffnen"), true);
    // A new box needs four steps: the member in the header, its MakeCheck call, an entry in this
    // list, which places it on the page, and its name in the constructor's .checked list. Without
    // the last one it would return to its preset at each start.
    for (QCheckBox* c : {cb_periode, cb_mwstsymbolanzeigen, cb_falzlinien, cb_kassaoeffnen, cb_gastrokassaoeffnen,
                         cb_uebersetzungshinweis, cb_kleinunternehmer, cb_betragnullnichtanzeigen, cb_smtp,
                         cb_kellneranmeldung, cb_fenstergmaximiertohneleiste, cb_htmlhilfe})
        layout->addWidget(c);
    rg_emailversand = new TRadioGroup(QStringLiteral("Versandart"),
                                      {QStringLiteral("Emailclient QUARVIN"), QStringLiteral("Standard Emailclient")},
                                      ts_sonstiges);
    rg_emailversand->setObjectName(QStringLiteral("rg_emailversand"));
    // Index 1 is the second caption, the standard e-mail client.
    rg_emailversand->SetItemIndex(1);
    layout->addWidget(rg_emailversand);
    layout->addStretch(1);
    pc_firma->addTab(ts_sonstiges, QStringLiteral("Sonstiges"));
}

// Builds the second page of options in the same way as BuildSonstigesPage, plus four offsets for
// the VAT blocks. Some boxes here are also passed to CopyOptionOnClick by the constructor, so
// their new value counts at once and not only after the form is closed.
void Tfrm_einstellungen::BuildSonstiges2Page() {
    ts_sonstiges2 = new QWidget;
    ts_sonstiges2->setObjectName(QStringLiteral("ts_sonstiges2"));
    auto* layout = new QVBoxLayout(ts_sonstiges2);
    cb_groessenschemaoeffnen = MakeCheck(ts_sonstiges2, "cb_groessenschemaoeffnen",
                                         QStringLiteral("Größenschema bei Erfassung automatisch öffnen"), true);
    layout->addWidget(cb_groessenschemaoeffnen);

    layout->addWidget(new QLabel(QStringLiteral("Position MwSt Blöcke auf Rechnung nach links verschieben (mm)"), ts_sonstiges2));
    auto* blocks = new QGridLayout;
    // As with the database slots, the addresses of the members let the loop fill the named fields.
    // The three arrays are read with the same index, so their order must agree: i = 2 creates
    // ed_block_c, names it and heads it with C.
    QDoubleSpinBox** spins[4] = {&ed_block_a, &ed_block_b, &ed_block_c, &ed_block_d};
    const char* names[4] = {"ed_block_a", "ed_block_b", "ed_block_c", "ed_block_d"};
    const char* columns[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        auto* s = new QDoubleSpinBox(ts_sonstiges2);
        s->setObjectName(QString::fromLatin1(names[i]));
        // The Qt default range is 0 to 99.99 and would clamp a restored -12.5 to 0. The wide range
        // has to be set before any value is put in.
        s->setRange(-1e6, 1e6);
        s->setDecimals(2);
        s->setValue(0);
        *spins[i] = s;
        blocks->addWidget(new QLabel(QString::fromLatin1(columns[i]), ts_sonstiges2), 0, i);
        blocks->addWidget(s, 1, i);
    }
    blocks->setColumnStretch(4, 1);
    layout->addLayout(blocks);

    cb_pdf_richtext_als_immage =
        MakeCheck(ts_sonstiges2, "cb_pdf_richtext_als_immage", QStringLiteral("Texte in PDF als Image"), true);
    cb_groessensynchron = MakeCheck(ts_sonstiges2, "cb_groessensynchron",
                                    QStringLiteral("Lagerbestand der Größen  mit Gesamtlagerbestand gleichschalten"), true);
    cb_KundenNummerAmEnde = MakeCheck(
        ts_sonstiges2, "cb_KundenNummerAmEnde",
        QStringLiteral("Kundenummer bei Kundenanlage mit autom. Nummernvergabe erst am Ende holen"), false);
    // This box and the others connected to CopyOptionOnClick use the clicked signal, which
    // setChecked does not emit. Restoring the settings therefore sets the box without running the
    // copy.
    cb_datenvonReempf = MakeCheck(ts_sonstiges2, "cb_datenvonReempf",
                                  QStringLiteral("Rabatt von Rechnungsempfänger und Statistik auf Rechnungsempfänger"), false);
    cb_artikelnichtladen = MakeCheck(
        ts_sonstiges2, "cb_artikelnichtladen",
        QStringLiteral("Artikellisten in den Erfassungen nicht laden (nur bei  sehr vielen Artikeln notwendig)   "), false);
    cb_kundennichtladen = MakeCheck(
        ts_sonstiges2, "cb_kundennichtladen",
        QStringLiteral("Kundenlisten in den Erfassungen nicht laden (nur bei sehr vielen Kunden notwendig)"), false);
    cb_ReportDurchlauf = MakeCheck(ts_sonstiges2, "cb_ReportDurchlauf",
                                   QStringLiteral("Drucke wie Rechnung,Aufträge,Angebote,Bestellungen,Lieferscheine,"
                                                  "Angebote  voraufbereiten (2 facher Durchlauf)"),
                                   true);
    cb_kassavollbild = MakeCheck(ts_sonstiges2, "cb_kassavollbild", QStringLiteral("Kassa im Vollbildmodus öffnen"), false);
    cb_nachfragen_ob_einstellungen_speichern =
        MakeCheck(ts_sonstiges2, "cb_nachfragen_ob_einstellungen_speichern",
                  QStringLiteral("nachfragen ob Einstellungen neu gepeichert werden sollen (nur  für Installation auf "
                                 "USB-Stick wegen Performance)."),
                  true);
    cb_erweitertefunktionen = MakeCheck(
        ts_sonstiges2, "cb_erweitertefunktionen",
        QStringLiteral("Erweiterte Funktionen wie Spezialanforderungen usw. im Programm einblenden"), false);
    cb_lagerinsminusbuchen =
        MakeCheck(ts_sonstiges2, "cb_lagerinsminusbuchen", QStringLiteral("Lagerbestand auch ins negative buchen"), true);
    cb_uebersetzungoberflaeche = MakeCheck(ts_sonstiges2, "cb_uebersetzungoberflaeche",
                                           QStringLiteral("Übersetzung Bedieneroberfläche verwenden"), false);
    cb_zahlenformat = MakeCheck(ts_sonstiges2, "cb_zahlenformat", QStringLiteral("Zahlenformat vom System übernehmen"), true);
    // The box is hidden but remains in the stored properties, so its value is still restored and
    // saved. An explicitly hidden widget stays hidden when the layout takes it in below and uses
    // no space. The same holds for cb_erfassungueberallrein.
    cb_zahlenformat->setVisible(false);
    cb_erfassungueberallrein = MakeCheck(ts_sonstiges2, "cb_erfassungueberallrein",
                                         QStringLiteral("bei Positionserfsassung in alle Felder bei Return springen"), false);
    cb_erfassungueberallrein->setVisible(false);
    for (QCheckBox* c : {cb_pdf_richtext_als_immage, cb_groessensynchron, cb_KundenNummerAmEnde, cb_datenvonReempf,
                         cb_artikelnichtladen, cb_kundennichtladen, cb_ReportDurchlauf, cb_kassavollbild,
                         cb_nachfragen_ob_einstellungen_speichern, cb_erweitertefunktionen, cb_lagerinsminusbuchen,
                         cb_uebersetzungoberflaeche, cb_zahlenformat, cb_erfassungueberallrein})
        layout->addWidget(c);
    layout->addStretch(1);
    pc_firma->addTab(ts_sonstiges2, QStringLiteral("Sonstiges 2"));
}

// Builds the page for the label printer. The combo boxes get only a preset text here; the
// constructor calls FillPrinterLists once this method has created them.
void Tfrm_einstellungen::BuildDruckerPage() {
    ts_drucker = new QWidget;
    ts_drucker->setObjectName(QStringLiteral("ts_drucker"));
    auto* layout = new QVBoxLayout(ts_drucker);
    auto* panel = new QGroupBox(QStringLiteral("Adressetiketten"), ts_drucker);
    panel->setObjectName(QStringLiteral("pnl_adressetiketten"));
    auto* grid = new QGridLayout(panel);
    cb_drucker_ett = MakeCombo(panel, "cb_drucker_ett", QStringLiteral("Default"));
    cb_papier_ett = MakeCombo(panel, "cb_papier_ett", QStringLiteral("Custom"));
    cb_zufuhr_ett = MakeCombo(panel, "cb_zufuhr_ett", QStringLiteral("Default"));
    for (QComboBox* c : {cb_drucker_ett, cb_papier_ett, cb_zufuhr_ett})
        ZeigeDruckerwahl(c);
    grid->addWidget(new QLabel(QStringLiteral("Drucker"), panel), 0, 0);
    grid->addWidget(cb_drucker_ett, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Papier"), panel), 1, 0);
    grid->addWidget(cb_papier_ett, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Papierzufuhr"), panel), 2, 0);
    grid->addWidget(cb_zufuhr_ett, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(panel);

    // The panel is hidden as a whole, and the box inside it with it. Its checked state is stored
    // all the same, so a value set once survives while the panel is out of sight.
    pnl_tolvan = new QWidget(ts_drucker);
    pnl_tolvan->setObjectName(QStringLiteral("pnl_tolvan"));
    auto* hidden = new QVBoxLayout(pnl_tolvan);
    cb_tolvan_aktivieren = MakeCheck(pnl_tolvan, "cb_tolvan_aktivieren", QStringLiteral("TOLVAN Features sichtbar machen"), false);
    hidden->addWidget(cb_tolvan_aktivieren);
    pnl_tolvan->setVisible(false);
    layout->addWidget(pnl_tolvan);
    layout->addStretch(1);
    pc_firma->addTab(ts_drucker, QStringLiteral("Drucker"));
}

// Qt delivers a key press to the focused widget first, and the dialog sees it only if that widget
// ignores it. With the form installed as filter on all its descendants, eventFilter sees the keys
// beforehand. The search is recursive but is a snapshot: a widget created afterwards needs its own
// installEventFilter call. The form itself is not part of the result.
void Tfrm_einstellungen::InstallKeyPreview() {
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}
