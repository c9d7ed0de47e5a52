/*
 * Lets the user spread an article's quantity over up to thirty sizes and writes the result into
 * the row that asked for it. Zeige fills the fields from the call and runs the dialog; FormShow
 * then loads the size names and the stock. The user types quantities or has a total split
 * according to stock, and btn_uebergebenClick hands them over. The session's AufrufKontext decides
 * the target and the allowed range, so it must be set before Zeige; closing resets it.
 */
#include "documents/entry/frm_groessenauswahl.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/rules/groessenaufteilung.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

RV_INSTANZ(Tfrm_groessenauswahl, frm_groessenauswahl);

namespace {
// The count is tied to more than the arrays: the schema columns Bez1 to Bez30, the row fields
// Menge1 to Menge30 and the three rows of ten in the grid all depend on it.
constexpr int kGroessen = 30;
// Indexed by the position in rg_schrittweite, so the order here must match the captions of that
// group.
const int kSchritte[] = {1, 10, 50, 100};

// Starts with the wide range on both sides; SetzeMengenbereich later sets the lower limit that
// fits the call.
QSpinBox* Mengenfeld(QWidget* parent, const QString& name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(-999999, 999999);
    return s;
}

struct TZielSeite {
    TAufrufKontext code;
    TBelegArt art;
};
// Maps the calling context to the document whose entry table receives the sizes. akLsErstellen is
// missing on purpose of the lookup: it writes to a query and has its own branch at the end of
// btn_uebergebenClick.
const TZielSeite kZiele[] = {{akLieferschein, baLieferschein}, {akRechnung, baRechnung}, {akAuftrag, baAuftrag},
                             {akAngebot, baAngebot},           {akBestellung, baBestellung}};

bool InBearbeitung(const TDataSet* t) { return t->State() == dsEdit || t->State() == dsInsert; }
} // namespace

Tfrm_groessenauswahl::Tfrm_groessenauswahl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_groessenauswahl"));
    setWindowTitle(QStringLiteral("Größenauswahl"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    ed_artikel = MakeEdit(this, "ed_artikel");
    ed_artikel->setReadOnly(true);
    ed_artikelbez = MakeEdit(this, "ed_artikelbez");
    ed_artikelbez->setReadOnly(true);
    // The hidden fields carry parameters of the call from Zeige to the later steps. Size schema,
    // store and the on-exit flag are read back from them, so they must stay even though nobody
    // sees them.
    ed_ID_GS = MakeEdit(this, "ed_ID_GS", QStringLiteral("-1"));
    ed_ID_GS->hide();
    ed_lagerort = MakeEdit(this, "ed_lagerort", QStringLiteral("-17"));
    ed_lagerort->hide();
    cb_onexit = MakeCheck(this, "cb_onexit", QString());
    cb_onexit->hide();
    kopf->addWidget(ed_artikel);
    kopf->addWidget(ed_artikelbez, 1);
    layout->addLayout(kopf);

    // Three rows of ten sizes: name, quantity, stock.
    auto* raster = new QGridLayout;
    for (int i = 0; i < kGroessen; ++i) {
        // Each block of ten sizes takes three grid rows. For i = 23 this gives row 6 and column 3:
        // the name of size 24 in row 6, its quantity in row 7 and its stock in row 8.
        const int zeile = (i / 10) * 3, spalte = i % 10;
        lbl_bez[i] = new QLabel(this);
        lbl_bez[i]->setObjectName(QStringLiteral("lbl_bez%1").arg(i + 1));
        ed_menge[i] = Mengenfeld(this, QStringLiteral("ed_menge%1").arg(i + 1));
        l[i] = new QLabel(this);
        l[i]->setObjectName(QStringLiteral("l%1").arg(i + 1));
        raster->addWidget(lbl_bez[i], zeile, spalte);
        raster->addWidget(ed_menge[i], zeile + 1, spalte);
        raster->addWidget(l[i], zeile + 2, spalte);
        connect(ed_menge[i], &QSpinBox::valueChanged, this, &Tfrm_groessenauswahl::ed_menge1Change);
    }
    layout->addLayout(raster);

    auto* fuss = new QHBoxLayout;
    fuss->addWidget(MakeLabel(this, "lbl_gesamt", QStringLiteral("Gesamtmenge")));
    ed_gesamt = Mengenfeld(this, QStringLiteral("ed_gesamt"));
    fuss->addWidget(ed_gesamt);
    rg_schrittweite = new TRadioGroup(QStringLiteral("Schrittweite"), {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("50"),
                                                                        QStringLiteral("100")},
                                      this);
    rg_schrittweite->setObjectName(QStringLiteral("rg_schrittweite"));
    rg_schrittweite->SetItemIndex(0);
    fuss->addWidget(rg_schrittweite);
    btn_aufteilung = MakeButton(this, "btn_aufteilung", QStringLiteral("Aufteilung ermitteln"));
    fuss->addWidget(btn_aufteilung);
    layout->addLayout(fuss);
    auto* knoepfe = new QHBoxLayout;
    btn_uebergeben = MakeButton(this, "btn_uebergeben", QStringLiteral("A U S W A H L   ü b e r n e h m e n"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    knoepfe->addWidget(btn_uebergeben, 1);
    knoepfe->addWidget(btn_close);
    knoepfe->addWidget(btn_help);
    layout->addLayout(knoepfe);

    new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    connect(rg_schrittweite, &TRadioGroup::Click, this, &Tfrm_groessenauswahl::rg_schrittweiteClick);
    connect(btn_aufteilung, &QPushButton::clicked, this, &Tfrm_groessenauswahl::btn_aufteilungClick);
    connect(btn_uebergeben, &QPushButton::clicked, this, &Tfrm_groessenauswahl::btn_uebergebenClick);
    connect(btn_close, &QPushButton::clicked, this, &Tfrm_groessenauswahl::btn_closeClick);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_groessenauswahl::btn_helpClick);
    EnterWechseltFeld(this);
    frm_groessenauswahl = this;
}

// The range is set before the quantities, because a spin box clamps what it is given: with a
// minimum of 0 left from a sale, a purchase order's -5 would become 0. Store and quantities are
// optional, and when absent the fields keep what they held. The call returns only when the dialog
// has been closed.
void Tfrm_groessenauswahl::Zeige(const TGroessenAufruf& aufruf) {
    ed_ID_GS->setText(QString::number(aufruf.ID_GS));
    ed_artikel->setText(aufruf.Artikel);
    ed_artikelbez->setText(aufruf.Artikelbezeichnung);
    cb_onexit->setChecked(aufruf.BeimVerlassen);
    SetzeMengenbereich();
    if (aufruf.Lagerort)
        ed_lagerort->setText(*aufruf.Lagerort);
    if (aufruf.Mengen)
        SetMengen(*aufruf.Mengen);
    exec();
}

// ---- Quantities ---------------------------------------------------------------------------------------

void Tfrm_groessenauswahl::ClearMengen() { SetMengen(TGroessenArray{}); }

// Spin boxes hold whole numbers, so fractions are cut towards zero: 2.9 becomes 2 and -2.9 becomes
// -2. Each box whose value changes also triggers ed_menge1Change, so the total follows along.
void Tfrm_groessenauswahl::SetMengen(const TGroessenArray& mengen) {
    for (int i = 0; i < kGroessen; ++i)
        ed_menge[i]->setValue(static_cast<int>(std::trunc(mengen[i])));
}

TGroessenArray Tfrm_groessenauswahl::Mengen() const {
    TGroessenArray m{};
    for (int i = 0; i < kGroessen; ++i)
        m[i] = ed_menge[i]->value();
    return m;
}

int Tfrm_groessenauswahl::SumMengen() const {
    int s = 0;
    for (const QSpinBox* e : ed_menge)
        s += e->value();
    return s;
}

// The link runs one way: a changed size rewrites the total, but a typed total leaves the sizes
// alone. The two can therefore differ until the split is run or the sizes are corrected.
void Tfrm_groessenauswahl::ed_menge1Change() { ed_gesamt->setValue(SumMengen()); }

void Tfrm_groessenauswahl::rg_schrittweiteClick() {
    const int i = rg_schrittweite->ItemIndex();
    // A group without a choice has index -1 and falls back to steps of 1.
    const int schritt = i >= 0 && i < 4 ? kSchritte[i] : 1;
    ed_gesamt->setSingleStep(schritt);
    for (QSpinBox* e : ed_menge)
        e->setSingleStep(schritt);
}

// ---- Stock --------------------------------------------------------------------------------------------

bool Tfrm_groessenauswahl::LeseSchema() {
    for (QLabel* b : lbl_bez)
        b->clear();
    TQuery q(MainDb(), QStringLiteral("select * from Groessenschemas where ID_GS = :pID_GS"));
    q.Param(QStringLiteral("pID_GS"), ed_ID_GS->text().trimmed().toInt()).Open();
    // This flag is what the stock display and the hand-over depend on: without a schema neither
    // does anything. FormClose clears it again.
    m_schemaOffen = !q.IsEmpty();
    if (m_schemaOffen)
        for (int i = 0; i < kGroessen; ++i)
            lbl_bez[i]->setText(q.AsString(QStringLiteral("Bez%1").arg(i + 1)));
    return m_schemaOffen;
}

void Tfrm_groessenauswahl::ClearBestandLabels() {
    for (QLabel* b : l)
        b->clear();
}

// Picks the stock to work with. A negative store means the article's overall stock; 0 or above
// means the stock of that store. If the store has no entry for the article, the overall stock is
// returned all the same, and only `lagerortFehlt` tells the caller so.
TGroessenArray Tfrm_groessenauswahl::AngezeigterBestand(const TArtikelDaten& artikel, bool* lagerortFehlt) const {
    if (lagerortFehlt)
        *lagerortFehlt = false;
    const int lagerort = ed_lagerort->text().trimmed().toInt();
    if (lagerort < 0)
        return artikel.Lager;
    TArtikelLagerortDaten lo;
    ReadArtikelLagerortDaten(artikel.Artikel, lagerort, lo);
    if (!lo.Gefunden) {
        if (lagerortFehlt)
            *lagerortFehlt = true;
        return artikel.Lager;
    }
    return lo.Lager;
}

void Tfrm_groessenauswahl::ShowBestand(const TArtikelDaten& artikel) {
    ClearBestandLabels();
    if (!m_schemaOffen || !artikel.Gefunden)
        return;
    bool fehlt = false;
    const TGroessenArray bestand = AngezeigterBestand(artikel, &fehlt);
    // The overall stock returned as a fallback is not shown here, since it would pass for the
    // stock of the chosen store. The labels stay blank and the user gets a message.
    if (fehlt) {
        ShowMessage(QStringLiteral("keine Lagerbestände gefunden!\rÜberprüfen sie in den Lieferscheineinstellungen den Lagerort."));
        return;
    }
    for (int i = 0; i < kGroessen; ++i)
        if (!lbl_bez[i]->text().isEmpty())
            l[i]->setText(QStringLiteral("Bestand: ") + QLocale().toString(bestand[i], 'g', QLocale::FloatingPointShortest));
}

// ---- Showing and closing ------------------------------------------------------------------------------

void Tfrm_groessenauswahl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Raising the minimum also lifts values already in the boxes, so a negative quantity turns into 0
// when the context is not a purchase order.
void Tfrm_groessenauswahl::SetzeMengenbereich() {
    // A sale hands out goods: no size quantity below 0 can be typed for it. A purchase order keeps the
    // whole range.
    const int minimum = Session().AufrufKontext == akBestellung ? -999999 : 0;
    for (QSpinBox* e : ed_menge)
        e->setMinimum(minimum);
    ed_gesamt->setMinimum(minimum);
}

// The schema is read before the stock because ShowBestand relies on m_schemaOffen and labels only
// sizes that have a name.
void Tfrm_groessenauswahl::FormShow() {
    SetzeMengenbereich();
    LeseSchema();
    TArtikelDaten a;
    ReadArtikelDaten(ed_artikel->text(), a);
    ShowBestand(a);
    rg_schrittweiteClick();
}

void Tfrm_groessenauswahl::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

// Resets the calling context so that it does not carry over to the next call. Whoever needs it
// must read it before close().
void Tfrm_groessenauswahl::FormClose() {
    m_schemaOffen = false;
    Session().AufrufKontext = akKeiner;
}

void Tfrm_groessenauswahl::btn_closeClick() { close(); }

void Tfrm_groessenauswahl::btn_helpClick() { OpenHelpContext(270); }

// ---- Split --------------------------------------------------------------------------------------------

void Tfrm_groessenauswahl::btn_aufteilungClick() {
    const int gesamt = ed_gesamt->value();
    ClearMengen();
    // Clearing the sizes also sets the total to their sum through ed_menge1Change. A typed 12
    // would be lost as 0, so it is saved above and put back here.
    ed_gesamt->setValue(gesamt);
    if (ed_gesamt->value() <= 0)
        return ShowMessage(QStringLiteral("geben sie bitte eine Gesamtmenge ein!"));
    TArtikelDaten a;
    ReadArtikelDaten(ed_artikel->text(), a);
    if (!a.Gefunden)
        return ShowMessage(QStringLiteral("Artikeldaten nicht gefunden!"));
    // The split works on the stock the dialog shows: that of the chosen store when it has the article.
    const TGroessenArray lager = AngezeigterBestand(a);
    const int summe = GanzeLagersumme(lager);
    if (summe <= 0)
        return ShowMessage(QStringLiteral("kein Lagerbestand zum Aufteilen vorhanden!"));
    // Example: 50 wanted, 30 in stock. On yes, each size gets what its stock can give, and the
    // total follows from the boxes. On no, the sizes stay cleared and the typed 50 remains. Either
    // way no split is run.
    if (gesamt > summe) {
        if (AskYesNo(QStringLiteral("Lagerbestand zu klein!\rSoll vorhandener Lagerbestand übergeben werden?"))) {
            TGroessenArray ganz{};
            for (int i = 0; i < kGroessen; ++i)
                ganz[i] = AusgebbarerBestand(lager[i]);
            SetMengen(ganz);
        }
        return;
    }
    SetMengen(TeileGroessenAuf(gesamt, lager, static_cast<int>(RandomBounded(5))));
}

// ---- Hand-over ----------------------------------------------------------------------------------------

QString Tfrm_groessenauswahl::Groessentext() const {
    // One line per size with a quantity other than 0, each ended by a carriage return: 3 of M,
    // none of L and 2 of XL give "3 x M", then "2 x XL". Negative quantities are listed too.
    QString text;
    for (int i = 0; i < kGroessen; ++i)
        if (ed_menge[i]->value() != 0)
            text += ed_menge[i]->text() + QStringLiteral(" x ") + lbl_bez[i]->text() + QLatin1Char('\r');
    return text;
}

// Writes total, sizes and size text into the row chosen by the context, then closes. If the
// context matches no target, or its table is not open, nothing is written and the dialog stays
// open.
void Tfrm_groessenauswahl::btn_uebergebenClick() {
    if (!m_schemaOffen)
        return;
    // Needed because the total can be typed on its own; without this check the row's quantity
    // could disagree with its sizes.
    if (ed_gesamt->value() != SumMengen())
        return ShowMessage(QStringLiteral("Gesamtmenge ist nicht die Summe der Einzelmengen!"));
    const QString text = Groessentext();
    const TGroessenArray mengen = Mengen();
    // Read once up front, since close() leads to FormClose, which resets the context.
    const TAufrufKontext code = Session().AufrufKontext;
    for (const TZielSeite& z : kZiele) {
        if (z.code != code)
            continue;
        TErfassungsTabelle* t = FindErfassungsTabelle(z.art);
        if (!t || !t->Active())
            return;
        // A row already in edit or insert is used as it is. Otherwise an empty table gets a new
        // row and a filled one has its current row changed.
        if (!InBearbeitung(t))
            t->IsEmpty() ? t->Append() : t->Edit();
        t->SetValue(QStringLiteral("Menge"), ed_gesamt->value());
        for (int i = 0; i < kGroessen; ++i)
            t->SetValue(QStringLiteral("Menge%1").arg(i + 1), mengen[i]);
        t->SetValue(QStringLiteral("Zusatztext1"), text);
        // The page's own follow-up steps run while the values are in the row but before it is
        // posted here. ArtikelExit is left out when the call came with BeimVerlassen; MengeExit
        // runs in both cases because the quantity has just changed.
        if (frm_artikelpositionen) {
            if (!cb_onexit->isChecked())
                frm_artikelpositionen->ArtikelExit(z.art);
            frm_artikelpositionen->MengeExit(z.art);
        }
        // The state is asked again, as the steps above may have changed it; Post is called only on
        // a row still in edit or insert.
        if (InBearbeitung(t))
            t->Post();
        // The modal dialog is closed first, and then the cursor goes to the text field of the
        // page, if it has one.
        close();
        if (frm_artikelpositionen)
            if (TBelegSeite* s = frm_artikelpositionen->FindeSeite(z.art); s && s->ed_text)
                s->ed_text->setFocus();
        return;
    }
    // The order overview takes the sizes into fields of its own, ending in "u", and the total as
    // the part quantity. Here a row is only ever edited, not appended.
    if (code == akLsErstellen && qry_auftraege_uebersicht_details && qry_auftraege_uebersicht_details->Active()) {
        TDataSet* q = qry_auftraege_uebersicht_details;
        if (!InBearbeitung(q))
            q->Edit();
        q->SetValue(QStringLiteral("LS_RE_TeilMenge"), ed_gesamt->value());
        for (int i = 0; i < kGroessen; ++i)
            q->SetValue(QStringLiteral("Menge%1u").arg(i + 1), mengen[i]);
        q->SetValue(QStringLiteral("Zusatztext1u"), text);
        if (InBearbeitung(q))
            q->Post();
        close();
    }
}
