/*
 * Runs the cash book page of a till: a list of entries for a span of days with its sums, a form
 * for manual deposits and withdrawals, and an export of the list. What differs between tills comes
 * in as a TKassenbuchKasse of options and callbacks; the retail constructor builds one from the
 * till form. btn_anzeigen_kClick loads the list and sets m_offen, and until then new entries,
 * booking and export do nothing. A booking ends by putting the range on today and loading the list
 * again.
 */
#include "tills/retail/seite_kassenbuch.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/protokoll.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/frm_exportassistent.h"
#include "core/ui/fenstergrid.h"
#include "tills/fiscal/kassenbuch.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/kassengrid.h"
#include "tills/retail/panel_bon.h"
#include "tills/rules/barverkaufspeichern.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kBetragsformat = QStringLiteral(",0.00;-,0.00");
// Position at which the Rollen hook swaps the stored key for its words. It is a fixed index, so a
// new order in KassenbuchSpalten() needs a change here as well.
constexpr int kVorgangSpalte = 2;
const QColor kEinlageFarbe = QColor(0, 128, 0);     // green
const QColor kEntnahmeFarbe = QColor(128, 0, 0);    // maroon
} // namespace

namespace {
// Wires the page to the retail till. The callbacks hold the form by reference and read its fields
// when they are called, so a changed period or till number counts from the next entry on, and the
// form must outlive the page. Darf stays empty, which leaves entry and export open to everyone;
// RetailSeiten and Satzvorwahl keep their defaults.
TKassenbuchKasse ShopKassenbuch(Tfrm_barverkauf& kasse) {
    TKassenbuchKasse k;
    k.Buch = TKassenbuch::Shop;
    k.Seiten = kasse.pc_main;
    // Text that is no number gives 0, here as for the till number below.
    k.Periode = [&kasse] { return kasse.Bon().ed_periode_bv->text().toInt(); };
    k.Kassa = [&kasse] { return kasse.Einstellungen1().ed_kassanummer->text().trimmed().toInt(); };
    k.Tse = [&kasse] { return kasse.KassenTseLage(); };
    k.SollIstAnzeigen = [&kasse](bool an) { kasse.SollIstAnzeigen(an); };
    return k;
}
} // namespace

TSeiteKassenbuch::TSeiteKassenbuch(Tfrm_barverkauf& kasse, QWidget* parent) : TSeiteKassenbuch(ShopKassenbuch(kasse), parent) {}

// The parameter is moved into m_kasse before the body runs, so the body and its lambdas must use
// m_kasse; kasse is already emptied.
TSeiteKassenbuch::TSeiteKassenbuch(TKassenbuchKasse kasse, QWidget* parent) : QWidget(parent), m_kasse(std::move(kasse)) {
    setObjectName(QStringLiteral("ts_kassenjournal"));
    auto* v = new QVBoxLayout(this);

    // The list: days, display, export, the rows, the sums.
    auto* kopf = new QHBoxLayout;
    v->addLayout(kopf);
    ed_vondatum_k = Named<QDateEdit>(this, "ed_vondatum_k");
    ed_bisdatum_k = Named<QDateEdit>(this, "ed_bisdatum_k");
    for (QDateEdit* d : {ed_vondatum_k, ed_bisdatum_k}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    btn_anzeigen_k = MakeButton(this, "btn_anzeigen_k", QStringLiteral("Anzeigen"));
    btn_exportA = MakeButton(this, "btn_exportA", QStringLiteral("Export"));
    kopf->addWidget(new QLabel(QStringLiteral("von"), this));
    kopf->addWidget(ed_vondatum_k);
    kopf->addWidget(new QLabel(QStringLiteral("bis"), this));
    kopf->addWidget(ed_bisdatum_k);
    kopf->addWidget(btn_anzeigen_k);
    kopf->addWidget(btn_exportA);
    kopf->addStretch(1);
    cb_barverkaeufe = MakeCheck(this, "cb_barverkaeufe", QStringLiteral("nur Barverkäufe anzeigen"), true);
    // Hidden but still in use: btn_anzeigen_kClick hands its state to KassenbuchListe.
    cb_barverkaeufe->hide();

    qry_kassenbuch = new TSqlWindowModel(MainDb(), this);
    qry_kassenbuch->setObjectName(QStringLiteral("qry_kassenbuch"));
    // The cash book of the till decides the table once, here; a row is identified by Firma
    // together with ID_Kassenbuch.
    qry_kassenbuch->SetTable(KassenbuchTabelle(m_kasse.Buch), {QStringLiteral("Firma"), QStringLiteral("ID_Kassenbuch")});
    QList<TSqlWindowModel::TSpalte> spalten;
    for (const TExportSpalte& sp : KassenbuchSpalten())
        spalten.append(TSqlWindowModel::TSpalte{sp.Feld, sp.Titel});
    qry_kassenbuch->SetSpalten(spalten);
    auto* kassenbuch = Named<TKassenGrid>(this, "gr_kassenbuch");
    gr_kassenbuch = kassenbuch;
    m_formate = new TSpaltenFormate(gr_kassenbuch);
    // Columns 3 to 8 hold numbers. The samples below show the same layout by position: receipt,
    // time and business case in 0 to 2, a short number in 3, amounts in 4 to 8.
    for (int spalte = 3; spalte <= 8; ++spalte)
        m_formate->Setze(spalte, kBetragsformat);
    gr_kassenbuch->setItemDelegate(m_formate);
    gr_kassenbuch->SetFenster(qry_kassenbuch);
    kassenbuch->SetSpaltenMuster({QStringLiteral("AB-123456"), kZeitmuster, QStringLiteral("Trinkgeld Arbeitnehmer"), QStringLiteral("99,99"),
                                     kBetragsmuster, kBetragsmuster, kBetragsmuster, kBetragsmuster, kBetragsmuster});
    // The business cases in words; the rows keep their keys.
    qry_kassenbuch->Rollen = [](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        // Only the display text changes. Value() goes on giving the stored key, which is why the
        // export translates it on its own.
        if (role == Qt::DisplayRole && column == kVorgangSpalte)
            return KassenbuchVorgangText(m.Value(row, QStringLiteral("Vorgang")).toString());
        return {};
    };
    // The newest entry first; sorting by a title would hide that order.
    gr_kassenbuch->SortierenErlaubt = [](int) { return false; };
    // The list over the whole width, so every column shows whole; below it the sums, the entry and the
    // preset lists, so the page keeps the height of a laptop's screen.
    v->addWidget(gr_kassenbuch, 1);
    auto* unten = new QHBoxLayout;
    v->addLayout(unten);
    auto* links = new QVBoxLayout;
    auto* rechts = new QVBoxLayout;

    auto* summen = new QFormLayout;
    links->addLayout(summen);
    links->addStretch(1);
    ed_uebertrag = new TBetragsFeld(this, "ed_uebertrag");
    ed_einlagen = new TBetragsFeld(this, "ed_einlagen");
    ed_entnahmen = new TBetragsFeld(this, "ed_entnahmen");
    ed_kassenstand = new TBetragsFeld(this, "ed_kassenstand");
    summen->addRow(QStringLiteral("Übertrag"), ed_uebertrag);
    summen->addRow(QStringLiteral("Summe Einlagen"), ed_einlagen);
    summen->addRow(QStringLiteral("Summe Entnahmen"), ed_entnahmen);
    summen->addRow(QStringLiteral("Kassenstand"), ed_kassenstand);
    summen->addRow(QString(), new QLabel(QStringLiteral("Kassenstand = Übertrag+Einlagen-Entnahmen"), this));

    // The hand entries.
    auto* erfassung = new QVBoxLayout;
    auto* knoepfe = new QHBoxLayout;
    erfassung->addLayout(knoepfe);
    btn_neueeinlage = MakeButton(this, "btn_neueeinlage", QStringLiteral("neue Einlage"));
    btn_neueentnahme = MakeButton(this, "btn_neueentnahme", QStringLiteral("neue Entnahme"));
    knoepfe->addWidget(btn_neueeinlage);
    knoepfe->addWidget(btn_neueentnahme);
    knoepfe->addStretch(1);
    pnl_erfassung = Named<QWidget>(this, "pnl_erfassung");
    pnl_erfassung->setAutoFillBackground(true);
    erfassung->addWidget(pnl_erfassung);
    erfassung->addStretch(1);
    auto* e = new QFormLayout(pnl_erfassung);
    lbl_kassenbuchtitel = MakeLabel(pnl_erfassung, "lbl_kassenbuchtitel", QStringLiteral("Einlage erfassen"));
    e->addRow(lbl_kassenbuchtitel);
    ed_beleg = MakeEdit(pnl_erfassung, "ed_beleg");
    ed_beleg->setMaxLength(50);
    e->addRow(QStringLiteral("Beleg"), ed_beleg);
    ed_einlage = Named<QComboBox>(pnl_erfassung, "ed_einlage");
    ed_entnahme = Named<QComboBox>(pnl_erfassung, "ed_entnahme");
    auto* vorgang = new QHBoxLayout;
    // Both lists share one row of the form; Erfassungsmodus shows the one that fits the mode. They
    // are editable, so a business case outside the presets can be typed.
    for (QComboBox* c : {ed_einlage, ed_entnahme}) {
        c->setEditable(true);
        // as wide as its longest business case
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        vorgang->addWidget(c);
    }
    e->addRow(QStringLiteral("Vorgang"), vorgang);
    // The position in this list matters: the index becomes the class of the entry, and the data of
    // the item is read as the rate.
    ed_mwstsatz = Named<QComboBox>(pnl_erfassung, "ed_mwstsatz");
    e->addRow(QStringLiteral("UST\\Vorsteuer"), ed_mwstsatz);
    ed_brutto = Named<QDoubleSpinBox>(pnl_erfassung, "ed_brutto");
    ed_brutto->setDecimals(2);
    // A negative amount can be typed too and goes into the entry with its sign.
    ed_brutto->setRange(-999999999.99, 999999999.99);
    e->addRow(QStringLiteral("Betrag Brutto"), ed_brutto);
    btn_uebernehmenkassenbuch = MakeButton(pnl_erfassung, "btn_uebernehmenkassenbuch", QStringLiteral("Übernehmen"));
    e->addRow(btn_uebernehmenkassenbuch);
    // Sets colour, title and visible list for a deposit, matching the start value of m_einlage.
    // The panel, its title and both lists must exist by now.
    Erfassungsmodus(true);
    // From left to right: sums, entry form, options. Only the options take the spare width.
    unten->addLayout(links);
    unten->addLayout(erfassung);
    unten->addLayout(rechts, 1);

    // The sub-pages with the options.
    pc_kassenbuch = Named<QTabWidget>(this, "pc_kassenbuch");
    rechts->addWidget(pc_kassenbuch, 1);
    // Without RetailSeiten the switch and both check boxes are not made and their pointers stay
    // null. Code outside their own signals must test the pointer first, as the drawer check in
    // btn_uebernehmenkassenbuchClick does.
    if (m_kasse.RetailSeiten) {
        ts_aktivierung = Named<QWidget>(pc_kassenbuch, "ts_aktivierung");
        pc_kassenbuch->addTab(ts_aktivierung, QStringLiteral("Aktivierung"));
        TSeitenAufbau akt(ts_aktivierung);
        sw_kassenbuch = akt.Schalter("sw_kassenbuch", QStringLiteral("Kassenbuch"));
        auto* hinweis = akt.Anzeige("lbl_kassenbuchverwenden", QString(), QStringLiteral("Kassenbuch nicht verwenden"));
        akt.Anzeige("lbl_kassenbuchpflicht", QString(), QStringLiteral("Für Deutschland vorgeschrieben!"));
        // toggled also fires when code sets the switch, so the caption follows a state that is
        // loaded and not clicked.
        connect(sw_kassenbuch, &QCheckBox::toggled, hinweis, [hinweis](bool an) {
            hinweis->setText(an ? QStringLiteral("Kassenbuch verwenden") : QStringLiteral("Kassenbuch nicht verwenden"));
        });
    }
    ts_vortrag = Named<QWidget>(pc_kassenbuch, "ts_vortrag");
    pc_kassenbuch->addTab(ts_vortrag, QStringLiteral("Vortrag"));
    TSeitenAufbau vor(ts_vortrag);
    me_vorgangeinlagen = vor.Memo("me_vorgangeinlagen", QStringLiteral("Vorträge Einlagen"));
    me_vorgangentnahmen = vor.Memo("me_vorgangentnahmen", QStringLiteral("Vorträge Entnahmen"));
    if (m_kasse.RetailSeiten) {
        ts_funktionen = Named<QWidget>(pc_kassenbuch, "ts_funktionen");
        pc_kassenbuch->addTab(ts_funktionen, QStringLiteral("Funktionen"));
        TSeitenAufbau fkt(ts_funktionen);
        cb_sollistabgleich = fkt.Check("cb_sollistabgleich", QStringLiteral("Soll/Ist Abgleich mit Zählhilfe"));
        cb_autoentnahme = fkt.Check("cb_autoentnahme", QStringLiteral("Kasse leeren nach Tagesabrechnung"));
        fkt.Anzeige("lbl_mwstd", QString(),
                    QStringLiteral("Der vierte MwSt-Satz (D) der Firma muss 0 sein: Tagesabrechnung und Zählhilfe buchen auf ihn."));
    }

    connect(btn_anzeigen_k, &QPushButton::clicked, this, &TSeiteKassenbuch::btn_anzeigen_kClick);
    connect(btn_exportA, &QPushButton::clicked, this, &TSeiteKassenbuch::btn_exportAClick);
    connect(cb_barverkaeufe, &QCheckBox::clicked, this, &TSeiteKassenbuch::cb_barverkaeufeClick);
    connect(btn_neueeinlage, &QPushButton::clicked, this, &TSeiteKassenbuch::btn_neueeinlageClick);
    connect(btn_neueentnahme, &QPushButton::clicked, this, &TSeiteKassenbuch::btn_neueentnahmeClick);
    connect(btn_uebernehmenkassenbuch, &QPushButton::clicked, this, &TSeiteKassenbuch::btn_uebernehmenkassenbuchClick);
    if (m_kasse.RetailSeiten) {
        // clicked is not emitted by setChecked(), so setting the switch from code neither writes
        // to the protocol nor books open receipts; only the user's own click does.
        connect(sw_kassenbuch, &QCheckBox::clicked, this, [this](bool an) {
            if (!an)
                sw_kassenbuchOff();
            else
                OffeneBelegeNachbuchen();
        });
        connect(cb_sollistabgleich, &QCheckBox::clicked, this, &TSeiteKassenbuch::cb_sollistabgleichClick);
        connect(cb_autoentnahme, &QCheckBox::clicked, this, &TSeiteKassenbuch::cb_autoentnahmeClick);
    }
    // Coming to the page (or to the tab that holds it) shows the list of the chosen days.
    if (m_kasse.Seiten)
        connect(m_kasse.Seiten, &QTabWidget::currentChanged, this, [this] {
            // The page may lie deeper inside a tab, hence the test for an ancestor;
            // currentWidget() is null when no tab is left. If the page is already current when it
            // is connected, no change is signalled and the list waits for "Anzeigen".
            QWidget* seite = m_kasse.Seiten->currentWidget();
            if (seite == this || (seite && seite->isAncestorOf(this)))
                btn_anzeigen_kClick();
        });
}

// Loads the rows and the four sums for the chosen days. The sums come from queries of their own
// and not from the rows, so the check box that narrows the list does not narrow them.
void TSeiteKassenbuch::btn_anzeigen_kClick() {
    const QDate von = ed_vondatum_k->date();
    const QDate bis = ed_bisdatum_k->date();
    // The filter is not told the cash book, as SetTable has fixed the table; the sums below need
    // m_kasse.Buch.
    const TKassenbuchListe liste = KassenbuchListe(von, bis, cb_barverkaeufe->isChecked());
    // The connection is set anew on each load, so the list follows a MainDb() that has changed
    // since the page was built.
    qry_kassenbuch->SetDatabase(MainDb());
    qry_kassenbuch->SetFilter(liste.Where, liste.Params);
    qry_kassenbuch->SetSort(QStringLiteral("ID_Kassenbuch DESC"));
    qry_kassenbuch->Refresh();
    // Set after the refresh: if loading throws for the first time, entry and export stay locked.
    // Nothing in this class sets it back.
    m_offen = true;
    // The carry-over depends on the first day alone, deposits and withdrawals on both days.
    const double uebertrag = SumKassenbuchUebertrag(von, m_kasse.Buch);
    const double einlagen = SumKassenbuchEinlagen(von, bis, m_kasse.Buch);
    const double entnahmen = SumKassenbuchEntnahmen(von, bis, m_kasse.Buch);
    ed_uebertrag->SetWert(uebertrag);
    ed_einlagen->SetWert(einlagen);
    ed_entnahmen->SetWert(entnahmen);
    // Example: a carry-over of 100.00, deposits of 250.00 and withdrawals of 80.00 give a cash
    // level of 270.00.
    ed_kassenstand->SetWert(einlagen + uebertrag - entnahmen);
}

void TSeiteKassenbuch::cb_barverkaeufeClick() { btn_anzeigen_kClick(); }

// Switches the form between deposit and withdrawal. The booking goes by m_einlage and not by the
// look of the panel, so flag, colour, title and visible list must change together.
void TSeiteKassenbuch::Erfassungsmodus(bool einlage) {
    m_einlage = einlage;
    QPalette p = pnl_erfassung->palette();
    p.setColor(QPalette::Window, einlage ? kEinlageFarbe : kEntnahmeFarbe);
    // Both panels are dark: their captions are white, the fields keep their own light ground.
    p.setColor(QPalette::WindowText, Qt::white);
    pnl_erfassung->setPalette(p);
    lbl_kassenbuchtitel->setText(einlage ? QStringLiteral("Einlage erfassen") : QStringLiteral("Entnahme erfassen"));
    ed_einlage->setVisible(einlage);
    ed_entnahme->setVisible(!einlage);
}

void TSeiteKassenbuch::EintragLeeren() {
    ed_beleg->clear();
    // In an editable combo box this replaces the text but leaves the current index, which does not
    // matter here because the booking reads the text.
    ed_entnahme->setCurrentText(QString());
    ed_einlage->setCurrentText(QString());
    ed_brutto->setValue(0);
    // The preset rate is chosen only if the list is long enough: with Satzvorwahl 3 and four rates
    // index 3 is taken, with three rates none (-1). A Satzvorwahl of -1 also ends in -1.
    ed_mwstsatz->setCurrentIndex(ed_mwstsatz->count() > m_kasse.Satzvorwahl ? m_kasse.Satzvorwahl : -1);
}

// Starts an entry in the given mode. What was typed before is dropped without a question, also
// when the mode stays the same.
void TSeiteKassenbuch::NeuerEintrag(bool einlage, QPushButton* knopf) {
    if (!m_offen)
        return;
    knopf->setEnabled(false);
    Erfassungsmodus(einlage);
    EintragLeeren();
    ed_beleg->setFocus();
    knopf->setEnabled(true);
}

void TSeiteKassenbuch::btn_neueeinlageClick() { NeuerEintrag(true, btn_neueeinlage); }

void TSeiteKassenbuch::btn_neueentnahmeClick() { NeuerEintrag(false, btn_neueentnahme); }

// Gathers the form into an entry, asks back if a withdrawal exceeds the drawer, and books. The
// form is emptied only after the booking has returned true; on each earlier exit the input stays
// as typed.
void TSeiteKassenbuch::btn_uebernehmenkassenbuchClick() {
    // An empty callback means no restriction. It has to be tested before the call, since calling
    // an empty std::function throws.
    if (!m_offen || (m_kasse.Darf && !m_kasse.Darf()))
        return;
    TKassenbuchHandeintrag e;
    e.Buch = m_kasse.Buch;
    e.Einlage = m_einlage;
    e.Beleg = ed_beleg->text();
    // A business case chosen or typed in words is stored under its key.
    e.Vorgang = KassenbuchVorgangSchluessel(m_einlage ? ed_einlage->currentText() : ed_entnahme->currentText());
    // With no rate selected this is -1, and the check against the drawer below is skipped.
    e.Klasse = ed_mwstsatz->currentIndex();
    // The list carries each rate beside its text; a rate typed by hand is read as the user's locale writes it.
    const QVariant satz = ed_mwstsatz->currentData();
    // Under a German locale the typed text "7,7" gives 7.7; text that is no number gives 0.
    e.Satz = satz.isValid() ? satz.toDouble() : QLocale().toDouble(ed_mwstsatz->currentText());
    e.Brutto = ed_brutto->value();
    // A till without these callbacks books with period 0 and till number 0.
    e.Periode = m_kasse.Periode ? m_kasse.Periode() : 0;
    e.Kassa = m_kasse.Kassa ? m_kasse.Kassa() : 0;
    // The entry gets the moment of booking, whatever days the list shows.
    e.Datum = Now();
    // Only a cash book that takes the sales knows what the drawer holds: the shop till's, switched on.
    if (!e.Einlage && e.Klasse >= 0 && e.Klasse <= 3 && e.Buch == TKassenbuch::Shop && sw_kassenbuch && sw_kassenbuch->isChecked()) {
        // The level is read at the moment of booking, for the firm and till number of this entry.
        // Example: taking 150.00 from 120.00 shows both amounts and -30.00 as the rest; rounding
        // to cents removes the binary remainder of the subtraction. After Ja the withdrawal is
        // booked all the same.
        const double stand = ReadKassenstandShop(Session().CurrentFirma, MainDb(), e.Kassa);
        // Nein keeps the entry as typed, to be corrected.
        if (EntnahmeUeberKassenstand(e.Brutto, stand) &&
            MessageDlg(kEntnahmeUeberKassenstand.arg(Geldbetrag(e.Brutto), Geldbetrag(stand), Geldbetrag(RoundToCents(stand - e.Brutto))),
                       mtWarning, mbYes | mbNo) != mrYes)
            return;
    }
    // Without a Tse callback a default TKassenTseLage goes along. On false the method ends here,
    // and form and list stay unchanged.
    if (!BucheKassenbuchHandeintrag(e, m_kasse.Tse ? m_kasse.Tse() : TKassenTseLage()))
        return;
    EintragLeeren();
    // The entry is dated now, so the range moves to today before loading; otherwise a list of
    // older days would not show it.
    ed_vondatum_k->setDate(Date());
    ed_bisdatum_k->setDate(Date());
    btn_anzeigen_kClick();
}

// Exports through callbacks that read from the list model, so the filter and order of the last
// loading apply. An empty list opens no wizard.
void TSeiteKassenbuch::btn_exportAClick() {
    if (!m_offen || qry_kassenbuch->RowCount() == 0 || (m_kasse.Darf && !m_kasse.Darf()))
        return;
    // The rows as the list shows them, read page by page as the wizard walks them.
    TExportQuelle quelle;
    quelle.Zeilen = [this] { return qry_kassenbuch->RowCount(); };
    quelle.Wert = [this](int zeile, const QString& feld) -> QVariant {
        // The model gives the stored key here, so the business case is put into words as in the
        // grid; the other fields go out with their raw values.
        const QVariant wert = qry_kassenbuch->Value(zeile, feld);
        return feld == QLatin1String("Vorgang") ? QVariant(KassenbuchVorgangText(wert.toString())) : wert;
    };
    TExportOptionen o;
    o.Datei = QDir(ProgramFolder()).filePath(QStringLiteral("Kassenbuch.txt"));
    o.Titel = QStringLiteral("Kassenbuch ") + ed_vondatum_k->date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
              ed_bisdatum_k->date().toString(QStringLiteral("dd.MM.yyyy"));
    // Success only when something was written: a cancelled wizard is no export.
    if (ExportAssistent(this, KassenbuchSpalten(), quelle, o) == 1)
        ShowMessage(QStringLiteral("Export erfolgreich!"));
}

// Fills both preset lists. Each item shows the words and carries the key as data, but the booking
// turns the visible text back into the key, so chosen and typed cases take the same way.
void TSeiteKassenbuch::Vorgaenge(const QStringList& einlagen, const QStringList& entnahmen) {
    const auto fuellen = [](QComboBox* liste, const QStringList& vorgaenge) {
        // Emptied first, so that a second call replaces the presets and does not append to them.
        liste->clear();
        for (const QString& v : vorgaenge)
            liste->addItem(KassenbuchVorgangText(v), v);
    };
    fuellen(ed_einlage, einlagen);
    fuellen(ed_entnahme, entnahmen);
}

// Switching off only leaves a line in the protocol; entries already in the book are not touched.
void TSeiteKassenbuch::sw_kassenbuchOff() { WriteProtokoll(QStringLiteral("Kassenbuch Off")); }

void TSeiteKassenbuch::OffeneBelegeNachbuchen() {
    // The exception is shown and ends here, because this runs from a click and Qt does not support
    // exceptions passing through its signal handling. The switch stays on even if the booking
    // failed.
    try {
        // Any cash book other than Shop counts as Gastro; without a Kassa callback the till number
        // is 0.
        NachbucheOffeneBelege(m_kasse.Buch == TKassenbuch::Shop ? TAbrechnungsKasse::Shop : TAbrechnungsKasse::Gastro,
                              Session().CurrentFirma, m_kasse.Kassa ? m_kasse.Kassa() : 0);
    } catch (const std::exception& e) {
        ShowMessage(ExceptionMessage(e));
    }
}

void TSeiteKassenbuch::cb_sollistabgleichClick() {
    const bool an = cb_sollistabgleich->isChecked();
    WriteProtokoll(an ? QStringLiteral("cb_sollistabgleich checked") : QStringLiteral("cb_sollistabgleich unchecked"));
    // A till without a counting panel leaves this callback empty; the click is then only noted in
    // the protocol.
    if (m_kasse.SollIstAnzeigen)
        m_kasse.SollIstAnzeigen(an);
}

// Only notes the new state; the click itself takes nothing out of the drawer.
void TSeiteKassenbuch::cb_autoentnahmeClick() {
    WriteProtokoll(cb_autoentnahme->isChecked() ? QStringLiteral("cb_autoentnahme checked") : QStringLiteral("cb_autoentnahme unchecked"));
}
