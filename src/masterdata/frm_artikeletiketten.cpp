/*
 * Prints or previews article labels for all groups, one group or a single article. The constructor
 * builds the widgets in code and then loads the stored settings into them; each show refills the
 * group list and resets the tabs. Both print buttons end in Drucken, which copies the widget
 * states into a job and an output description and passes them to DruckeArtikelEtiketten. The seven
 * digit boxes form the EAN prefix, which is used here for single labels and read by the article
 * master from the stored settings.
 */
#include "masterdata/frm_artikeletiketten.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/prompts.h"
#include "core/report/frm_reportdesigner.h"
#include "core/report/report_files.h"
#include "core/rules/lookups.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/druckerwahlfeld.h"
#include "core/ui/formstorage.h"
#include "masterdata/artikeletiketten.h"
#include "masterdata/artikelstamm.h"
#include "masterdata/stammdaten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_ArtikelEtiketten, frm_ArtikelEtiketten);

namespace {
QString T(const char* text) { return QString::fromUtf8(text); }
// Runs parallel to Druckanzahlknoepfe: the button at index i stands for kAnzahlen[i] copies.
// Aufbau creates the buttons from this array, so a new count is added here alone.
constexpr int kAnzahlen[] = {1, 2, 3, 4, 5, 10};
} // namespace

Tfrm_ArtikelEtiketten::Tfrm_ArtikelEtiketten(QWidget* parent) : QDialog(parent) {
    Aufbau();
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // Needs Aufbau first, since that creates the storage object and the boxes the stored values go
    // into.
    LadeEinstellungen();
    frm_ArtikelEtiketten = this;
}

Tfrm_ArtikelEtiketten::~Tfrm_ArtikelEtiketten() = default;

void Tfrm_ArtikelEtiketten::Aufbau() {
    setObjectName(QStringLiteral("frm_ArtikelEtiketten"));
    setWindowTitle(QStringLiteral("Artikel-Etiketten"));
    auto* root = new QVBoxLayout(this);
    pc_etiketten = Named<QTabWidget>(this, "pc_etiketten");
    root->addWidget(pc_etiketten, 1);

    ts_etikettendruck = Named<QWidget>(pc_etiketten, "ts_etikettendruck");
    pc_etiketten->addTab(ts_etikettendruck, T("Etiketten drucken"));
    auto* dl = new QVBoxLayout(ts_etikettendruck);
    pc_1 = Named<QTabWidget>(ts_etikettendruck, "pc_1");
    dl->addWidget(pc_1);

    ts_gruppe = Named<QWidget>(pc_1, "ts_gruppe");
    pc_1->addTab(ts_gruppe, T("Alle Artikel in Artikelgruppe"));
    {
        auto* g = new QVBoxLayout(ts_gruppe);
        // Drucken reads the position, not the text: index 1 means the single group chosen below,
        // any other index all groups. The order of the two entries is therefore fixed.
        rg_artikelgruppe = Named<TRadioGroup>(ts_gruppe, "rg_artikelgruppe", T("Artikelruppen"),
                                              QStringList{T("Alle Artikelgruppen"), T("Spezielle Artikelgruppe")});
        rg_artikelgruppe->SetItemIndex(0);
        g->addWidget(rg_artikelgruppe);
        ed_artikelgruppe = Named<QComboBox>(ts_gruppe, "ed_artikelgruppe");
        ed_artikelgruppe->setToolTip(T("F5 öffnet die Liste"));
        g->addWidget(ed_artikelgruppe);
        cb_gruppenkopf = MakeCheck(ts_gruppe, "cb_gruppenkopf", T("Artikelgruppenbezeichnung andrucken"), true);
        g->addWidget(cb_gruppenkopf);
        auto* f = new QFormLayout;
        ed_anzahl = Named<QSpinBox>(ts_gruppe, "ed_anzahl");
        ed_anzahl->setRange(1, 10);
        ed_anzahl->setValue(1);
        f->addRow(T("Anzahl Drucke "), ed_anzahl);
        g->addLayout(f);
        g->addWidget(MakeLabel(ts_gruppe, nullptr, T("Druckanzahl für A4 Druck")));
        g->addStretch();
    }

    ts_artikel = Named<QWidget>(pc_1, "ts_artikel");
    pc_1->addTab(ts_artikel, T("spezieller Artikel"));
    {
        auto* g = new QGridLayout(ts_artikel);
        g->addWidget(new QLabel(T("Artikelnummer"), ts_artikel), 0, 0);
        ed_artikel = MakeEdit(ts_artikel, "ed_artikel");
        ed_artikel->setMaxLength(15);
        btn_artikel = MakeButton(ts_artikel, "btn_artikel", T("…"));
        g->addWidget(ed_artikel, 0, 1);
        g->addWidget(btn_artikel, 0, 2);
        lbl_artikelbez = MakeLabel(ts_artikel, "lbl_artikelbez", QString());
        g->addWidget(lbl_artikelbez, 1, 0, 1, 3);
        auto* box = new QGroupBox(T("Druckanzahl"), ts_artikel);
        auto* bl = new QHBoxLayout(box);
        for (int anzahl : kAnzahlen) {
            // The array is a named variable so that the pointer from constData stays valid through
            // the MakeButton call. The names run from M1 to M10.
            const QByteArray name = "M" + QByteArray::number(anzahl);
            QPushButton* b = MakeButton(box, name.constData(), QString::number(anzahl));
            b->setCheckable(true);
            // Auto-exclusive works among buttons of the same parent, here the group box. Together
            // with the first button checked below, exactly one count is chosen at a time, which
            // Druckanzahl relies on.
            b->setAutoExclusive(true);
            bl->addWidget(b);
            Druckanzahlknoepfe << b;
        }
        Druckanzahlknoepfe.first()->setChecked(true);
        g->addWidget(box, 2, 0, 1, 3);
        g->setRowStretch(3, 1);
    }

    // The index of the chosen entry goes unchanged into TEtikettenDruck::Barcode, so the entries
    // must keep the order of the barcode constants such as ebEan13.
    rg_barcode = Named<TRadioGroup>(ts_etikettendruck, "rg_barcode", T("Barcode andrucken"),
                                    QStringList{T("keinen Barcode"), T("EAN13"), T("CODE 39")});
    rg_barcode->SetItemIndex(ebEan13);
    dl->addWidget(rg_barcode);
    cb_f4 = MakeCheck(ts_etikettendruck, "cb_f4", T("F4 voranstellen"));
    // Hidden from the user but still in effect: its state is stored with the other settings and
    // handed to the print job as F4.
    cb_f4->hide();
    dl->addWidget(cb_f4);
    cb_autoean13 = MakeCheck(ts_etikettendruck, "cb_autoean13",
                             T("bei Einzelartikel Etikettendruck automatisch EAN-13 Code generieren wenn nicht vorhanden"));
    dl->addWidget(cb_autoean13);

    ts_einstellungen = Named<QWidget>(pc_etiketten, "ts_einstellungen");
    pc_etiketten->addTab(ts_einstellungen, T("Einstellungen"));
    {
        auto* g = new QGridLayout(ts_einstellungen);
        cb_drucker = MakeCombo(ts_einstellungen, "cb_drucker");
        cb_papier = MakeCombo(ts_einstellungen, "cb_papier");
        cb_zufuhr = MakeCombo(ts_einstellungen, "cb_zufuhr");
        for (QComboBox* c : {cb_drucker, cb_papier, cb_zufuhr})
            ZeigeDruckerwahl(c);
        g->addWidget(new QLabel(T("Drucker "), ts_einstellungen), 0, 0);
        g->addWidget(cb_drucker, 0, 1, 1, 7);
        g->addWidget(new QLabel(T("Papier "), ts_einstellungen), 1, 0);
        g->addWidget(cb_papier, 1, 1, 1, 7);
        g->addWidget(new QLabel(T("Papierzufuhr "), ts_einstellungen), 2, 0);
        g->addWidget(cb_zufuhr, 2, 1, 1, 7);
        g->addWidget(new QLabel(T("Landcode"), ts_einstellungen), 3, 1, 1, 2);
        g->addWidget(new QLabel(T("Firmencode"), ts_einstellungen), 3, 3, 1, 5);
        const char vorgabe[] = "4300000";
        for (int i = 1; i <= 7; ++i) {
            const QByteArray name = "cb_" + QByteArray::number(i);
            auto* c = Named<QComboBox>(ts_einstellungen, name.constData());
            for (int z = 0; z <= 9; ++z)
                c->addItem(QString::number(z));
            // Box i takes character i - 1: cb_1 gets 4, cb_2 gets 3 and cb_3 to cb_7 get 0. The
            // change signals are connected further down, so setting these defaults saves nothing.
            c->setCurrentText(QString(QLatin1Char(vorgabe[i - 1])));
            g->addWidget(c, 4, i);
            // The order of this list is the order of the digits in the prefix.
            Praefixfelder << c;
        }
        g->addWidget(MakeLabel(ts_einstellungen, nullptr,
                               T("Codes, die nur im eigenen Geschäft gelten, beginnen mit 20 bis 29.")),
                     5, 0, 1, 8);
        btn_designer = MakeButton(ts_einstellungen, "btn_designer", T("Reportdesigner öffnen"));
        btn_original = MakeButton(ts_einstellungen, "btn_original", T("Original wiederherstellen"));
        g->addWidget(btn_designer, 6, 0, 1, 4);
        g->addWidget(btn_original, 6, 4, 1, 4);
        g->setRowStretch(7, 1);
    }

    auto* knoepfe = new QHBoxLayout;
    btn_vorschau = MakeButton(this, "btn_vorschau", T("Vorschau"));
    btn_drucken = MakeButton(this, "btn_drucken", T("Drucken"));
    btn_close = MakeButton(this, "btn_close", T("Schliessen"));
    knoepfe->addWidget(btn_vorschau);
    knoepfe->addWidget(btn_drucken);
    knoepfe->addStretch();
    knoepfe->addWidget(btn_close);
    root->addLayout(knoepfe);

    // The printers and their lists come from the system; the stored choice may name one not present now.
    cb_drucker->addItems(ReportPrinterNames());
    // No choice until the stored one is loaded: an empty choice reads as "Default", never as the first printer listed.
    cb_drucker->setCurrentIndex(-1);

    fs_artikeletiketten = new TFormStorage(this, QStringLiteral("fs_artikeletiketten"));
    // Only what is listed here outlives the form. The chosen group, the article number and the
    // copy buttons are left out and start afresh. EanPraefix reads the cb_1 to cb_7 entries by
    // these key names, so renaming a digit box also means changing that reader.
    QStringList props{QStringLiteral("cb_gruppenkopf.checked"), QStringLiteral("cb_drucker.currentText"),
                      QStringLiteral("cb_papier.currentText"),  QStringLiteral("cb_zufuhr.currentText"),
                      QStringLiteral("ed_anzahl.value"),        QStringLiteral("rg_barcode.itemIndex"),
                      QStringLiteral("cb_f4.checked"),          QStringLiteral("cb_autoean13.checked")};
    for (int i = 1; i <= 7; ++i)
        props << QStringLiteral("cb_%1.currentText").arg(i);
    fs_artikeletiketten->StoredProps = props;

    // Preview and print share one slot, which tells them apart by the sender.
    connect(btn_vorschau, &QPushButton::clicked, this, &Tfrm_ArtikelEtiketten::btn_vorschauClick);
    connect(btn_drucken, &QPushButton::clicked, this, &Tfrm_ArtikelEtiketten::btn_vorschauClick);
    connect(btn_designer, &QPushButton::clicked, this, &Tfrm_ArtikelEtiketten::btn_designerClick);
    connect(btn_original, &QPushButton::clicked, this, &Tfrm_ArtikelEtiketten::btn_originalClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::close);
    connect(btn_artikel, &QPushButton::clicked, this, &Tfrm_ArtikelEtiketten::ed_artikelButtonClick);
    connect(ed_artikel, &QLineEdit::editingFinished, this, &Tfrm_ArtikelEtiketten::ed_artikelExit);
    // textActivated fires only when the user picks an entry. Setting the printer from code while
    // loading therefore does not run cb_druckerChange, which would replace the stored paper and
    // bin.
    connect(cb_drucker, &QComboBox::textActivated, this, &Tfrm_ArtikelEtiketten::cb_druckerChange);
    // The article master builds its automatic codes from the stored digits: a changed digit is stored at once.
    for (QComboBox* c : Praefixfelder)
        connect(c, &QComboBox::currentTextChanged, this, [this] {
            // Loading changes the boxes one after another, and a save in between would write a
            // mixture. With 2012345 stored and cb_1 loaded first, the boxes would read 2300000 at
            // that moment, and this would overwrite the stored digits.
            if (!m_laedt)
                fs_artikeletiketten->Save();
        });
    EnterWechseltFeld(this);
}

void Tfrm_ArtikelEtiketten::LadeEinstellungen() {
    m_laedt = true;
    fs_artikeletiketten->Load();
    m_laedt = false;
    fs_artikeletikettenRestorePlacement();
}

// Runs after each load, when the printer box holds the stored name. Without one it falls back to
// "Default", and this has to happen first because the paper and bin lists are fetched for the
// printer shown.
void Tfrm_ArtikelEtiketten::fs_artikeletikettenRestorePlacement() {
    if (cb_drucker->currentText().trimmed().isEmpty())
        cb_drucker->setCurrentText(QStringLiteral("Default"));
    // The paper and bin lists belong to the printer; the stored choices stay shown.
    const QString papier = cb_papier->currentText().trimmed();
    // Both texts are taken before the lists are cleared, as clearing a box loses its current
    // entry. An empty paper choice becomes "Custom", an empty bin choice "Default".
    const QString zufuhr = cb_zufuhr->currentText().trimmed();
    cb_papier->clear();
    cb_papier->addItems(ReportPaperNames(cb_drucker->currentText()));
    cb_zufuhr->clear();
    cb_zufuhr->addItems(ReportBinNames(cb_drucker->currentText()));
    cb_papier->setCurrentText(papier.isEmpty() ? QStringLiteral("Custom") : papier);
    cb_zufuhr->setCurrentText(zufuhr.isEmpty() ? QStringLiteral("Default") : zufuhr);
}

void Tfrm_ArtikelEtiketten::cb_druckerChange() {
    cb_papier->clear();
    cb_papier->addItems(ReportPaperNames(cb_drucker->currentText()));
    cb_zufuhr->clear();
    cb_zufuhr->addItems(ReportBinNames(cb_drucker->currentText()));
    // Unlike after loading, the former paper and bin are dropped, because they belonged to the
    // other printer. The first entry of each new list is chosen, or none when the list is empty.
    cb_papier->setCurrentIndex(cb_papier->count() > 0 ? 0 : -1);
    cb_zufuhr->setCurrentIndex(cb_zufuhr->count() > 0 ? 0 : -1);
}

void Tfrm_ArtikelEtiketten::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An exception must not leave a Qt event handler, and LadeGruppen queries the database, so the
    // work runs inside RunGuarded.
    RunGuarded([this] { FormShow(); });
}

// Runs at every show, not just the first: groups added meanwhile appear, and the form is back on
// the group page with one copy, whatever was selected before.
void Tfrm_ArtikelEtiketten::FormShow() {
    LadeGruppen();
    pc_etiketten->setCurrentWidget(ts_etikettendruck);
    pc_1->setCurrentWidget(ts_gruppe);
    SetzeDruckanzahl(1);
}

void Tfrm_ArtikelEtiketten::LadeGruppen() {
    // The selected group number is remembered before the list is emptied, so a refill keeps the
    // user's choice even if the group was renamed or moved in the order.
    const QVariant gewaehlt = ed_artikelgruppe->currentData();
    ed_artikelgruppe->clear();
    TQuery q(MainDb(), QStringLiteral("select * from Artikelgruppen order by Name_AG"));
    // The entry shows the name and the number, while the number alone is kept as item data.
    // Drucken and the search below work with that data, so equal names do no harm.
    for (q.Open(); !q.Eof(); q.Next())
        ed_artikelgruppe->addItem(QStringLiteral("%1  (%2)").arg(q.AsString(QStringLiteral("Name_AG")))
                                      .arg(q.AsInteger(QStringLiteral("Artikelgruppe"))),
                                  q.AsInteger(QStringLiteral("Artikelgruppe")));
    // On the first fill nothing was selected and group 0 is looked for. If the wanted group is
    // missing, the first entry is taken; with an empty table the index is -1 and no group is
    // selected.
    const int index = ed_artikelgruppe->findData(gewaehlt.isValid() ? gewaehlt : QVariant(0));
    ed_artikelgruppe->setCurrentIndex(index >= 0 ? index : (ed_artikelgruppe->count() > 0 ? 0 : -1));
}

void Tfrm_ArtikelEtiketten::keyPressEvent(QKeyEvent* event) {
    // F5 acts on the field that has the focus: it opens the group list or the article selection.
    // It is consumed in other fields too and does not reach QDialog.
    if (event->key() == Qt::Key_F5) {
        if (ed_artikelgruppe->hasFocus())
            ed_artikelgruppe->showPopup();
        else if (ed_artikel->hasFocus())
            ed_artikelButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

int Tfrm_ArtikelEtiketten::Druckanzahl() const {
    for (int i = 0; i < Druckanzahlknoepfe.size(); ++i)
        if (Druckanzahlknoepfe[i]->isChecked())
            return kAnzahlen[i];
    return 1;
}

// Checks the button for the given count; a count without a button falls back to the first. For
// example, 4 gives index 3 and the button "4", while 7 matches nothing, leaves index 0 and selects
// "1".
void Tfrm_ArtikelEtiketten::SetzeDruckanzahl(int anzahl) {
    int knopf = 0;
    for (int i = 0; i < Druckanzahlknoepfe.size(); ++i)
        if (kAnzahlen[i] == anzahl)
            knopf = i;
    Druckanzahlknoepfe[knopf]->setChecked(true);
}

// Joins the digits from left to right as the boxes show them now, without going through the stored
// settings: 2, 0, 1, 2, 3, 4, 5 gives "2012345".
QString Tfrm_ArtikelEtiketten::Praefix() const {
    QString out;
    for (const QComboBox* c : Praefixfelder)
        out += c->currentText();
    return out;
}

void Tfrm_ArtikelEtiketten::ed_artikelButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akArtikelEtiketten, ed_artikel->text()))
        ShowMessage(kNichtVerfuegbar);
}

// Shows the name as confirmation of the number typed in. An unknown number clears the label, so
// the name of the previous article does not stay beside it.
void Tfrm_ArtikelEtiketten::ed_artikelExit() {
    TArtikelDaten daten;
    ReadArtikelDaten(ed_artikel->text().trimmed(), daten, MainDb());
    lbl_artikelbez->setText(daten.Gefunden ? daten.Name_AR : QString());
}

// Opens just this article as an updatable row and lets ArtikelEanErgaenzen fill in the code. The
// result is not looked at: if the article has a code already or the save is refused, printing
// simply goes on with what is stored.
void Tfrm_ArtikelEtiketten::ErgaenzeEan(const QString& artikel) {
    TDataSet qry_artikel(MainDb(), QStringLiteral("select * from Artikelstamm where Artikel = :partikel"));
    qry_artikel.SetUpdateTable(QStringLiteral("Artikelstamm"), {QStringLiteral("Artikel")});
    // A data set opened here has none of the article form's handlers. This one must be set before
    // the code is saved, or the row would be written without the check of the right, the user
    // stamp and the log line.
    qry_artikel.BeforePost = [](TDataSet& row) { ArtikelVorDemSpeichern(row, ArtikelSpeichernAusSession()); };
    qry_artikel.Param(QStringLiteral("partikel"), artikel).Open();
    ArtikelEanErgaenzen(qry_artikel, Praefix());
}

bool Tfrm_ArtikelEtiketten::Drucken(bool drucker) {
    TEtikettenDruck druck;
    druck.EinzelArtikel = pc_1->currentWidget() == ts_artikel;
    // Compared with 1 rather than 0, so that a radio group without a selection (-1) also means all
    // groups.
    druck.AlleGruppen = rg_artikelgruppe->ItemIndex() != 1;
    druck.Gruppe = ed_artikelgruppe->currentData().toInt();
    druck.Artikel = ed_artikel->text().trimmed();
    // No selection gives -1, which is raised to 0, the entry without a barcode.
    druck.Barcode = std::max(0, rg_barcode->ItemIndex());
    druck.Gruppenkopf = cb_gruppenkopf->isChecked();
    druck.F4 = cb_f4->isChecked();
    // Comes before the output because DruckeArtikelEtiketten receives only the article number and
    // the database, so a new code must already be saved to reach the label. This holds for the
    // preview as well: looking at a label can store a code in the article.
    if (druck.EinzelArtikel && cb_autoean13->isChecked())
        ErgaenzeEan(druck.Artikel);

    TEtikettenAusgabe ausgabe;
    ausgabe.Geraet = drucker ? TReportDevice::Printer : TReportDevice::Screen;
    ausgabe.Drucker = cb_drucker->currentText();
    ausgabe.Papier = cb_papier->currentText();
    ausgabe.Zufuhr = cb_zufuhr->currentText();
    // A preview is shown once whatever is set. On paper, a single article takes the checked copy
    // button and a group run the spin box: with "5" checked and the spin box at 2, a single
    // article gets 5 and a group run 2.
    ausgabe.Anzahl = !drucker ? 1 : druck.EinzelArtikel ? Druckanzahl() : ed_anzahl->value();
    ausgabe.Ausgeben = Ausgabe;
    return DruckeArtikelEtiketten(druck, ausgabe, MainDb());
}

// sender() is only set while a signal is being delivered; called directly, this slot would give a
// preview. Drucken's result is not used, so no message follows from here when it returns false.
void Tfrm_ArtikelEtiketten::btn_vorschauClick() { Drucken(sender() == btn_drucken); }

void Tfrm_ArtikelEtiketten::btn_designerClick() {
    const QString vorlage = ReportTemplatePath(TArtikelEtiketten::kTemplateFile);
    // When DesignerOeffnen is set, it takes the template path and the dialog below is not created.
    if (DesignerOeffnen) {
        DesignerOeffnen(vorlage);
        return;
    }
    Tfrm_reportdesigner designer(this);
    // The designer is shown only if the template could be opened; exec keeps this form waiting
    // until it is closed.
    if (designer.Open(vorlage))
        designer.exec();
}

void Tfrm_ArtikelEtiketten::btn_originalClick() { AskAndRestoreReportOriginal(TArtikelEtiketten::kTemplateFile); }

// Creates the form on first use and returns the same one from then on. The global pointer is read
// again after the creation because the constructor sets it.
Tfrm_ArtikelEtiketten* ArtikelEtikettenForm() {
    if (!frm_ArtikelEtiketten)
        CreateRegisteredInstance(QStringLiteral("frm_ArtikelEtiketten"));
    return frm_ArtikelEtiketten;
}
