// Construction of the firm data form: controls, layouts and connections. The handlers are in
// frm_firmendaten.cpp.

#include "shell/frm_firmendaten.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/session.h"
#include "core/ui/anfangsgroesse.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/formstorage.h"
#include "core/ui/richtext.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Column suffix and name of each footer language; German has no column suffix.
const char* const kSprachKuerzel[] = {"d", "e", "f", "s", "n"};
const char* const kSpaltenSuffix[] = {"", "_e", "_f", "_s", "_n"};
} // namespace

Tfrm_firmendaten::Tfrm_firmendaten(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_firmendaten"));
    setWindowTitle(QStringLiteral("Firmendaten"));
    Anfangsgroesse(this, 1100, kBildschirmHoehe);

    tbl_firmen = new TDataSet(MainDb(), QStringLiteral("select * from Firmenstamm order by Firma"), this);
    tbl_firmen->setObjectName(QStringLiteral("tbl_firmen"));
    tbl_firmen->SetUpdateTable(QStringLiteral("Firmenstamm"), {QStringLiteral("Firma")});
    // The rates carry no key of their own: a row is found again by all its values.
    tbl_mwst = new TDataSet(MainDb(), QStringLiteral("select * from MWST where Firma = :pfirma order by GueltigAb"), this);
    tbl_mwst->setObjectName(QStringLiteral("tbl_mwst"));
    tbl_mwst->SetUpdateTable(QStringLiteral("MWST"));

    auto* main = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    nav_firmen = new TDBNavigator(tbl_firmen, TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext |
                                                  TDBNavigator::nbLast,
                                  this);
    nav_firmen->setObjectName(QStringLiteral("nav_firmen"));
    btn_neuefirma = MakeButton(this, "btn_neuefirma", QStringLiteral("neue Firma"));
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    btn_firmaloeschen = MakeButton(this, "btn_firmaloeschen", QStringLiteral("Firma löschen"));
    oben->addWidget(nav_firmen);
    for (QPushButton* b : {btn_neuefirma, btn_uebernehmen, btn_abbrechen, btn_firmaloeschen})
        oben->addWidget(b);
    oben->addStretch(1);
    main->addLayout(oben);

    auto* inhalt = new QWidget;
    // the rates below the firm's fields, as wide as the page: the date and six rates read whole on a 1024 px
    // screen, where beside the address editor they had some 220 px
    auto* spalten = new QVBoxLayout(inhalt);
    spalten->addWidget(BuildFirma());
    spalten->addWidget(BuildMwst(), 1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(inhalt);
    main->addWidget(scroll, 1);
    main->addWidget(BuildFussTexte());

    auto* fuss = new QHBoxLayout;
    fuss->addWidget(BuildSprachleiste());
    lbl_hinweisfirma = new QGroupBox(this);
    lbl_hinweisfirma->setObjectName(QStringLiteral("lbl_hinweisfirma"));
    auto* hinweis = new QVBoxLayout(lbl_hinweisfirma);
    hinweis->addWidget(new QLabel(QStringLiteral("Die Musterfirmendaten einfach mit ihren Firmendaten\n"
                                                 "überschreiben.Wenn Sie nur eine Firma führen\n"
                                                 "dann keine neue Firma anlegen!"),
                                  lbl_hinweisfirma));
    fuss->addWidget(lbl_hinweisfirma);
    fuss->addStretch(1);
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    fuss->addWidget(btn_schliessen);
    main->addLayout(fuss);

    BindFields();
    SetupFirmen();
    SetupMwst();

    DateiWaehlen = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Bilddatei auswählen"), QString(),
                                            QStringLiteral("Bilddateien (*.jpg *.jpeg *.gif *.bmp);;Alle Dateien (*.*)"));
    };
    connect(btn_neuefirma, &QPushButton::clicked, this, &Tfrm_firmendaten::btn_neuefirmaClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_firmendaten::btn_uebernehmenClick);
    connect(btn_abbrechen, &QPushButton::clicked, this, &Tfrm_firmendaten::btn_abbrechenClick);
    connect(btn_firmaloeschen, &QPushButton::clicked, this, &Tfrm_firmendaten::btn_firmaloeschenClick);
    connect(btn_file, &QToolButton::clicked, this, &Tfrm_firmendaten::btn_fileClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::accept);
    // The multi-line fields keep Enter for their line breaks; every other field moves on with it.
    EnterWechseltFeld(this);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

QWidget* Tfrm_firmendaten::BuildFirma() {
    auto* box = new QGroupBox(QStringLiteral("Firma"));
    box->setObjectName(QStringLiteral("ts_subfirma"));
    auto* form = new QFormLayout(box);
    auto edit = [box](const char* name) { return MakeEdit(box, name); };
    ed_nummer = edit("ed_nummer");
    ed_name = edit("ed_name");
    form->addRow(QStringLiteral("Firma Nr."), ed_nummer);
    form->addRow(QStringLiteral("Firmenname"), ed_name);

    auto* briefkopf = new QWidget(box);
    auto* bk = new QVBoxLayout(briefkopf);
    bk->setContentsMargins(0, 0, 0, 0);
    me_anschrift_firma = Named<QTextEdit>(briefkopf, "me_anschrift_firma");
    me_anschrift_firma->setAcceptRichText(true);
    me_anschrift_firma->setMinimumHeight(120);
    fb_anschrift = new TFormatLeiste(me_anschrift_firma, briefkopf);
    bk->addWidget(fb_anschrift);
    bk->addWidget(me_anschrift_firma);
    form->addRow(QStringLiteral("Firmenanschrift\nfür Firmenkopf\nauf Lieferschein\nusw."), briefkopf);

    ed_strasse = edit("ed_strasse");
    ed_plz = edit("ed_plz");
    ed_ort = edit("ed_ort");
    ed_land = Named<QComboBox>(box, "ed_land");
    ed_telefon = edit("ed_telefon");
    ed_email = edit("ed_email");
    ed_uid = edit("ed_uid");
    ed_kontonummer = edit("ed_kontonummer");
    ed_bankinstitut = edit("ed_bankinstitut");
    ed_bankleitzahl = edit("ed_bankleitzahl");
    ed_iban = edit("ed_iban");
    ed_bic = edit("ed_bic");
    ed_waehrung = edit("ed_waehrung");
    form->addRow(QStringLiteral("Strasse/HNr."), ed_strasse);
    form->addRow(QStringLiteral("PLZ"), ed_plz);
    form->addRow(QStringLiteral("Ort"), ed_ort);
    form->addRow(QStringLiteral("Land"), ed_land);
    form->addRow(QStringLiteral("Telefon"), ed_telefon);
    form->addRow(QStringLiteral("Email"), ed_email);
    form->addRow(QStringLiteral("UID Nr."), ed_uid);
    form->addRow(QStringLiteral("Bankkontonummer"), ed_kontonummer);
    form->addRow(QStringLiteral("Bankinstitut"), ed_bankinstitut);
    form->addRow(QStringLiteral("Bankleitzahl"), ed_bankleitzahl);
    auto* iban = new QHBoxLayout;
    iban->addWidget(ed_iban, 2);
    iban->addWidget(ed_bic, 1);
    form->addRow(QStringLiteral("IBAN/BIC"), iban);
    form->addRow(QStringLiteral("Währungskürzel"), ed_waehrung);

    auto* logo = new QHBoxLayout;
    ed_file = edit("ed_file");
    btn_file = Named<QToolButton>(box, "btn_file");
    btn_file->setText(QStringLiteral("..."));
    logo->addWidget(ed_file, 1);
    logo->addWidget(btn_file);
    form->addRow(QStringLiteral("Firmen - Logo"), logo);
    return box;
}

QWidget* Tfrm_firmendaten::BuildFussTexte() {
    auto* box = new QGroupBox(QStringLiteral("Fusstexte"), this);
    auto* layout = new QVBoxLayout(box);
    sw_fuss = Named<QStackedWidget>(box, "sw_fuss");
    for (int sprache = 0; sprache < 5; ++sprache) {
        auto* seite = new QWidget(sw_fuss);
        auto* reihe = new QGridLayout(seite);
        reihe->setContentsMargins(0, 0, 0, 0);
        for (int block = 0; block < 4; ++block) {
            const QByteArray name =
                QStringLiteral("ed_fuss%1_%2").arg(block + 1).arg(QLatin1String(kSprachKuerzel[sprache])).toLatin1();
            auto* e = Named<QPlainTextEdit>(seite, name.constData());
            e->setFixedHeight(80);
            reihe->addWidget(new QLabel(QStringLiteral("Fussblock %1").arg(block + 1), seite), 0, block);
            reihe->addWidget(e, 1, block);
            ed_fuss[sprache][block] = e;
        }
        sw_fuss->addWidget(seite);
    }
    layout->addWidget(sw_fuss);
    return box;
}

QWidget* Tfrm_firmendaten::BuildSprachleiste() {
    pnl_uebersetzung = new QWidget(this);
    pnl_uebersetzung->setObjectName(QStringLiteral("pnl_uebersetzung"));
    auto* row = new QHBoxLayout(pnl_uebersetzung);
    row->setContentsMargins(0, 0, 0, 0);
    m_sprachen = new QButtonGroup(this);
    m_sprachen->setExclusive(true);
    const std::pair<QPushButton**, const char*> knoepfe[] = {
        {&btn_deutsch, "Deutsch"}, {&btn_englisch, "Englisch"}, {&btn_franzoesisch, "Französisch"},
        {&btn_spanisch, "Spanisch"}, {&btn_frei, "Frei"}};
    const char* const namen[] = {"btn_deutsch", "btn_englisch", "btn_franzoesisch", "btn_spanisch", "btn_frei"};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = MakeButton(pnl_uebersetzung, namen[i], QString::fromUtf8(knoepfe[i].second));
        b->setCheckable(true);
        *knoepfe[i].first = b;
        m_sprachen->addButton(b, i);
        row->addWidget(b);
    }
    connect(m_sprachen, &QButtonGroup::idClicked, this, &Tfrm_firmendaten::SpracheWaehlen);
    return pnl_uebersetzung;
}

QWidget* Tfrm_firmendaten::BuildMwst() {
    auto* box = new QGroupBox(QStringLiteral("Mehrwertsteuersätze in Prozent"), this);
    auto* layout = new QVBoxLayout(box);
    m_mwstAnsicht = new TDataSetAnsicht(tbl_mwst, this);
    m_mwstAnsicht->Titel(QStringLiteral("GueltigAb"), QStringLiteral("gültig ab"));
    m_mwstAnsicht->Datum(QStringLiteral("GueltigAb"));
    m_mwstAnsicht->Editierbar(QStringLiteral("GueltigAb"));
    QStringList sichtbar{QStringLiteral("GueltigAb")};
    for (const char* k : {"A", "B", "C", "D", "E", "F"}) {
        const QString feld = QStringLiteral("MWST_") + QLatin1String(k);
        m_mwstAnsicht->Titel(feld, QStringLiteral("MwSt. ") + QLatin1String(k));
        m_mwstAnsicht->Editierbar(feld);
        sichtbar << feld;
    }
    gr_mwst = Named<QTableView>(box, "gr_mwst");
    VerbindeTabelle(gr_mwst, m_mwstAnsicht, tbl_mwst, sichtbar);
    gr_mwst->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    nav_mwst = new TDBNavigator(tbl_mwst, TDBNavigator::nbPrior | TDBNavigator::nbNext | TDBNavigator::nbInsert |
                                              TDBNavigator::nbDelete | TDBNavigator::nbPost,
                                box);
    nav_mwst->setObjectName(QStringLiteral("nav_mwst"));
    layout->addWidget(nav_mwst);
    // a few years of rates in view without scrolling the grid
    gr_mwst->setMinimumHeight(gr_mwst->fontMetrics().height() * 9);
    layout->addWidget(gr_mwst, 1);
    return box;
}

void Tfrm_firmendaten::BindFields() {
    m_felder = new TDatenFelder(tbl_firmen, this);
    m_felder->Zahl(ed_nummer, QStringLiteral("Firma"));
    m_felder->Text(ed_name, QStringLiteral("Name_FI"));
    m_felder->RichText(me_anschrift_firma, QStringLiteral("Anschrift_FI"));
    const std::pair<QLineEdit*, const char*> texte[] = {
        {ed_strasse, "Strasse_FI"}, {ed_plz, "PLZ_FI"},          {ed_ort, "Ort_FI"},
        {ed_telefon, "Telefon"},    {ed_email, "EMAIL1"},        {ed_uid, "FirmaUID"},
        {ed_kontonummer, "Bankkontonummer"}, {ed_bankinstitut, "Bankinstitut"}, {ed_bankleitzahl, "Bankleitzahl"},
        {ed_iban, "IBAN"},          {ed_bic, "BIC"},             {ed_waehrung, "Waehrungskuerzel"},
        {ed_file, "LogoPfad"}};
    for (auto [edit, feld] : texte)
        m_felder->Text(edit, QString::fromLatin1(feld));
    // The country is kept as the number of its row in Laender and chosen by its name.
    m_felder->Auswahl(ed_land, QStringLiteral("Land"));
    for (int sprache = 0; sprache < 5; ++sprache)
        for (int block = 0; block < 4; ++block)
            m_felder->Text(ed_fuss[sprache][block],
                           QStringLiteral("Fusstext%1%2").arg(block + 1).arg(QLatin1String(kSpaltenSuffix[sprache])));
}
