// Construction of the employee form: controls, layouts and connections. The handlers are in
// frm_angestellte.cpp.

#include "shell/frm_angestellte.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/formstorage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// The order of steps matters. The datasets come first because BuildListe hands tbl_angestellte to
// the grid and the navigator needs it too. BuildListe and BuildDaten then create the controls, and
// the connections and BindFields further down use those pointers without checking them.
Tfrm_angestellte::Tfrm_angestellte(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_angestellte"));
    setWindowTitle(QStringLiteral("ANGESTELLTE"));
    // The form deletes itself when it closes, also through QDialog::reject behind btn_schliessen.
    // It therefore has to be created with new; on the stack it would be freed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, kBildschirmHoehe);
    frm_angestellte = this;

    tbl_angestellte = new TDataSet(MainDb(), this);
    tbl_angestellte->setObjectName(QStringLiteral("tbl_angestellte"));
    // Changes go to the table Angestellte, with ID_Ang as the key column. The grid shows the same
    // column as "Nummer", and BindFields ties it to ed_nummer.
    tbl_angestellte->SetUpdateTable(QStringLiteral("Angestellte"), {QStringLiteral("ID_Ang")});
    tbl_laender = new TDataSet(MainDb(), QStringLiteral("select Land, Name_LA from Laender order by Land"), this);
    tbl_laender->setObjectName(QStringLiteral("tbl_laender"));

    auto* main = new QVBoxLayout(this);
    // List and record scroll on a small screen; the buttons below stay in reach.
    auto* inhalt = new QWidget(this);
    auto* il = new QVBoxLayout(inhalt);
    // The outer layout already has margins; without this line the content would be indented twice.
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(BuildListe(), 1);
    il->addWidget(BuildDaten(), 1);
    main->addWidget(Rollbar(inhalt, this), 1);

    auto* knoepfe = new QHBoxLayout;
    btn_neu = MakeButton(this, "btn_neu", QStringLiteral("neuer Angestellter"));
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_loeschen = MakeButton(this, "btn_loeschen", QStringLiteral("Angest. löschen"));
    btn_abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    // The four flags are moves between rows only. Inserting, storing, cancelling and deleting go
    // through the separate buttons, which have handlers of their own.
    nav_angestellte = new TDBNavigator(tbl_angestellte, TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext |
                                                           TDBNavigator::nbLast,
                                       this);
    nav_angestellte->setObjectName(QStringLiteral("nav_angestellte"));
    // The list type is written out because the pointers are of different classes, so no common
    // element type could be deduced from the braces. The order in the list is the order from left
    // to right.
    for (QWidget* w : std::initializer_list<QWidget*>{btn_neu, btn_uebernehmen, btn_loeschen, btn_abbrechen, nav_angestellte})
        knoepfe->addWidget(w);
    knoepfe->addStretch(1);
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    knoepfe->addWidget(btn_schliessen);
    main->addLayout(knoepfe);

    fs_angestellte = new TFormStorage(this, QStringLiteral("fs_angestellte"));
    // The five captions belong to the form, not to an employee: BindFields ties them to no column,
    // and they are stored as properties such as "ed_sonstigescaption1.text". They have to be
    // listed before Load runs, and their object names must be set by then, which BuildDaten does.
    for (QLineEdit* e : ed_sonstigescaption)
        fs_angestellte->StoredProps << e->objectName() + QStringLiteral(".text");
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    fs_angestellte->Load();

    // The opener is held as a callable, so it can be replaced after construction. The default
    // passes the link to whatever program the platform has registered for its scheme.
    MailOeffnen = [](const QUrl& link) { QDesktopServices::openUrl(link); };

    connect(ed_suche, &QLineEdit::textChanged, this, &Tfrm_angestellte::ed_sucheChange);
    connect(btn_alleangestellten, &QPushButton::clicked, this, &Tfrm_angestellte::btn_alleangestelltenClick);
    // The letter buttons share one handler, which gets the caption as its argument: "A" to "Z", or
    // "Alle" from the last button. Changing a caption therefore also changes what BuchstabeClick
    // receives.
    for (QPushButton* b : btn_buchstaben)
        connect(b, &QPushButton::clicked, this, [this, b] { BuchstabeClick(b->text()); });
    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_angestellte::btn_neuClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_angestellte::btn_uebernehmenClick);
    connect(btn_abbrechen, &QPushButton::clicked, this, &Tfrm_angestellte::btn_abbrechenClick);
    connect(btn_loeschen, &QPushButton::clicked, this, &Tfrm_angestellte::btn_loeschenClick);
    connect(btn_email, &QToolButton::clicked, this, &Tfrm_angestellte::btn_emailClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished comes on Enter as well as when the focus leaves, so ed_nameExit can run
    // while the cursor is still in the field.
    connect(ed_name, &QLineEdit::editingFinished, this, &Tfrm_angestellte::ed_nameExit);
    // The title is asked of the dataset and not of the grid, because the grid's view renames
    // ID_Ang to "Nummer" and TitleClick needs the field. The clicked index is passed on unchanged,
    // so view and dataset must number their columns alike. A column without a title is ignored.
    connect(gr_angestellte->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        const QString feld = tbl_angestellte->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString();
        if (!feld.isEmpty())
            tbl_angestellte->TitleClick(feld);
    });

    // SetupTabelle runs before BindFields connects the dataset's signals to ZeigeZeile, so what
    // the dataset emits during the setup does not reach ZeigeZeile through them.
    SetupTabelle();
    BindFields();
    EnterWechseltFeld(this);
}

// Builds the upper half from left to right: grid, search column, letter block. It sets
// gr_angestellte, ed_suche, btn_alleangestellten and btn_buchstaben, which the constructor
// connects afterwards, so it has to run before those connections.
QWidget* Tfrm_angestellte::BuildListe() {
    auto* box = new QWidget(this);
    auto* zeile = new QHBoxLayout(box);
    gr_angestellte = Named<QTableView>(box, "gr_angestellte");
    // The grid is for choosing a row only; values are changed in the entry fields that BuildDaten
    // creates.
    gr_angestellte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gr_angestellte->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_angestellte->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view sits between dataset and grid and changes only the presentation: a different title
    // for ID_Ang and a date format for Geburtstag. The dataset keeps its field names, on which the
    // header click relies.
    auto* ansicht = new TDataSetAnsicht(tbl_angestellte, this);
    ansicht->Titel(QStringLiteral("ID_Ang"), QStringLiteral("Nummer"));
    ansicht->Datum(QStringLiteral("Geburtstag"));
    VerbindeTabelle(gr_angestellte, ansicht, tbl_angestellte,
                    {QStringLiteral("ID_Ang"), QStringLiteral("Name"), QStringLiteral("Telefon"), QStringLiteral("Geburtstag")});
    zeile->addWidget(gr_angestellte, 1);

    auto* suche = new QVBoxLayout;
    suche->addWidget(MakeLabel(box, nullptr, QStringLiteral("Namen eingeben")));
    ed_suche = MakeEdit(box, "ed_suche");
    suche->addWidget(ed_suche);
    btn_alleangestellten = MakeButton(box, "btn_alleangestellten", QStringLiteral("alle Angest."));
    suche->addWidget(btn_alleangestellten);
    suche->addStretch(1);
    zeile->addLayout(suche);

    // Nine letters a row: a tall block of letters would push the employee's login below the fold of a
    // laptop's screen.
    constexpr int kBuchstabenJeZeile = 9;
    auto* buchstaben = new QGridLayout;
    // i counts along with c and stands at 26 after the loop; the rows below the letters are worked
    // out from that.
    int i = 0;
    for (char c = 'A'; c <= 'Z'; ++c, ++i) {
        const QString text(QLatin1Char{c});
        auto* b = MakeButton(box, nullptr, text);
        // The name is put together at run time, so MakeButton got nullptr for it and the object
        // name is set here, for example "btn_buchstabe_K".
        b->setObjectName(QStringLiteral("btn_buchstabe_") + text);
        b->setMaximumWidth(32);
        btn_buchstaben << b;
        // Division gives the row and the remainder gives the column: A (0) lands in row 0, column
        // 0; J (9) in row 1, column 0; Z (25) in row 2, column 7.
        buchstaben->addWidget(b, i / kBuchstabenJeZeile, i % kBuchstabenJeZeile);
    }
    auto* alle = MakeButton(box, "btn_buchstabe_alle", QStringLiteral("Alle"));
    btn_buchstaben << alle;
    // i - 1 is the index of the last letter, so (26 - 1) / 9 + 1 = 3 is the first free row. Using
    // i - 1 avoids an empty row should the letters ever fill their last row exactly.
    buchstaben->addWidget(alle, (i - 1) / kBuchstabenJeZeile + 1, 0, 1, kBuchstabenJeZeile);
    // The row after "Alle", here row 4, takes the spare height and keeps the buttons together at
    // the top.
    buchstaben->setRowStretch((i - 1) / kBuchstabenJeZeile + 2, 1);
    zeile->addLayout(buchstaben);
    return box;
}

// Builds the lower half, the address form on the left and the tabs with further details on the
// right, and returns the outer tab widget. No value is loaded here; BindFields makes the link to
// the dataset and relies on each field created here.
QWidget* Tfrm_angestellte::BuildDaten() {
    pc_angestellte = Named<QTabWidget>(this, "pc_angestellte");
    ts_angestelltendaten = Named<QWidget>(pc_angestellte, "ts_angestelltendaten");
    pc_angestellte->addTab(ts_angestelltendaten, QStringLiteral("Angestelltendaten"));
    auto* zeile = new QHBoxLayout(ts_angestelltendaten);

    auto* form = new QFormLayout;
    ed_nummer = MakeEdit(ts_angestelltendaten, "ed_nummer");
    ed_name = MakeEdit(ts_angestelltendaten, "ed_name");
    ed_strasse = MakeEdit(ts_angestelltendaten, "ed_strasse");
    cb_land = Named<QComboBox>(ts_angestelltendaten, "cb_land");
    // the countries are read after the first show: the box takes the width of the longest name as they arrive
    cb_land->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ed_plz = MakeEdit(ts_angestelltendaten, "ed_plz");
    ed_ort = MakeEdit(ts_angestelltendaten, "ed_ort");
    ed_telefon = MakeEdit(ts_angestelltendaten, "ed_telefon");
    ed_email = MakeEdit(ts_angestelltendaten, "ed_email");
    btn_email = Named<QToolButton>(ts_angestelltendaten, "btn_email");
    btn_email->setText(QStringLiteral("@"));
    ed_geburtstag = MakeEdit(ts_angestelltendaten, "ed_geburtstag");
    // The placeholder is only a hint. The parser in BindFields uses "d.M.yyyy", which also accepts
    // a day or month of one digit.
    ed_geburtstag->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    form->addRow(QStringLiteral("Angest. Nr."), ed_nummer);
    form->addRow(QStringLiteral("Name"), ed_name);
    form->addRow(QStringLiteral("Straße/Haus Nr."), ed_strasse);
    auto* ort = new QHBoxLayout;
    ort->addWidget(cb_land);
    ort->addWidget(ed_plz);
    ort->addWidget(ed_ort, 1);
    form->addRow(QStringLiteral("Land-PLZ/Ort"), ort);
    form->addRow(QStringLiteral("Telefon"), ed_telefon);
    auto* mail = new QHBoxLayout;
    mail->addWidget(ed_email, 1);
    mail->addWidget(btn_email);
    form->addRow(QStringLiteral("EMail 1"), mail);
    form->addRow(QStringLiteral("Geburtstag"), ed_geburtstag);
    zeile->addLayout(form, 1);

    pc_details = Named<QTabWidget>(ts_angestelltendaten, "pc_details");
    ts_sonstiges = Named<QWidget>(pc_details, "ts_sonstiges");
    ts_kontodaten = Named<QWidget>(pc_details, "ts_kontodaten");
    pc_details->addTab(ts_sonstiges, QStringLiteral("Sonstiges"));
    pc_details->addTab(ts_kontodaten, QStringLiteral("Kontodaten"));

    auto* sonstiges = new QGridLayout(ts_sonstiges);
    // The index starts at 0 and the names at 1: i = 0 gives ed_sonstigescaption1 and
    // ed_sonstiges1, which BindFields ties to the column Sonstiges1. The caption's object name is
    // also its key in the form storage, so renaming it would lose the captions stored so far.
    for (int i = 0; i < 5; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        // The names are kept in local variables so that the pointers from constData() stay valid
        // during the MakeEdit calls.
        const QByteArray caption = QByteArray("ed_sonstigescaption") + n;
        const QByteArray feld = QByteArray("ed_sonstiges") + n;
        ed_sonstigescaption[i] = MakeEdit(ts_sonstiges, caption.constData(),
                                          QStringLiteral("Sonstiges  ") + QString::number(i + 1));
        ed_sonstiges[i] = MakeEdit(ts_sonstiges, feld.constData());
        sonstiges->addWidget(ed_sonstigescaption[i], i, 0);
        sonstiges->addWidget(ed_sonstiges[i], i, 1);
    }
    sonstiges->addWidget(MakeLabel(ts_sonstiges, nullptr, QStringLiteral("Die Bezeichnungen links können überschrieben werden.")),
                         5, 0, 1, 2);
    auto* login = new QGroupBox(QStringLiteral("LOGIN für Angestellte"), ts_sonstiges);
    auto* loginForm = new QFormLayout(login);
    ed_login = MakeEdit(login, "ed_login");
    ed_login->setMaxLength(20);
    ed_pin = MakeEdit(login, "ed_pin");
    ed_pin->setEchoMode(QLineEdit::Password);
    ed_pin->setMaxLength(9);
    // The placeholder tells the user that an empty field leaves the PIN as it is. The field is not
    // tied to a column in BindFields, so a stored PIN is not shown through m_felder.
    ed_pin->setPlaceholderText(QStringLiteral("unverändert"));
    // The two boxes do not exclude each other; each writes a column of its own in BindFields.
    cb_eingeschraenkt = MakeCheck(login, "cb_eingeschraenkt", QStringLiteral("Benutzer ist eingeschränkt"));
    cb_eingeschraenktplus =
        MakeCheck(login, "cb_eingeschraenktplus", QStringLiteral("Benutzer ist eingeschränkt aber mit Tagesabrech."));
    loginForm->addRow(QStringLiteral("Benutzer"), ed_login);
    loginForm->addRow(QStringLiteral("PIN"), ed_pin);
    loginForm->addRow(cb_eingeschraenkt);
    loginForm->addRow(cb_eingeschraenktplus);
    sonstiges->addWidget(login, 6, 0, 1, 2);

    auto* konto = new QFormLayout(ts_kontodaten);
    ed_blz = MakeEdit(ts_kontodaten, "ed_blz");
    ed_bankname = MakeEdit(ts_kontodaten, "ed_bankname");
    ed_kontonummer = MakeEdit(ts_kontodaten, "ed_kontonummer");
    ed_iban = MakeEdit(ts_kontodaten, "ed_iban");
    ed_swift = MakeEdit(ts_kontodaten, "ed_swift");
    konto->addRow(QStringLiteral("BLZ"), ed_blz);
    konto->addRow(QStringLiteral("Bankname"), ed_bankname);
    konto->addRow(QStringLiteral("Kontonr."), ed_kontonummer);
    konto->addRow(QStringLiteral("IBAN"), ed_iban);
    konto->addRow(QStringLiteral("SWIFT/BIC"), ed_swift);

    zeile->addWidget(pc_details, 1);
    return pc_angestellte;
}

// Ties the controls to tbl_angestellte. Plain text and the number go through m_felder. Country,
// birthday and the two check boxes need a conversion and write through Schreibe instead, while the
// PIN only marks the row as changed.
void Tfrm_angestellte::BindFields() {
    m_felder = new TDatenFelder(tbl_angestellte, this);
    m_felder->Zahl(ed_nummer, QStringLiteral("ID_Ang"));
    m_felder->Text(ed_name, QStringLiteral("Name"));
    m_felder->Text(ed_strasse, QStringLiteral("Strasse"));
    m_felder->Text(ed_plz, QStringLiteral("PLZ"));
    m_felder->Text(ed_ort, QStringLiteral("Ort"));
    m_felder->Text(ed_telefon, QStringLiteral("Telefon"));
    m_felder->Text(ed_email, QStringLiteral("Email"));
    for (int i = 0; i < 5; ++i)
        m_felder->Text(ed_sonstiges[i], QStringLiteral("Sonstiges") + QString::number(i + 1));
    m_felder->Text(ed_login, QStringLiteral("BenutzerLogin"));
    m_felder->Text(ed_blz, QStringLiteral("BLZ"));
    m_felder->Text(ed_bankname, QStringLiteral("Bankname"));
    m_felder->Text(ed_kontonummer, QStringLiteral("Kontonummer"));
    m_felder->Text(ed_iban, QStringLiteral("IBAN"));
    m_felder->Text(ed_swift, QStringLiteral("SWIFT"));

    // ZeigeZeile runs on a change of state as well as on a change of row, so it is also reached
    // when a row goes into edit while the user is typing.
    connect(tbl_angestellte, &TDataSet::currentRowChanged, this, &Tfrm_angestellte::ZeigeZeile);
    connect(tbl_angestellte, &TDataSet::stateChanged, this, &Tfrm_angestellte::ZeigeZeile);
    // activated comes only from a choice by the user, so setting the box from code does not write
    // back to the row. What is stored is the item's data, not the text on display.
    connect(cb_land, &QComboBox::activated, this, [this](int i) { Schreibe(QStringLiteral("Land"), cb_land->itemData(i)); });
    // Three cases: an empty text stores null, a complete date is stored as midnight of that day
    // ("1.2.1990" becomes 1 February 1990, 00:00), and an unfinished text such as "12.3." writes
    // nothing, so the row keeps its last value while the user types. textEdited does not fire when
    // code fills the field.
    connect(ed_geburtstag, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QDate tag = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
        if (text.trimmed().isEmpty())
            Schreibe(QStringLiteral("Geburtstag"), QVariant());
        else if (tag.isValid())
            Schreibe(QStringLiteral("Geburtstag"), QDateTime(tag, QTime(0, 0)));
    });
    // clicked, unlike toggled, stays quiet when code sets the box, so showing a row does not
    // change it. The column takes 1 or 0 instead of a bool.
    connect(cb_eingeschraenkt, &QCheckBox::clicked, this,
            [this](bool an) { Schreibe(QStringLiteral("KassaEingeschraenkt"), an ? 1 : 0); });
    connect(cb_eingeschraenktplus, &QCheckBox::clicked, this,
            [this](bool an) { Schreibe(QStringLiteral("KassaEingeschraenktPlus"), an ? 1 : 0); });
    // A typed PIN is a change of the row like any other.
    connect(ed_pin, &QLineEdit::textEdited, this, [this] {
        // Only a row at rest has to be switched to edit. A row already in edit or insert stays as
        // it is, and without an open dataset or a row there is nothing to change. The typed text
        // itself remains in ed_pin.
        if (tbl_angestellte->Active() && tbl_angestellte->State() == dsBrowse && !tbl_angestellte->IsEmpty())
            tbl_angestellte->Edit();
    });
    // Entry fields show the focus colour while they have the focus.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e != ed_suche)
            e->installEventFilter(this);
}
