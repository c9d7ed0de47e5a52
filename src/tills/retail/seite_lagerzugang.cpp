/*
 * Books incoming stock at the retail till. The user enters an article number or barcode,
 * btn_OKClick looks it up and opens the history of the article, and the keypad builds a quantity
 * that btn_0_lClick books. Between these steps the chosen article and size live only in the labels
 * lbl_artikel and lbl_groesse. A second list searches the notes of all articles and starts hidden.
 * An article handed over through RegisterLagerzugangZiel runs through the same lookup as a typed
 * one.
 */
#include "tills/retail/seite_lagerzugang.h"

#include "core/data/sqlwindowmodel.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/rules/kassenlagerzugang.h"
#include "tills/rules/kassentastatur.h"
#include "tills/retail/panel_bon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The digit keys use their digit as tag, so the other keys need values above 9. btn_0_lClick
// handles minus and booking itself; comma and clear go on to TastaturTaste with these values.
constexpr int kTagKomma = 10;
constexpr int kTagMinus = 100;
constexpr int kTagLoeschen = 200;
constexpr int kTagBuchen = 300;

// Stands for "no size". It is text because lbl_groesse stores the size, and the booking turns it
// back into a number. btn_OKClick compares with -17 directly, so both must change together.
const QString kKeinerGroesse = QStringLiteral("-17");

// Shared by both histories; the one over all articles puts the column Artikel in front.
QList<TSqlWindowModel::TSpalte> HistorienSpalten() {
    return {{QStringLiteral("ZeitStempel"), QStringLiteral("Zeit")},
            {QStringLiteral("Menge"), QStringLiteral("Menge +")},
            {QStringLiteral("Alterbestand"), QStringLiteral("Alter Bestand")},
            {QStringLiteral("Neuerbestand"), QStringLiteral("Neuer Bestand")},
            {QStringLiteral("Angestellter"), QString()},
            {QStringLiteral("Groessenbezeichnung"), QStringLiteral("Größe")},
            {QStringLiteral("Anmerkung"), QString()}};
}
} // namespace

TSeiteLagerzugang::TSeiteLagerzugang(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("ts_lagerzugang"));
    auto* v = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    v->addLayout(oben, 1);

    // Entry, result and keypad on the left.
    auto* links = new QVBoxLayout;
    oben->addLayout(links);
    rb_artikel_l = Named<QRadioButton>(this, "rb_artikel_l");
    rb_artikel_l->setText(QStringLiteral("Artikel F5"));
    rb_barcode_l = Named<QRadioButton>(this, "rb_barcode_l");
    rb_barcode_l->setText(QStringLiteral("Barcode F4"));
    for (QRadioButton* r : {rb_artikel_l, rb_barcode_l})
        r->setAutoExclusive(false);  // each clears the other itself, as the keys F4 and F5 do
    // With auto-exclusive off Qt no longer keeps exactly one button set. The pair starts here with
    // the article number, and the two click handlers keep it.
    rb_artikel_l->setChecked(true);
    auto* modus = new QHBoxLayout;
    modus->addWidget(rb_artikel_l);
    modus->addWidget(rb_barcode_l);
    links->addLayout(modus);

    ed_barcode_l = MakeEdit(this, "ed_barcode_l");
    BehaeltEnter(ed_barcode_l);
    btn_artikelstamm_l = MakeButton(this, "btn_artikelstamm_l", QStringLiteral("..."));
    btn_OK = MakeButton(this, "btn_OK", QStringLiteral("OK"));
    auto* eingabe = new QHBoxLayout;
    eingabe->addWidget(ed_barcode_l, 1);
    eingabe->addWidget(btn_artikelstamm_l);
    eingabe->addWidget(btn_OK);
    links->addLayout(eingabe);

    auto* ergebnis = new QGridLayout;
    links->addLayout(ergebnis);
    lbl_artikel = MakeLabel(this, "lbl_artikel", QString());
    lbl_artikelbezeichnung = MakeLabel(this, "lbl_artikelbezeichnung", QString());
    lbl_groesse = MakeLabel(this, "lbl_groesse", kKeinerGroesse);
    // The label stays hidden; it only remembers the size from the lookup to the booking.
    lbl_groesse->hide();
    ed_hinweis = MakeEdit(this, "ed_hinweis");
    ergebnis->addWidget(new QLabel(QStringLiteral("Artikel Nr.:"), this), 0, 0);
    ergebnis->addWidget(lbl_artikel, 0, 1);
    ergebnis->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), this), 1, 0);
    ergebnis->addWidget(lbl_artikelbezeichnung, 1, 1);
    ergebnis->addWidget(new QLabel(QStringLiteral("Anmerkung"), this), 2, 0);
    ergebnis->addWidget(ed_hinweis, 2, 1);

    pnl_zahlen_l = Named<QWidget>(this, "pnl_zahlen_l");
    auto* tasten = new QGridLayout(pnl_zahlen_l);
    ed_bar_l = MakeEdit(pnl_zahlen_l, "ed_bar_l", QStringLiteral("0"));
    // Read-only, so the user changes the quantity through the keys alone and each change passes
    // btn_0_lClick.
    ed_bar_l->setReadOnly(true);
    ed_bar_l->setAlignment(Qt::AlignRight);
    tasten->addWidget(ed_bar_l, 0, 0, 1, 3);
    struct TTaste {
        const char* name;
        const char* text;
        int tag, zeile, spalte;
    };
    const TTaste plan[] = {{"btn_7_l", "7", 7, 1, 0},     {"btn_8_l", "8", 8, 1, 1},        {"btn_9_l", "9", 9, 1, 2},
                           {"btn_4_l", "4", 4, 2, 0},     {"btn_5_l", "5", 5, 2, 1},        {"btn_6_l", "6", 6, 2, 2},
                           {"btn_1_l", "1", 1, 3, 0},     {"btn_2_l", "2", 2, 3, 1},        {"btn_3_l", "3", 3, 3, 2},
                           {"btn_0_l", "0", 0, 4, 0},     {"btn_10_l", ",", kTagKomma, 4, 1}, {"btn_100_l", "-", kTagMinus, 4, 2},
                           {"btn_200_l", "CL", kTagLoeschen, 5, 0}, {"btn_bar_l", "Menge +", kTagBuchen, 5, 1}};
    // Row 0 belongs to the display, so the keys begin in row 1. The booking key spans two columns
    // and fills the last row beside "CL".
    for (const TTaste& t : plan) {
        QPushButton* b = MakeButton(pnl_zahlen_l, t.name, QString::fromUtf8(t.text));
        b->setProperty("Tag", t.tag);
        tasten->addWidget(b, t.zeile, t.spalte, 1, t.tag == kTagBuchen ? 2 : 1);
        Tasten << b;
        // The tag is copied into the lambda, because the table is gone once the constructor has
        // ended.
        connect(b, &QPushButton::clicked, this, [this, tag = t.tag] { btn_0_lClick(tag); });
        if (t.tag == kTagBuchen)
            btn_bar_l = b;
    }
    links->addWidget(pnl_zahlen_l);
    links->addStretch(1);

    // The history of the article on the right.
    auto* rechts = new QVBoxLayout;
    oben->addLayout(rechts, 1);
    lbl_finden = MakeLabel(this, "lbl_finden", QStringLiteral("Nach Anmerkung suchen"));
    ed_finden = MakeEdit(this, "ed_finden");
    auto* finden = new QHBoxLayout;
    finden->addWidget(lbl_finden);
    finden->addWidget(ed_finden, 1);
    rechts->addLayout(finden);
    qry_lagerchronologie = new TSqlWindowModel(MainDb(), this);
    qry_lagerchronologie->setObjectName(QStringLiteral("qry_lagerchronologie"));
    qry_lagerchronologie->SetTable(LagerchronologieTabelle(), {QStringLiteral("ID")});
    qry_lagerchronologie->SetSpalten(HistorienSpalten());
    // The grid gets its model in HistorieOeffnen, so it stays empty until an article is found.
    gr_lagerchronologie = Named<TFensterGrid>(this, "gr_lagerchronologie");
    rechts->addWidget(gr_lagerchronologie, 1);

    // The history of all articles, docked at the bottom.
    lbl_anmerkungsuchen = MakeLabel(this, "lbl_anmerkungsuchen", QStringLiteral("global nach Anmerkung suchen"));
    ed_anmerkungsuchen = MakeEdit(this, "ed_anmerkungsuchen");
    auto* global = new QHBoxLayout;
    global->addWidget(lbl_anmerkungsuchen);
    global->addWidget(ed_anmerkungsuchen, 1);
    v->addLayout(global);
    // A model of its own, so the global search can filter without disturbing the history of the
    // chosen article.
    qry_lagerchronologieglobal = new TSqlWindowModel(MainDb(), this);
    qry_lagerchronologieglobal->setObjectName(QStringLiteral("qry_lagerchronologieglobal"));
    qry_lagerchronologieglobal->SetTable(LagerchronologieTabelle(), {QStringLiteral("ID")});
    qry_lagerchronologieglobal->SetSpalten(QList<TSqlWindowModel::TSpalte>{{QStringLiteral("Artikel"), QString()}} + HistorienSpalten());
    gr_globalanmerkung = Named<TFensterGrid>(this, "gr_globalanmerkung");
    v->addWidget(gr_globalanmerkung, 1);
    ZeigeGlobaleSuche(false);

    connect(rb_artikel_l, &QRadioButton::clicked, this, &TSeiteLagerzugang::rb_artikel_lClick);
    connect(rb_barcode_l, &QRadioButton::clicked, this, &TSeiteLagerzugang::rb_barcode_lClick);
    connect(ed_barcode_l, &QLineEdit::returnPressed, this, [this] { ed_barcode_lKeyDown(Qt::Key_Return); });
    connect(btn_artikelstamm_l, &QPushButton::clicked, this, &TSeiteLagerzugang::ed_barcode_lButtonClick);
    connect(btn_OK, &QPushButton::clicked, this, &TSeiteLagerzugang::btn_OKClick);
    connect(ed_finden, &QLineEdit::textChanged, this, &TSeiteLagerzugang::ed_findenChange);
    connect(ed_anmerkungsuchen, &QLineEdit::textChanged, this, &TSeiteLagerzugang::ed_anmerkungsuchenChange);
}

// Shows or hides both searches: besides the global one also lbl_finden and ed_finden, which search
// within the single article.
void TSeiteLagerzugang::ZeigeGlobaleSuche(bool sichtbar) {
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_anmerkungsuchen, ed_anmerkungsuchen, lbl_finden, ed_finden, gr_globalanmerkung})
        w->setVisible(sichtbar);
}

// Sets its own button as well: without auto-exclusive, a click on a button that is already set
// clears it, and neither mode would be chosen.
void TSeiteLagerzugang::rb_artikel_lClick() {
    rb_artikel_l->setChecked(true);
    rb_barcode_l->setChecked(false);
}

void TSeiteLagerzugang::rb_barcode_lClick() {
    rb_barcode_l->setChecked(true);
    rb_artikel_l->setChecked(false);
}

// Enter on a blank field does nothing, so the article already chosen stays; the OK button runs the
// lookup in any case.
void TSeiteLagerzugang::ed_barcode_lKeyDown(int key) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ed_barcode_l->text().trimmed().isEmpty())
        btn_OKClick();
}

// Looks up the input and makes the result the current article. The old article, size, quantity and
// history are cleared first, so that after a failed search "Menge +" does not meet the former
// article.
void TSeiteLagerzugang::btn_OKClick() {
    ed_bar_l->setText(QStringLiteral("0"));
    lbl_artikel->clear();
    lbl_artikelbezeichnung->clear();
    lbl_groesse->setText(kKeinerGroesse);
    HistorieSchliessen();

    TLagerzugangArtikel a = SucheLagerzugangArtikel(ed_barcode_l->text(), rb_barcode_l->isChecked());
    // A message ends the lookup. A description may come with it and is shown, while lbl_artikel
    // stays empty.
    if (!a.Meldung.isEmpty()) {
        ShowMessage(a.Meldung);
        if (!a.Bezeichnung.isEmpty())
            lbl_artikelbezeichnung->setText(a.Bezeichnung);
        return;
    }
    if (a.Artikel.isEmpty())
        return;
    if (a.BrauchtGroesse) {
        // Without a size chooser the size is -17, which lies outside 1 to 30 and ends in the same
        // message as any other invalid choice: 30 is accepted, 0 and 31 are not. The labels are
        // still empty at this point, so the article is not taken over.
        a.Groesse = m_kasse.Groessenwahl ? m_kasse.Groessenwahl(a.Artikel) : -17;
        if (a.Groesse < 1 || a.Groesse > 30) {
            ShowMessage(kLagerzugangGroesseFehlt);
            return;
        }
    }
    lbl_artikel->setText(a.Artikel);
    lbl_artikelbezeichnung->setText(a.Name);
    // Without a size the label keeps the "-17" set at the start.
    if (a.Groesse != -17)
        lbl_groesse->setText(QString::number(a.Groesse));
    HistorieOeffnen();
    ed_hinweis->clear();
    ed_hinweis->setFocus();
}

// Serves all keys of the keypad by their tag. Minus works on the text alone: "5" becomes "-5" and,
// pressed again, "--5".
void TSeiteLagerzugang::btn_0_lClick(int tag) {
    if (tag == kTagMinus) {
        // Each press puts one more sign in front; "Menge +" refuses what is then no number.
        ed_bar_l->setText(QLatin1Char('-') + ed_bar_l->text());
        return;
    }
    if (tag != kTagBuchen) {
        // The key is labelled with a comma, but the character passed on is the decimal sign of the
        // locale.
        ed_bar_l->setText(TastaturTaste(ed_bar_l->text(), tag, QLocale().decimalPoint().at(0)));
        return;
    }

    // On input that is no number the display stays as it is, so the user can see it and clear it
    // with "CL".
    const std::optional<double> menge = TastaturZahl(ed_bar_l->text());
    if (!menge) {
        ShowMessage(kLagerzugangMengeUngueltig);
        return;
    }
    TLagerzugang z;
    z.Artikel = lbl_artikel->text().trimmed();
    z.Menge = *menge;
    // Reads back what btn_OKClick stored: the size, or -17 for an article without one.
    z.Groesse = lbl_groesse->text().toInt();
    // The storage place is set only if the settings field holds a whole number; otherwise the
    // default of TLagerzugang remains.
    int lagerort = 0;
    if (ToInteger(m_kasse.Einstellungen1().ed_lagerort->text(), lagerort))
        z.Lagerort = lagerort;
    z.Angestellter = m_kasse.Bon().lbl_angestellter->text();
    z.Anmerkung = ed_hinweis->text();
    z.Firma = Session().CurrentFirma;
    const TLagerzugangErgebnis r = BucheLagerzugang(z);
    // A message means that the booking was refused; quantity and history then stay as they are.
    if (!r.Meldung.isEmpty()) {
        ShowMessage(r.Meldung);
        return;
    }
    // Only the quantity is reset. Article, size and note stay, so a further quantity can be booked
    // at once; the history is read again to include the booking.
    ed_bar_l->setText(QStringLiteral("0"));
    HistorieOeffnen();
}

// Opens the article master with the typed text. akBarcodeShop is also the target under which
// RegisterLagerzugangZiel registers ArtikelUebernehmen, which is how a chosen article gets back to
// this page.
void TSeiteLagerzugang::ed_barcode_lButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akBarcodeShop, ed_barcode_l->text().trimmed()))
        m_kasse.NichtVerfuegbar();
}

// Takes an article from another window. The value is an article number, so the mode changes to
// article before the lookup. True means that the page accepted the handover, not that the article
// was found; a disabled page returns false.
bool TSeiteLagerzugang::ArtikelUebernehmen(const QString& artikel) {
    if (!isEnabled())
        return false;
    ed_barcode_l->setText(artikel);
    rb_artikel_l->setChecked(true);
    rb_artikel_lClick();
    btn_OKClick();
    // btn_OKClick leaves the cursor in the note after a hit; here it goes back to the input field.
    ed_barcode_l->setFocus();
    return true;
}

// Reads the history of the article in lbl_artikel, newest first. The label must be filled before
// the call. The article is bound as a parameter, so a quote in it cannot break the filter.
void TSeiteLagerzugang::HistorieOeffnen() {
    qry_lagerchronologie->SetDatabase(MainDb());
    qry_lagerchronologie->SetFilter(QStringLiteral("Artikel = :partikel"), {{QStringLiteral("partikel"), lbl_artikel->text()}});
    qry_lagerchronologie->SetSort(QStringLiteral("ZeitStempel DESC"));
    qry_lagerchronologie->Refresh();
    // After a booking the grid still shows this model and the refresh is enough; only after
    // HistorieSchliessen must it be attached again.
    if (!m_historieOffen)
        gr_lagerchronologie->SetFenster(qry_lagerchronologie);
    m_historieOffen = true;
}

void TSeiteLagerzugang::HistorieSchliessen() {
    if (!m_historieOffen)
        return;
    // Detaching empties the grid but does not delete the model, which belongs to the page and is
    // used again for the next article.
    gr_lagerchronologie->setModel(nullptr);
    m_historieOffen = false;
}

// Moves the selection to a matching note of the current article and leaves the list unfiltered.
// With no match, or with an empty search field, the selection stays where it is.
void TSeiteLagerzugang::ed_findenChange() {
    if (!m_historieOffen)
        return;
    const QString text = ed_finden->text();
    if (text.isEmpty())
        return;
    // RowOfKey takes the key fields named in SetTable, here the ID alone.
    if (const std::optional<int> id = FindeAnmerkung(lbl_artikel->text(), text))
        gr_lagerchronologie->SelectRow(qry_lagerchronologie->RowOfKey({*id}));
}

void TSeiteLagerzugang::ed_anmerkungsuchenChange() {
    // Closed before the text is tested, so clearing the search field also empties the list.
    GlobalSchliessen();
    const QString text = ed_anmerkungsuchen->text().trimmed();
    if (text.isEmpty())
        return;
    try {
        const TLagerzugangFilter f = AnmerkungBeginntMit(text);
        qry_lagerchronologieglobal->SetDatabase(MainDb());
        qry_lagerchronologieglobal->SetFilter(f.Where, f.Params);
        // Groups the hits by article, the newest entry of each article first.
        qry_lagerchronologieglobal->SetSort(QStringLiteral("Artikel  ASC, ZeitStempel DESC"));
        qry_lagerchronologieglobal->Refresh();
        gr_globalanmerkung->SetFenster(qry_lagerchronologieglobal);
        // Set last, so the flag says the list is open only when loading and attaching have both
        // worked.
        m_globalOffen = true;
    } catch (const std::exception&) {
        // A search that cannot run lists nothing; the next keystroke tries again.
        qry_lagerchronologieglobal->SetFilter(QString());
        GlobalSchliessen();
    }
}

void TSeiteLagerzugang::GlobalSchliessen() {
    if (!m_globalOffen)
        return;
    gr_globalanmerkung->setModel(nullptr);
    m_globalOffen = false;
}

// Closes both lists. Each part returns at once if its list is closed, so repeated calls do no
// harm; the chosen article and the typed texts stay.
void TSeiteLagerzugang::Schliessen() {
    HistorieSchliessen();
    GlobalSchliessen();
}

void RegisterLagerzugangZiel() {
    // The form and the page are looked up at each handover and not at registration, so this may
    // run before the till form exists. Without form or page, or with the page disabled, the answer
    // is false.
    RegisterArtikelZiel(akBarcodeShop, [](const TArtikelUebergabe& a) {
        return frm_barverkauf && frm_barverkauf->ts_lagerzugang && frm_barverkauf->ts_lagerzugang->ArtikelUebernehmen(a.Artikel);
    });
}
