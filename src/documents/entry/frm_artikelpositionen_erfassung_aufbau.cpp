// Construction of the skeleton every entry page shares: the notebook page with its tabs, the pickers,
// header, positions and footer of the entry tab, the printer settings, the mail texts, the report captions
// per language and the form storage that keeps them where the caption and text service reads them.
#include "documents/entry/frm_artikelpositionen_erfassung.h"

#include "core/ui/druckerwahlfeld.h"
#include "core/ui/hilfe.h"
#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/feldbreite.h"
#include "core/ui/feldlaenge.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "core/ui/spaltenbreiten.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/positionsfelder.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungstabelle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Indexed by the language number 0 to 4, the same number that goes to SprachSuffix and
// TBelegTexte::Standard, so the order here has to match theirs. The names only title the tabs of
// the proposed texts.
const char* const kSprachnamen[5] = {"Deutsch", "Englisch", "Französisch", "Spanisch", "Frei"};

// For literals that hold letters beyond ASCII, such as "Französisch": read as Latin-1, each such
// letter would show as two wrong characters.
QString T(const char* text) { return QString::fromUtf8(text); }

// The suffix of the page whose translation tab holds a caption family.
QString SuffixDerFamilie(const QString& basis) {
    // ed_seitereport carries no page suffix, so it is named here outright; the suffix tests would
    // let it fall through to "re".
    if (basis.endsWith(QLatin1String("_ls")) || basis == QLatin1String("ed_seitereport"))
        return QStringLiteral("ls");
    // The underscore is part of the test, so a name that merely ends in the letters "an" does not
    // count as one of the "an" page.
    for (const char* sfx : {"au", "an", "be"})
        if (basis.endsWith(QLatin1Char('_') + QLatin1String(sfx)))
            return QLatin1String(sfx);
    // Another family without a page suffix that belongs to one certain page.
    if (basis == QLatin1String("ed_angebotgueltig"))
        return QStringLiteral("an");
    // The fallback makes the mapping total: a family always gets exactly one suffix. A new family
    // without a known ending therefore turns up among the captions of the "re" page unless it is
    // added above.
    return QStringLiteral("re");
}

// Creates a widget whose class takes the parent as its only constructor argument; the parent owns
// it. The object name matters beyond debugging: findChild looks tabs up by it, and the form
// storage builds its entries from it, so renaming a widget loses its stored value.
template <class W>
W* Neu(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

QLineEdit* Edit(QWidget* parent, const QString& name) { return Neu<QLineEdit>(parent, name); }

QLabel* Beschriftung(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The temporary byte array behind constData() lives until the whole call has ended, so the pointer
// is valid inside MakeButton. Putting it into a variable first would leave it dangling.
QPushButton* Knopf(QWidget* parent, const QString& name, const QString& text) {
    return MakeButton(parent, name.toLatin1().constData(), text);
}
} // namespace

// Creates no widgets, only copies the basics of the definition into s and makes the page known to
// the frame. The fields of s that point to widgets are filled by Aufbauen, so nothing may use them
// before that has run.
TErfassungsSeite::TErfassungsSeite(Tfrm_artikelpositionen& rahmen, const TSeitenDef& def) : TEditorSeite(rahmen), m_def(def) {
    s.Art = def.Art;
    s.Name = QString::fromLatin1(def.Name);
    s.Suffix = QString::fromLatin1(def.Suffix);
    s.Titel = QString::fromLatin1(def.Titel);
    s.Kontext = def.Kontext;
    // A derived page is not constructed yet at this point, so a virtual call through the pointer
    // would not reach its overrides while Anmelden runs.
    rahmen.Anmelden(this);
}

// Appends the page's suffix: on the page with the suffix "ls", "ed_kunde" becomes "ed_kunde_ls".
// It keeps the names of like fields on different pages apart.
QString TErfassungsSeite::SeitenName(const char* basis) const { return QString::fromLatin1(basis) + QLatin1Char('_') + s.Suffix; }

// Searches all levels below the tab widget and returns null when no tab has that name, so the name
// has to be one from m_def.Tabs.
QWidget* TErfassungsSeite::Tab(const char* name) const { return s.pc->findChild<QWidget*>(QLatin1String(name)); }

// Builds the page in an order the steps depend on: first the tabs, then the three panels of the
// entry tab, then the footer row, which uses widgets from BaueFuss, then the texts, and the
// storage at the end. What m_def leaves out is not built, so code that works on every page has to
// test the optional pointers of s.
void TErfassungsSeite::Aufbauen() {
    s.btn_seite = Rahmen().NeuerSeitenknopf(QString::fromLatin1(m_def.Knopf), T(m_def.KnopfText), Art());
    s.seite = new QWidget(Rahmen().nb_1);
    s.seite->setObjectName(s.Name);
    Rahmen().nb_1->addWidget(s.seite);
    auto* layout = new QVBoxLayout(s.seite);
    layout->setContentsMargins(0, 0, 0, 0);
    s.pc = Neu<QTabWidget>(s.seite, QString::fromLatin1(m_def.Reiter));
    layout->addWidget(s.pc);
    for (const auto& [name, caption] : m_def.Tabs) {
        auto* tab = new QWidget(s.pc);
        tab->setObjectName(QString::fromLatin1(name));
        s.pc->addTab(tab, T(caption));
    }
    // Relies on the entry tab being the first one in m_def.Tabs. With an empty list widget(0)
    // would be null and the entry tab's layout would have no widget to sit in.
    s.ts_erfassung = s.pc->widget(0);

    // Entry tab: the pickers at the left, header, positions and footer at the right.
    auto* split = new QSplitter(s.ts_erfassung);
    auto* tabLayout = new QVBoxLayout(s.ts_erfassung);
    tabLayout->setContentsMargins(2, 2, 2, 2);
    tabLayout->addWidget(split);
    // A supplier page gets no customer and article lists; the splitter then holds the right part
    // alone.
    if (!m_def.Lieferant)
        split->addWidget(BauePicker(split));
    auto* rechts = new QWidget(split);
    rechts->setObjectName(SeitenName("pnl_erfassung"));
    auto* spalte = new QVBoxLayout(rechts);
    spalte->setContentsMargins(0, 0, 0, 0);
    split->addWidget(rechts);
    // The index of the part just added: 1 with the pickers in front of it, 0 on a supplier page.
    // Either way the stretch goes to the entry side and not to the lists.
    split->setStretchFactor(split->count() - 1, 3);
    // Each of the three appends its own widgets to the column of rechts, so the order of the calls
    // is the order on the screen from top to bottom. BaueFuss also has to come before the buttons,
    // which take s.pnl_fuss as their parent.
    BaueKopf(rechts);
    BauePositionen(rechts);
    BaueFuss(rechts);

    s.btn_drucken = Knopf(s.pnl_fuss, QString::fromLatin1(m_def.Drucken), QStringLiteral("Drucken [F8]"));
    s.btn_mailen = Knopf(s.pnl_fuss, QString::fromLatin1(m_def.Mailen), QStringLiteral("Email senden"));
    s.btn_cancel = Knopf(s.pnl_fuss, SeitenName("btn_cancel"), QStringLiteral("Neu/Abbruch"));
    // A definition without a number name gets no number field, and the footer row then leaves out
    // both the label and the field.
    if (m_def.Nummer) {
        s.ed_nummer = MakeCombo(s.pnl_fuss, m_def.Nummer, QStringLiteral("0"));
        s.ed_nummer->setObjectName(QString::fromLatin1(m_def.Nummer));
    }
    auto* fuss = new QHBoxLayout;
    if (s.ed_nummer) {
        fuss->addWidget(new QLabel(QString::fromLatin1(m_def.NummerText), s.pnl_fuss));
        fuss->addWidget(s.ed_nummer);
    }
    fuss->addWidget(new QLabel(QStringLiteral("Periode"), s.pnl_fuss));
    fuss->addWidget(s.ed_periode);
    // The only stretching item of the row: the bar takes the spare width and pushes the three
    // buttons to the right edge.
    fuss->addWidget(s.pb, 1);
    fuss->addWidget(s.btn_cancel);
    fuss->addWidget(s.btn_mailen);
    fuss->addWidget(s.btn_drucken);
    // The cast holds because BaueFuss gives the panel a QVBoxLayout. If that layout changes its
    // type, this line has to change with it.
    static_cast<QVBoxLayout*>(s.pnl_fuss->layout())->addLayout(fuss);

    // Settings and mail tabs.
    if (QWidget* einstellungen = s.pc->findChild<QWidget*>(SeitenName("ts_einstellungen")))
        BaueDruckerEinstellungen(einstellungen);
    // Found by its suffixed name, for example "ts_email_ls". A page whose m_def.Tabs lists no such
    // tab is built without mail fields; the settings tab above works the same way.
    if (QWidget* mail = s.pc->findChild<QWidget*>(SeitenName("ts_email")))
        BaueMailTexte(mail);

    // The report captions of the page, one edit per language.
    QStringList familien;
    // Subject and body families are left out because BaueMailTexte builds their fields on the mail
    // tab; taking them here too would create a second set of widgets with the same names. Of the
    // rest, the page takes those that SuffixDerFamilie assigns to its own suffix.
    for (const QString& basis : BelegTextFamilien())
        if (!basis.startsWith(QLatin1String("ed_subject_")) && !basis.startsWith(QLatin1String("me_body_")) &&
            SuffixDerFamilie(basis) == s.Suffix)
            familien << basis;
    BaueUebersetzung(UebersetzungsFlaeche(Tab(m_def.Uebersetzung)), familien);
    // Runs after all the other builders because it searches the finished page for language fields.
    // A language field created later than this would not be among the stored entries.
    BaueSpeicher();

    // The commands that a page without them says are not available yet.
    for (QPushButton* b : {s.btn_kopfok_stammkunde, s.btn_kopfok_einmalkunde})
        if (b)
            connect(b, &QPushButton::clicked, this, [this] { KopfOk(); });
    // Both commands save first, through the same method; the captured button tells Speichern which
    // of the two was pressed.
    for (QPushButton* b : {s.btn_drucken, s.btn_mailen})
        connect(b, &QPushButton::clicked, this, [this, b] { Speichern(b); });
}

// Builds the customer list above the article list, both from the same lambda, and returns the box
// for the caller to place. Only pages for customers call it, so on a supplier page the picker
// pointers of s are not set here.
QWidget* TErfassungsSeite::BauePicker(QWidget* parent) {
    // The delivery-note page's pickers carry the bare names, the other pages' the suffix.
    const QString sfx = m_def.KurzeNamen ? QString() : QLatin1Char('_') + s.Suffix;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("pnl_picker") + sfx);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    // The combo box, line edit and grid are passed as references to pointers, so the lambda stores
    // the new widgets directly in the fields of s named at the call.
    auto liste = [&](const char* gruppe, const char* suche, const char* grid, TSqlWindowModel* model, QComboBox*& g,
                     QLineEdit*& e, TFensterGrid*& gr, const char* titel) {
        auto* rahmen = new QGroupBox(T(titel), box);
        auto* l = new QVBoxLayout(rahmen);
        g = new QComboBox(rahmen);
        g->setObjectName(QString::fromLatin1(gruppe) + sfx);
        // the groups come after the first show: the box takes the width of the longest as they arrive
        g->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        e = Edit(rahmen, QString::fromLatin1(suche) + sfx);
        e->setPlaceholderText(QStringLiteral("Suchbegriff eingeben"));
        gr = Neu<TFensterGrid>(rahmen, QString::fromLatin1(grid) + sfx);
        gr->SetFenster(model);
        SpaltenNachInhalt(gr, QStringLiteral("Name"));  // the number as wide as it shows, the name the rest
        gr->setFocusPolicy(Qt::ClickFocus);
        l->addWidget(g);
        l->addWidget(e);
        l->addWidget(gr, 1);
        col->addWidget(rahmen, 1);
    };
    // The two models belong to the frame, not to the page. Every page with pickers shows the same
    // qry_kunden and qry_artikeln, so a filter set from one page also changes what the lists of
    // the others show.
    liste("ed_kundengruppe", "ed_kundensuche", "gr_kunden", Rahmen().qry_kunden, s.ed_kundengruppe, s.ed_kundensuche, s.gr_kunden,
          "Kunden");
    liste("ed_artikelgruppe", "ed_artikelsuche", "gr_artikeln", Rahmen().qry_artikeln, s.ed_artikelgruppe, s.ed_artikelsuche,
          s.gr_artikeln, "Artikel");
    // The casts give the list a single element type; with QComboBox and QLineEdit pointers mixed
    // the compiler could not deduce one.
    for (QWidget* w : {static_cast<QWidget*>(s.ed_kundengruppe), static_cast<QWidget*>(s.ed_kundensuche),
                       static_cast<QWidget*>(s.ed_artikelgruppe), static_cast<QWidget*>(s.ed_artikelsuche)})
        w->setFocusPolicy(Qt::ClickFocus);  // Tab and Enter walk through the document, not the lists
    return box;
}

// Lays the header out on a grid. Rows 0 to 3 exist on every page; the invoice recipient in row 4,
// the one-time customer switch and its panel are added for customer pages only.
void TErfassungsSeite::BaueKopf(QWidget* parent) {
    s.pnl_kopf = new QGroupBox(QStringLiteral("Kopfdaten"), parent);
    s.pnl_kopf->setObjectName(SeitenName("pnl_kopf"));
    // The parent must already have a layout; Aufbauen installs the column on it before calling the
    // builders. The same holds for BauePositionen and BaueFuss.
    parent->layout()->addWidget(s.pnl_kopf);
    auto* grid = new QGridLayout(s.pnl_kopf);
    const bool kurz = m_def.KurzeNamen;
    const bool lieferant = m_def.Lieferant;

    s.lbl_modus = Beschriftung(s.pnl_kopf, SeitenName("lbl_modus"), QStringLiteral("Erfassung"));
    s.ed_datum = Neu<QDateEdit>(s.pnl_kopf, SeitenName("ed_datum"));
    s.ed_datum->setCalendarPopup(true);
    s.ed_datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    s.ed_kunde = Edit(s.pnl_kopf, lieferant ? QStringLiteral("ed_lieferant") : SeitenName("ed_kunde"));
    // Derived from the name of the field beside it, so it comes out as "ed_kunde_ls_name" on the
    // "ls" page and as "ed_lieferant_name" on a supplier page.
    s.ed_kunde_name = Beschriftung(s.pnl_kopf, s.ed_kunde->objectName() + QStringLiteral("_name"), QStringLiteral("kein Kunde angeführt"));
    s.lbl_strasse = Beschriftung(s.pnl_kopf, kurz ? QStringLiteral("lbl_strasse") : SeitenName("lbl_strasse"), QString());
    s.lbl_plz_ort = Beschriftung(s.pnl_kopf, kurz ? QStringLiteral("lbl_plz_ort") : SeitenName("lbl_plz_ort"), QString());
    s.btn_kopfok_stammkunde = Knopf(s.pnl_kopf, SeitenName("btn_kopfok_stammkunde"), QStringLiteral("Kopfdaten OK"));
    grid->addWidget(s.lbl_modus, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), s.pnl_kopf), 0, 1);
    grid->addWidget(s.ed_datum, 0, 2);
    auto* kundeText = new QLabel(lieferant ? QStringLiteral("Lieferant") : QStringLiteral("Kunde"), s.pnl_kopf);
    grid->addWidget(kundeText, 1, 0);
    grid->addWidget(s.ed_kunde, 1, 1);
    grid->addWidget(s.ed_kunde_name, 1, 2, 1, 2);
    grid->addWidget(s.lbl_strasse, 2, 2, 1, 2);
    grid->addWidget(s.lbl_plz_ort, 3, 2, 1, 2);
    grid->addWidget(s.btn_kopfok_stammkunde, 1, 4);
    // Everything below deals with customers. On a supplier page the recipient, the switch and the
    // one-time panel are never created, and the confirmation button keeps its short text.
    if (lieferant)
        return;

    s.ed_rechnungsempfaenger = Edit(s.pnl_kopf, SeitenName("ed_rechnungsempfaenger"));
    s.ed_rechnungsempfaenger_name = Beschriftung(s.pnl_kopf, s.ed_rechnungsempfaenger->objectName() + QStringLiteral("_name"),
                                                 QStringLiteral("kein Kunde angeführt"));
    auto* empfaengerText = new QLabel(QStringLiteral("Rechnungsempf."), s.pnl_kopf);
    grid->addWidget(empfaengerText, 4, 0);
    grid->addWidget(s.ed_rechnungsempfaenger, 4, 1);
    grid->addWidget(s.ed_rechnungsempfaenger_name, 4, 2, 1, 2);

    s.sw_einmalkunde = new QCheckBox(QStringLiteral("Einmalkunde"), s.pnl_kopf);
    s.sw_einmalkunde->setObjectName(kurz ? QStringLiteral("sw_einmalkunde") : SeitenName("sw_einmalkunde"));
    grid->addWidget(s.sw_einmalkunde, 0, 4);
    s.pnl_einmalkunde = new QGroupBox(QStringLiteral("Einmalkunde"), s.pnl_kopf);
    s.pnl_einmalkunde->setObjectName(SeitenName("pnl_einmalkunde"));
    auto* eku = new QFormLayout(s.pnl_einmalkunde);
    s.ed_einmalkunde = Edit(s.pnl_einmalkunde, SeitenName("ed_einmalkunde"));
    s.ed_strasse = Edit(s.pnl_einmalkunde, SeitenName("ed_strasse"));
    s.ed_plz = Edit(s.pnl_einmalkunde, SeitenName("ed_plz"));
    s.ed_ort = Edit(s.pnl_einmalkunde, SeitenName("ed_ort"));
    for (QLineEdit* e : {s.ed_einmalkunde, s.ed_strasse, s.ed_plz, s.ed_ort})
        e->setMaxLength(255);
    eku->addRow(QStringLiteral("Name"), s.ed_einmalkunde);
    eku->addRow(QStringLiteral("Strasse"), s.ed_strasse);
    eku->addRow(QStringLiteral("PLZ"), s.ed_plz);
    eku->addRow(QStringLiteral("Ort"), s.ed_ort);
    s.btn_kopfok_einmalkunde = Knopf(s.pnl_einmalkunde, SeitenName("btn_kopfok_einmalkunde"), QStringLiteral("Kopfdaten OK"));
    eku->addRow(s.btn_kopfok_einmalkunde);
    // The suffix stands in the middle here, as in "ed_einmalkunde_ls_nummer"; SeitenName for the
    // full name would put it at the end. The field is in no layout and stays hidden, it only
    // carries a value that starts at "0".
    s.ed_einmalkunde_nummer = Edit(s.pnl_kopf, SeitenName("ed_einmalkunde") + QStringLiteral("_nummer"));
    s.ed_einmalkunde_nummer->setText(QStringLiteral("0"));
    s.ed_einmalkunde_nummer->hide();
    s.pnl_einmalkunde->hide();
    // under the date, across the rows and columns of the regular customer's fields it stands in for
    grid->addWidget(s.pnl_einmalkunde, 1, 0, 4, 5);
    // The one-time customer's panel takes the place of the regular customer's fields while it shows, so the
    // header keeps the height and width of a small screen. Connected before the page's own handler of the
    // switch, which then focuses the field the user goes on with.
    const QList<QWidget*> stammkunde{kundeText,           s.ed_kunde,       s.ed_kunde_name,          s.lbl_strasse,
                                     s.lbl_plz_ort,       empfaengerText,   s.ed_rechnungsempfaenger, s.ed_rechnungsempfaenger_name,
                                     s.btn_kopfok_stammkunde};
    // The list is captured by value because the local one is gone when the switch is used. The
    // handler only touches the regular fields; showing and hiding the one-time panel is left to
    // the page. It fires on a change of state only, which fits the start: switch off, panel
    // hidden, regular fields visible.
    connect(s.sw_einmalkunde, &QCheckBox::toggled, this, [stammkunde](bool an) {
        for (QWidget* w : stammkunde)
            w->setVisible(!an);
    });

    const QString knopfText = QStringLiteral("Kopfdaten OK - %1 erfassen").arg(s.Name);
    s.btn_kopfok_stammkunde->setText(knopfText);
    s.btn_kopfok_einmalkunde->setText(knopfText);
}

void TErfassungsSeite::BauePositionen(QWidget* parent) {
    s.pnl_details = new QGroupBox(QStringLiteral("Positionen"), parent);
    s.pnl_details->setObjectName(SeitenName("pnl_details"));
    parent->layout()->addWidget(s.pnl_details);
    auto* grid = new QGridLayout(s.pnl_details);
    int spalte = 0;
    // Puts the caption in row 0 and the field in row 1 of the same column, then moves on. After
    // the last call spalte is the number of columns, which the stretch below counts back from.
    auto feld = [&](QWidget* w, const char* titel) {
        grid->addWidget(new QLabel(T(titel), s.pnl_details), 0, spalte);
        grid->addWidget(w, 1, spalte++);
    };
    s.ed_artikel = Edit(s.pnl_details, SeitenName("ed_artikel"));
    BegrenzeFeld(s.ed_artikel, 15, QStringLiteral("Artikel"));
    s.ed_artikel_name = Edit(s.pnl_details, SeitenName("ed_artikel") + QStringLiteral("_name"));
    // As long as the column the document's lines are stored in.
    BegrenzeFeld(s.ed_artikel_name, TErfassungsTabelle::ArtikelnameBreite(m_def.Lieferant ? baBestellung : m_def.Art),
                 QStringLiteral("Bezeichnung"));
    s.ed_menge = Edit(s.pnl_details, SeitenName("ed_menge"));
    s.ed_einzelpreis = MakeCombo(s.pnl_details, "ed_einzelpreis");
    // MakeCombo got the bare name; the suffix is added afterwards so that each page has its own.
    s.ed_einzelpreis->setObjectName(SeitenName("ed_einzelpreis"));
    feld(s.ed_artikel, "Artikel");
    feld(s.ed_artikel_name, "Bezeichnung");
    feld(s.ed_menge, "Menge");
    feld(s.ed_einzelpreis, "Einzelpreis");
    // An order to a supplier has no discount and, further down, no purchase price field. Both
    // pointers are tested again before they are handed to s.felder.
    if (!m_def.Lieferant) {
        s.ed_rabatt = Edit(s.pnl_details, SeitenName("ed_rabatt"));
        feld(s.ed_rabatt, "Rabatt %");
    }
    s.ed_text = Edit(s.pnl_details, SeitenName("ed_text"));
    BegrenzeFeld(s.ed_text, 200, QStringLiteral("Text"));
    // a free text: the layout would squeeze it to a few pixels before the price fields on a small screen
    ZeigtGanz(s.ed_text, QString(8, QLatin1Char('0')));
    feld(s.ed_text, "Text");
    if (!m_def.Lieferant) {
        s.ed_einkaufspreis = Edit(s.pnl_details, SeitenName("ed_einkaufspreis"));
        feld(s.ed_einkaufspreis, "EK-Preis");
    }
    grid->setColumnStretch(1, 3);
    // Aims at the free text. A customer page has seven columns with the text in 5, before the
    // purchase price: 7 - 2 = 5. A supplier page has five with the text last: 5 - 1 = 4. A new
    // column after the text has to be counted in here.
    grid->setColumnStretch(spalte - (m_def.Lieferant ? 1 : 2), 3);

    // Ties each input to a named value of the position and to its kind: text, number or price. The
    // optional fields are registered only where they were created.
    s.felder = new TPositionsFelder(this);
    s.felder->Text(s.ed_artikel, QStringLiteral("Artikel"));
    s.felder->Text(s.ed_artikel_name, QStringLiteral("ArtikelName"));
    s.felder->Zahl(s.ed_menge, QStringLiteral("Menge"));
    s.felder->Preis(s.ed_einzelpreis, QStringLiteral("Preis"));
    if (s.ed_rabatt)
        s.felder->Zahl(s.ed_rabatt, QStringLiteral("Rabatt"));
    s.felder->Text(s.ed_text, QStringLiteral("Text"));
    if (s.ed_einkaufspreis)
        s.felder->Zahl(s.ed_einkaufspreis, QStringLiteral("Einkaufspreis"));

    // A child of the right part and not of s.pnl_details, so disabling the input panel does not
    // disable the table of positions.
    s.gr_artikelpositionen = Neu<QTableView>(parent, SeitenName("gr_artikelpositionen"));
    s.gr_artikelpositionen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows as high as a line of text and a little air, not the style's 30 px: on a screen 700 px high the
    // positions between header and footer show four to six rows instead of three.
    s.gr_artikelpositionen->verticalHeader()->setDefaultSectionSize(s.gr_artikelpositionen->fontMetrics().height() + 8);
    parent->layout()->addWidget(s.gr_artikelpositionen);
    // The one stretching part of the column: extra height goes to the positions while header,
    // input and footer keep theirs. The cast relies on the QVBoxLayout made in Aufbauen.
    static_cast<QVBoxLayout*>(parent->layout())->setStretchFactor(s.gr_artikelpositionen, 1);
}

// Creates only the panel, the period and the progress bar. They are put into a row by Aufbauen,
// together with the buttons and the number field.
void TErfassungsSeite::BaueFuss(QWidget* parent) {
    s.pnl_fuss = new QGroupBox(QStringLiteral("Abschluss"), parent);
    s.pnl_fuss->setObjectName(SeitenName("pnl_fuss"));
    parent->layout()->addWidget(s.pnl_fuss);
    // The layout installs itself on the panel, which then owns it, so the pointer need not be
    // kept; Aufbauen fetches it through layout().
    new QVBoxLayout(s.pnl_fuss);
    s.ed_periode = MakeCombo(s.pnl_fuss, "ed_periode", QStringLiteral("0"));
    s.ed_periode->setObjectName(SeitenName("ed_periode"));
    // A period is a date in the form JJJJMMTT, for example 20240131, hence eight characters. The
    // next line makes the box wide enough to show all of them.
    s.ed_periode->lineEdit()->setMaxLength(8);
    ZeigtGanz(s.ed_periode, QStringLiteral("88888888"));
    s.pb = Neu<QProgressBar>(s.pnl_fuss, SeitenName("pb"));
    // The bar keeps its place while hidden, so the footer's buttons stay where the mouse expects them.
    QSizePolicy platz = s.pb->sizePolicy();
    platz.setRetainSizeWhenHidden(true);
    s.pb->setSizePolicy(platz);
    s.pb->hide();
}

void TErfassungsSeite::BaueDruckerEinstellungen(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Drucker"), parent);
    auto* form = new QFormLayout(box);
    s.cb_drucker = Neu<QComboBox>(box, SeitenName("cb_drucker"));
    s.cb_papier = Neu<QComboBox>(box, SeitenName("cb_papier"));
    s.cb_zufuhr = Neu<QComboBox>(box, SeitenName("cb_zufuhr"));
    for (QComboBox* c : {s.cb_drucker, s.cb_papier, s.cb_zufuhr}) {
        // An editable box takes a currentText that is not in its list. A fixed list would ignore
        // such a value, so a stored printer that is missing at the moment would be lost from view.
        c->setEditable(true);
        ZeigeDruckerwahl(c);
    }
    s.ed_anzahl = Neu<QSpinBox>(box, SeitenName("ed_anzahl"));
    s.ed_anzahl->setRange(1, 10);
    s.ed_anzahl->setValue(2);
    form->addRow(QStringLiteral("Drucker"), s.cb_drucker);
    form->addRow(QStringLiteral("Papier"), s.cb_papier);
    form->addRow(QStringLiteral("Zufuhr"), s.cb_zufuhr);
    form->addRow(QStringLiteral("Anzahl"), s.ed_anzahl);
    auto* layout = new QVBoxLayout(parent);
    layout->addWidget(box);
    Rahmen().RegistriereDrucker(Art(), s.cb_drucker, s.cb_papier, s.cb_zufuhr);

    // The proposed head and foot texts of a new document, one pair per language.
    const QString seite = QString::fromLatin1(m_def.Textseite);
    auto* texte = Neu<QTabWidget>(parent, QStringLiteral("pc_textvorschlaege_") + seite);
    for (int sprache = 0; sprache < 5; ++sprache) {
        auto* tab = new QWidget(texte);
        auto* form2 = new QFormLayout(tab);
        for (const char* basis : {"re_kopftextvorschlag_", "re_fusstextvorschlag_"}) {
            // The name is put together from the base, the text page and the language suffix.
            // BaueSpeicher builds the same names again without looking at the widgets, so a change
            // here has to be made there as well.
            auto* memo = Neu<QTextEdit>(tab, QString::fromLatin1(basis) + seite + SprachSuffix(sprache));
            // Pasted text loses its formatting, so the proposal stays plain text.
            memo->setAcceptRichText(false);
            memo->setMaximumHeight(90);
            form2->addRow(QString::fromLatin1(basis).contains(QLatin1String("kopf")) ? QStringLiteral("Kopftext")
                                                                                    : QStringLiteral("Abschlusstext"),
                          memo);
        }
        texte->addTab(tab, T(kSprachnamen[sprache]));
    }
    layout->addWidget(texte);
}

// Fills the mail tab with five subject fields and five bodies and reports each set to the frame as
// one language family, which is what lets one language be shown at a time.
void TErfassungsSeite::BaueMailTexte(QWidget* parent) {
    auto* form = new QFormLayout(parent);
    const QString betreff = QStringLiteral("ed_subject_") + s.Suffix, text = QStringLiteral("me_body_") + s.Suffix;
    // Declared with the base class because subjects are line edits and bodies are plain text
    // edits, and both go to the same registration call.
    std::array<QWidget*, 5> betreffe{}, texte{};
    // One row each for subject and text: the five languages' fields share it, one of them shown at a time
    // (ShowSprachFelder), so no caption stands without its field.
    auto* betreffZeile = new QWidget(parent);
    auto* textZeile = new QWidget(parent);
    auto* betreffLayout = new QVBoxLayout(betreffZeile);
    auto* textLayout = new QVBoxLayout(textZeile);
    for (QVBoxLayout* l : {betreffLayout, textLayout})
        l->setContentsMargins(0, 0, 0, 0);
    for (int sprache = 0; sprache < 5; ++sprache) {
        s.ed_subject[sprache] = Edit(betreffZeile, betreff + SprachSuffix(sprache));
        // The field starts with the standard text for its language; a text the user has stored can
        // take its place later.
        s.ed_subject[sprache]->setText(TBelegTexte::Standard(betreff, sprache));
        s.me_body[sprache] = Neu<QPlainTextEdit>(textZeile, text + SprachSuffix(sprache));
        s.me_body[sprache]->setPlainText(TBelegTexte::Standard(text, sprache));
        betreffLayout->addWidget(s.ed_subject[sprache]);
        textLayout->addWidget(s.me_body[sprache]);
        betreffe[sprache] = s.ed_subject[sprache];
        texte[sprache] = s.me_body[sprache];
    }
    form->addRow(QStringLiteral("Betreff"), betreffZeile);
    form->addRow(QStringLiteral("Text"), textZeile);
    Rahmen().RegistriereSprachfamilie(betreff, betreffe);
    Rahmen().RegistriereSprachfamilie(text, texte);
}

// Gives each family one grid row with its caption and five edits stacked in the same cell. The
// parent must not have a layout yet.
void TErfassungsSeite::BaueUebersetzung(QWidget* parent, const QStringList& familien) {
    auto* grid = new QGridLayout(parent);
    int zeile = 0;
    for (const QString& basis : familien) {
        std::array<QWidget*, 5> felder{};
        grid->addWidget(new QLabel(BelegTextBeschriftung(basis), parent), zeile, 0);
        for (int sprache = 0; sprache < 5; ++sprache) {
            QLineEdit* e = Edit(parent, basis + SprachSuffix(sprache));
            e->setText(TBelegTexte::Standard(basis, sprache));
            grid->addWidget(e, zeile, 1);  // one language shows at a time (ShowSprachFelder)
            felder[sprache] = e;
        }
        Rahmen().RegistriereSprachfamilie(basis, felder);
        ++zeile;
    }
    // zeile is now one past the last row. This empty row takes the spare height, so the captions
    // stay together at the top instead of spreading out.
    grid->setRowStretch(zeile, 1);
    // The help of the captions, one topic for every page.
    static const std::pair<const char*, const char*> kHilfe[] = {
        {"re", "SpeedButton14"}, {"ls", "SpeedButton16"}, {"au", "SpeedButton17"}, {"an", "SpeedButton18"}, {"be", "SpeedButton19"}};
    // The suffixes differ, so a page gets at most one help button, and a page whose suffix is not
    // in the list gets none.
    for (const auto& [suffix, name] : kHilfe)
        if (s.Suffix == QLatin1String(suffix)) {
            QPushButton* hilfe = Knopf(parent, QString::fromLatin1(name), QStringLiteral("?"));
            hilfe->setFocusPolicy(Qt::ClickFocus);
            grid->addWidget(hilfe, 0, 2);
            connect(hilfe, &QPushButton::clicked, this, [] { RunGeschuetzt([] { OpenHelpFile(470); }); });
        }
}

// Collects the names of everything the page stores. Plain widgets are listed as object name and
// property, for example "cb_drucker_ls.currentText"; texts get the entry name from
// BelegTextSchluessel.
void TErfassungsSeite::BaueSpeicher() {
    auto* fs = new TFormStorage(&Rahmen(), QString::fromLatin1(m_def.Speicher));
    fs->IniSection = kBelegEditorSektion;
    // The storages of all pages belong to the same frame, so the definition decides which of them
    // also keeps its placement.
    fs->StorePlacement = m_def.Platzierung;
    QStringList props;
    // These boxes exist only when the page has a settings tab, as does ed_anzahl below.
    for (QComboBox* c : {s.cb_drucker, s.cb_papier, s.cb_zufuhr})
        if (c)
            props << c->objectName() + QStringLiteral(".currentText");
    if (s.ed_anzahl)
        props << s.ed_anzahl->objectName() + QStringLiteral(".value");
    // The texts of the page, under the entries the caption and text service reads.
    for (QWidget* w : s.seite->findChildren<QWidget*>())
        if (Rahmen().IstSprachfeld(w))
            props << BelegTextSchluessel(w->objectName());
    // The proposed texts are not registered as language families by their builder, so they are
    // added by name: two kinds in five languages, ten entries. They are listed whether or not the
    // page has the settings tab that shows them.
    const QString seite = QString::fromLatin1(m_def.Textseite);
    for (const char* basis : {"re_kopftextvorschlag_", "re_fusstextvorschlag_"})
        for (int sprache = 0; sprache < 5; ++sprache)
            props << BelegTextSchluessel(QString::fromLatin1(basis) + seite + SprachSuffix(sprache));
    s.storage = fs;
    fs->StoredProps = props;
}
