// The invoice page: header, positions and the save of an invoice keyed directly, without a delivery note.
// The page works on the frame's skeleton (Seite(baRechnung)) and adds what only it has.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/rules/belege.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/rules/prices.h"
#include "core/uebergabe.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/eingabe.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/positionsfelder.h"
#include "documents/rules/positionspreis.h"
#include "documents/rules/rechnungspeichern.h"
#include "masterdata/stammdaten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
const QString kKeinKunde = QStringLiteral("kein Kunde angeführt");
const QString kKeinEmpfaenger = QStringLiteral("kein Rechnungsempf. angeführt");
const QString kArtikelFehlt = QStringLiteral("Artikel im Artikelstamm nicht vorhanden!");

bool Ganzzahl(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

bool InBearbeitung(const TDataSet* t) { return t && t->Active() && (t->State() == dsEdit || t->State() == dsInsert); }

// Hands the key presses of one field to the page's key handler; a handled key goes no further.
class TTastenFilter : public QObject {
public:
    TTastenFilter(QObject* parent, std::function<bool(int)> taste) : QObject(parent), m_taste(std::move(taste)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        bool erledigt = false;
        RunGuarded([&] { erledigt = m_taste(static_cast<QKeyEvent*>(event)->key()); });
        return erledigt;
    }

private:
    std::function<bool(int)> m_taste;
};

TGroessenAufruf GroessenAufruf(const TArtikelDaten& a, bool beimVerlassen) {
    TGroessenAufruf g;
    g.Art = baRechnung;
    g.ID_GS = a.ID_GS;
    g.Artikel = a.Artikel;
    g.Artikelbezeichnung = a.Name_AR;
    g.BeimVerlassen = beimVerlassen;
    return g;
}

QString NameInSprache(const TArtikelDaten& a, TBelegSprache sprache) {
    switch (sprache) {
    case 1: return a.Name_AR_e;
    case 2: return a.Name_AR_f;
    case 3: return a.Name_AR_s;
    case 4: return a.Name_AR_n;
    default: return a.Name_AR;
    }
}
} // namespace

void Tfrm_artikelpositionen::BaueRechnungserfassung() {
    TBelegSeite& s = Seite(baRechnung);
    // Footer: service period, the hidden texts of this invoice, the article list.
    auto* fuss = static_cast<QVBoxLayout*>(s.pnl_fuss->layout());
    auto* lzr = new QHBoxLayout;
    ed_leistungszeitraum = MakeEdit(s.pnl_fuss, "ed_leistungszeitraum");
    auto* lzrKnopf = MakeButton(s.pnl_fuss, "btn_leistungszeitraum_re", QStringLiteral("..."));
    lzr->addWidget(MakeLabel(s.pnl_fuss, "lbl_lzr_re", QStringLiteral("Leistungszeitraum")));
    lzr->addWidget(ed_leistungszeitraum, 1);
    lzr->addWidget(lzrKnopf);
    fuss->insertLayout(1, lzr);
    re_kopftext_re = new QTextEdit(s.pnl_fuss);
    re_kopftext_re->setObjectName(QStringLiteral("re_kopftext_re"));
    re_kopftext_re->hide();
    re_fusstext_re = new QTextEdit(s.pnl_fuss);
    re_fusstext_re->setObjectName(QStringLiteral("re_fusstext_re"));
    re_fusstext_re->hide();
    btn_artikelstamm_re = MakeButton(s.pnl_details, "btn_artikelstamm_re", QStringLiteral("ArSt"));
    btn_artikelliste_re = MakeButton(s.pnl_details, "btn_artikelliste_re", QStringLiteral("ArLi"));
    if (auto* l = s.pnl_details->layout()) {
        l->addWidget(btn_artikelstamm_re);
        l->addWidget(btn_artikelliste_re);
    }

    // Settings of the invoice: stock, PDF and FatturaPA ("Spezifikationen").
    QWidget* spez = ts_spezifikationen_re ? ts_spezifikationen_re : s.pc->widget(s.pc->count() - 1);
    auto* box = new QGroupBox(QStringLiteral("Rechnung"), spez);
    auto* form = new QFormLayout(box);
    cb_lagerabbuchen = MakeCheck(box, "cb_lagerabbuchen", QStringLiteral("Lagerbestand bei Rechnung abbuchen"), true);
    cb_pdf_bei_wiederholungsdruck = MakeCheck(box, "cb_pdf_bei_wiederholungsdruck", QStringLiteral("PDF bei Wiederholungsdruck erzeugen "));
    cb_fatturapa = MakeCheck(box, "cb_fatturapa", QStringLiteral("Fattura PA bei Rechnungserstellung automatisch erstellen"));
    cb_base64rechnung = MakeCheck(box, "cb_base64rechnung", QStringLiteral("Base64 Rechnung aus PDF erstellen und anhängen"));
    form->addRow(cb_lagerabbuchen);
    form->addRow(cb_pdf_bei_wiederholungsdruck);
    form->addRow(cb_fatturapa);
    form->addRow(cb_base64rechnung);
    if (!spez->layout())
        new QVBoxLayout(spez);
    spez->layout()->addWidget(box);

    s.KopfOk = [this] { btn_kopfok_stammkunde_reClick(); };
    s.Speichern = [this](QObject* sender) { btn_rechnungdruckenClick(sender); };
    s.ArtikelExit = [this] { ed_artikel_reExit(); };
    s.MengeExit = [this] { ed_menge_reExit(); };
    s.ed_kunde_name->setText(kKeinKunde);
    if (s.ed_rechnungsempfaenger_name)
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
    connect(s.sw_einmalkunde, &QCheckBox::toggled, this, [this](bool an) {
        RunGuarded([&] { an ? sw_einmalkunde_reOn() : sw_einmalkunde_reOff(); });
    });
    RegistriereFeld(s.ed_kunde, [this] { SetStatus(1, QStringLiteral("Kunden Nr. oder Suchbegriff eingeben")); },
                    [this] { ed_kunde_reExit(); });
    RegistriereFeld(s.ed_rechnungsempfaenger, [this] { SetStatus(1, QStringLiteral("Kunden Nr. oder Suchbegriff eingeben")); },
                    [this] { ed_rechnungsempfaenger_reExit(); });
    RegistriereFeld(s.ed_artikel,
                    [this] { SetStatus(1, QStringLiteral("F3=man. Preiseingabe;F5=Artikel;F6=Auswahlliste;F12=Größenauswahl")); },
                    [this] { ed_artikel_reExit(); });
    RegistriereFeld(s.ed_menge, {}, [this] { ed_menge_reExit(); });
    RegistriereFeld(s.ed_einzelpreis, {}, [this] { ed_einzelpreis_reExit(); });
    RegistriereFeld(s.ed_rabatt, {}, [this] { ed_rabatt_reExit(); });
    RegistriereFeld(s.ed_periode, [this] { SetStatus(1, QStringLiteral("Periode JJJJMMTT für RE-Nummernvergabe")); },
                    [this] { SetStatus(1, QString()); });
    if (s.btn_cancel)
        connect(s.btn_cancel, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_cancel_reClick);
    connect(btn_artikelliste_re, &QPushButton::clicked, this, &Tfrm_artikelpositionen::btn_artikelliste_reClick);
    auto slot = [this](void (Tfrm_artikelpositionen::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(btn_artikelstamm_re, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_artikelstamm_reClick));
    s.ed_artikel->installEventFilter(new TTastenFilter(s.ed_artikel, [this](int key) { return ed_artikel_reKeyDown(key); }));
    const QIcon suche = QIcon::fromTheme(QStringLiteral("edit-find"));
    connect(s.ed_kunde->addAction(suche, QLineEdit::TrailingPosition), &QAction::triggered, this,
            slot(&Tfrm_artikelpositionen::ed_kunde_reButtonClick));
    connect(s.ed_rechnungsempfaenger->addAction(suche, QLineEdit::TrailingPosition), &QAction::triggered, this,
            slot(&Tfrm_artikelpositionen::ed_rechnungsempfaenger_reButtonClick));
    connect(s.ed_kunde, &QLineEdit::textChanged, this, slot(&Tfrm_artikelpositionen::ed_kunde_reChange));
    connect(s.ed_rechnungsempfaenger, &QLineEdit::textChanged, this, slot(&Tfrm_artikelpositionen::ed_rechnungsempfaenger_reChange));
    connect(s.gr_kunden, &QAbstractItemView::doubleClicked, this, slot(&Tfrm_artikelpositionen::gr_kunden_reDblClick));
    connect(s.gr_artikeln, &QAbstractItemView::doubleClicked, this, slot(&Tfrm_artikelpositionen::gr_artikeln_reDblClick));
    connect(s.ed_kundengruppe, &QComboBox::activated, this, slot(&Tfrm_artikelpositionen::ed_kundengruppe_reCloseUp));
    connect(s.ed_artikelgruppe, &QComboBox::activated, this, slot(&Tfrm_artikelpositionen::ed_artikelgruppe_reCloseUp));
    connect(s.ed_kundensuche, &QLineEdit::textChanged, this, [this] {
        if (isVisible())
            RunGuarded([this] { ed_kundengruppe_reCloseUp(); });
    });
    connect(s.ed_artikelsuche, &QLineEdit::textChanged, this, [this] {
        if (isVisible())
            RunGuarded([this] { ed_artikelgruppe_reCloseUp(); });
    });
    connect(s.cb_drucker, &QComboBox::activated, this, slot(&Tfrm_artikelpositionen::cb_drucker_reChange));
    connect(nb_1, &QStackedWidget::currentChanged, this, [this](int) {
        if (nb_1->currentWidget() == Seite(baRechnung).seite)
            RunGuarded([this] { RechnungsseiteGezeigt(); });
    });
    connect(lzrKnopf, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::ed_leistungszeitraumButtonClick));
}

void Tfrm_artikelpositionen::VerbindeRechnungserfassung() {
    fs_rechnung->StoredProps << QStringLiteral("cb_lagerabbuchen.checked") << QStringLiteral("cb_pdf_bei_wiederholungsdruck.checked")
                             << QStringLiteral("cb_fatturapa.checked") << QStringLiteral("cb_base64rechnung.checked");
}

// ---- Pickers and master forms -------------------------------------------------------------------------

void Tfrm_artikelpositionen::ed_kunde_reChange() {
    TBelegSeite& s = Seite(baRechnung);
    const QString text = s.ed_kunde->text();
    if (!Ganzzahl(text) && s.ed_kundensuche->text() != text)
        s.ed_kundensuche->setText(text);
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_reChange() {
    TBelegSeite& s = Seite(baRechnung);
    const QString text = s.ed_rechnungsempfaenger->text();
    if (!Ganzzahl(text) && s.ed_kundensuche->text() != text)
        s.ed_kundensuche->setText(text);
}

void Tfrm_artikelpositionen::ed_kunde_reButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akRechnung, Seite(baRechnung).ed_kunde->text()))
        ShowMessage(kNichtVerfuegbar);
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_reButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akRechnungEmpfaenger, Seite(baRechnung).ed_rechnungsempfaenger->text()))
        ShowMessage(kNichtVerfuegbar);
}

void Tfrm_artikelpositionen::btn_artikelstamm_reClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akRechnung, Seite(baRechnung).ed_artikel->text().trimmed()))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::gr_kunden_reDblClick() {
    TBelegSeite& s = Seite(baRechnung);
    const int row = s.gr_kunden->CurrentRow();
    if (row < 0 || qry_kunden->RowCount() == 0)
        return;
    if (s.sw_einmalkunde->isChecked())
        return ShowMessage(QStringLiteral("Bei Einmalkundeauswahl kann kein Kunde übergeben werden!"));
    if (!s.pnl_kopf->isEnabled())
        return ShowMessage(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!\r\rNeuerfassung anklicken "
                                          "um eine neue Erfassung mit anderen Kunden zu beginnen."));
    s.ed_kunde->setText(QString::number(qry_kunden->Value(row, QStringLiteral("Kunde")).toInt()));
    // Leaving the field shows the customer and puts in its own invoice recipient.
    ed_kunde_reExit();
    s.ed_kunde->setFocus();
}

void Tfrm_artikelpositionen::gr_artikeln_reDblClick() {
    TBelegSeite& s = Seite(baRechnung);
    const int row = s.gr_artikeln->CurrentRow();
    if (row < 0 || qry_artikeln->RowCount() == 0)
        return;
    if (!s.gr_artikelpositionen->isEnabled())
        return ShowMessage(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
    TErfassungsTabelle* t = Tabelle(baRechnung);
    if (!t || !t->Active())
        return;
    if (!InBearbeitung(t))
        t->IsEmpty() ? t->Append() : t->Edit();
    t->SetValue(QStringLiteral("Artikel"), qry_artikeln->Value(row, QStringLiteral("Artikel")));
    t->SetValue(QStringLiteral("ArtikelName"), qry_artikeln->Value(row, QStringLiteral("Name_AR")));
    s.felder->Lesen();
    s.ed_artikel->setFocus();
}

void Tfrm_artikelpositionen::ed_kundengruppe_reCloseUp() {
    if (mt_kundengruppen->IsEmpty() || Session().SkipKundenListen)
        return;
    TBelegSeite& s = Seite(baRechnung);
    SetzeGruppenfilter(qry_kunden, s.ed_kundengruppe, s.ed_kundensuche, true);
}

void Tfrm_artikelpositionen::ed_artikelgruppe_reCloseUp() {
    if (mt_artikelgruppen->IsEmpty() || Session().SkipArtikelListen)
        return;
    TBelegSeite& s = Seite(baRechnung);
    SetzeGruppenfilter(qry_artikeln, s.ed_artikelgruppe, s.ed_artikelsuche, false);
}

void Tfrm_artikelpositionen::RechnungsseiteGezeigt() {
    // The lists are shared with the other pages, which may have left them filtered.
    if (!mt_kundengruppen->Active() || !mt_artikelgruppen->Active())
        return;
    TBelegSeite& s = Seite(baRechnung);
    mt_kundengruppen->First();
    mt_artikelgruppen->First();
    for (QLineEdit* e : {s.ed_kundensuche, s.ed_artikelsuche}) {
        const QSignalBlocker still(e);
        e->clear();
    }
    for (QComboBox* c : {s.ed_kundengruppe, s.ed_artikelgruppe})
        c->setCurrentIndex(c->findData(kAlleGruppen));
    ed_kundengruppe_reCloseUp();
    ed_artikelgruppe_reCloseUp();
}

void Tfrm_artikelpositionen::cb_drucker_reChange() { FillDruckerListen(baRechnung); }

// ---- Header -------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::ed_kunde_reExit() {
    TBelegSeite& s = Seite(baRechnung);
    SetStatus(1, QString());
    const QString text = s.ed_kunde->text().trimmed();
    if (text.isEmpty())
        return;
    const QString nummer = SearchMatchcode(mcKunde, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
    s.ed_kunde->setText(nummer);
    if (!Ganzzahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        s.ed_kunde->clear();
        s.ed_kunde_name->setText(kKeinKunde);
        return;
    }
    TKundenDaten k;
    if (nummer.trimmed().toInt() != 0)
        ReadKundenDaten(ed_firma->text(), nummer, k);
    if (!k.Gefunden) {
        if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        s.ed_kunde_name->setText(kKeinKunde);
        return;
    }
    s.ed_kunde_name->setText(k.Name_KU);
    s.lbl_strasse->setText(k.Strasse_Hnr);
    s.lbl_plz_ort->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
    s.ed_rechnungsempfaenger->setText(QString::number(k.Rechnungsempfaenger));
    s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
    ZeigeKunde(k.Rechnungsempfaenger, s.ed_rechnungsempfaenger_name, nullptr, nullptr);
}

void Tfrm_artikelpositionen::ed_rechnungsempfaenger_reExit() {
    TBelegSeite& s = Seite(baRechnung);
    const QString text = s.ed_rechnungsempfaenger->text().trimmed();
    if (text.isEmpty())
        return;
    const QString nummer = SearchMatchcode(mcKunde, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
    s.ed_rechnungsempfaenger->setText(nummer);
    if (!Ganzzahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Rechnungsempfängereingabe oder\rkein Rechnungsempfänger unter diesem Suchbegriff"));
        s.ed_rechnungsempfaenger->clear();
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        return;
    }
    TKundenDaten k;
    ReadKundenDaten(ed_firma->text(), nummer, k);
    if (!k.Gefunden) {
        if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Rechnungsempfänger wurde nicht gefunden"));
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        return;
    }
    s.ed_rechnungsempfaenger_name->setText(k.Name_KU);
    sw_zahlschein_re->setChecked(k.Zahlschein);
}

void Tfrm_artikelpositionen::sw_einmalkunde_reOn() {
    TBelegSeite& s = Seite(baRechnung);
    s.pnl_einmalkunde->show();
    s.ed_einmalkunde->setFocus();
}

void Tfrm_artikelpositionen::sw_einmalkunde_reOff() {
    TBelegSeite& s = Seite(baRechnung);
    s.pnl_einmalkunde->hide();
    s.ed_kunde->setFocus();
}

void Tfrm_artikelpositionen::btn_kopfok_stammkunde_reClick() {
    TBelegSeite& s = Seite(baRechnung);
    const int firma = Session().CurrentFirma;
    TFirmenDaten f;
    ReadFirmenDaten(firma, f);
    if (!f.Gefunden)
        return ShowMessage(QStringLiteral("Firma existiert nicht!"));
    Session().CurrentWaehrungskuerzel = f.Waehrungskuerzel;
    if (s.sw_einmalkunde->isChecked()) {
        if (s.ed_einmalkunde->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Name für Einmalkunde eingeben!"));
            s.ed_einmalkunde->setFocus();
            return;
        }
        EnsureEinmalkunde(firma);
        if (!PruefeKundeEingabe(ed_firma->text(), s.ed_einmalkunde_nummer->text()).Ok)
            return ShowMessage(QStringLiteral("Kunde 0 für Einmalkunde existiert nicht!\r\rLegen sie einen Kunden mit Nummer 0 an."));
    } else {
        if (s.ed_kunde->text().trimmed() == QLatin1String("0")) {
            ShowMessage(QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
            s.ed_kunde->setFocus();
            return;
        }
        if (!CheckKundeEingabe(ed_firma, s.ed_kunde, 0, s.ed_kunde)) {
            s.ed_kunde->setFocus();
            return;
        }
        if (!CheckKundeEingabe(ed_firma, s.ed_rechnungsempfaenger, 0, s.ed_rechnungsempfaenger)) {
            s.ed_rechnungsempfaenger->setFocus();
            return;
        }
        TKundenDaten empfaenger;
        ReadKundenDaten(ed_firma->text(), s.ed_rechnungsempfaenger->text(), empfaenger);
        if (empfaenger.Gefunden)
            sw_zahlschein_re->setChecked(empfaenger.Zahlschein);
        // Yes presses the recipient's language button, whose click switches the editor's texts.
        if (Session().WarnLanguageMismatch)
            CheckKundenUebersetzung(firma, s.ed_rechnungsempfaenger->text().trimmed().toInt(),
                                    {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});
    }
    const int periode = GetAktuellePeriode(baRechnung, firma);
    if (periode == -1)
        return ShowMessage(QStringLiteral("Es wurde keine Rechnungsnummernperiode gefunden!\r\rStarten Sie in den Einstellungen eine "
                                          "Rechnungsperiode."));
    TErfassungsTabelle* t = Tabelle(baRechnung);
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    SetStatus(2, QStringLiteral("Summe"));
    // Positions keyed before and never saved are not thrown away without asking.
    if (t->PositionenVorhanden() &&
        !AskYesNo(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSollen diese Positionen verworfen werden?")))
        return;
    t->Leeren();
    t->Close();
    t->Oeffnen();
    t->Append();
    t->Post();
    EnablePositionen(baRechnung);
    LockKopfdaten(baRechnung);
    QSqlQueryModel perioden;
    OpenNummernPerioden(baRechnung, firma, perioden);
    s.ed_periode->clear();
    const QSqlRecord satz = perioden.record();
    const int spalte = satz.indexOf(QStringLiteral("Periode"));
    for (int r = 0; spalte >= 0 && r < perioden.rowCount(); ++r)
        s.ed_periode->addItem(perioden.data(perioden.index(r, spalte)).toString());
    s.ed_periode->setEditText(QString::number(periode));
    s.ed_periode->setEnabled(true);
    s.pb->hide();
    const QString sfx = SprachSuffix(GetBelegSprache());
    for (auto [ziel, basis] : {std::pair{re_kopftext_re, "re_kopftextvorschlag_re"}, std::pair{re_fusstext_re, "re_fusstextvorschlag_re"}}) {
        auto* vorschlag = findChild<QTextEdit*>(QLatin1String(basis) + sfx);
        ziel->setPlainText(vorschlag ? vorschlag->toPlainText() : QString());
    }
    m_preisVonHand = m_rabattVonHand = false;
    s.ed_artikel->setFocus();
}

// ---- Positions ----------------------------------------------------------------------------------------

bool Tfrm_artikelpositionen::ed_artikel_reKeyDown(int key) {
    TBelegSeite& s = Seite(baRechnung);
    switch (key) {
    case Qt::Key_F3:
        EnablePositionTabStops(baRechnung);
        s.ed_artikel_name->setFocus();
        s.ed_artikel_name->selectAll();
        return true;
    case Qt::Key_F5:
        btn_artikelstamm_reClick();
        return true;
    case Qt::Key_F6:
        btn_artikelliste_reClick();
        return true;
    case Qt::Key_F12: {
        TErfassungsTabelle* t = Tabelle(baRechnung);
        if (!t || !t->Active())
            return true;
        TArtikelDaten a;
        ReadArtikelDaten(s.ed_artikel->text().trimmed(), a);
        if (!a.Gefunden) {
            ShowMessage(kArtikelFehlt);
            s.ed_artikel->setFocus();
        } else if (a.ID_GS > 0) {
            if (!HasGroessenauswahl()) {
                NichtVerfuegbar();
                return true;
            }
            TGroessenAufruf g = GroessenAufruf(a, false);
            // F12 sets the store anew; leaving the field keeps the one the dialog showed last.
            g.Lagerort = Session().LagerorteAktiv ? ed_lagerort->text() : QStringLiteral("-17");
            g.Mengen = FillGroessenauswahl(t);
            Session().AufrufKontext = akRechnung;
            ZeigeGroessenauswahl(g);
        }
        return true;
    }
    default:
        return false;
    }
}

void Tfrm_artikelpositionen::ed_artikel_reExit() {
    TBelegSeite& s = Seite(baRechnung);
    SetStatus(1, QString());
    TErfassungsTabelle* t = Tabelle(baRechnung);
    const QString text = s.ed_artikel->text().trimmed();
    if (text.isEmpty() || !InBearbeitung(t))
        return;
    TArtikelDaten a;
    ReadArtikelDaten(text, a);
    QString artikel = text;
    if (!a.Gefunden) {
        artikel = SearchMatchcode(mcArtikel, text, ed_firma->text(), QString(), QStringLiteral("%"), false);
        ReadArtikelDaten(artikel, a);
    }
    if (!a.Gefunden) {
        ShowMessage(kArtikelFehlt);
        s.ed_artikel->setFocus();
        return;
    }
    if (t->State() == dsInsert || t->OldValue(QStringLiteral("Artikel")).toString().trimmed() != artikel.trimmed()) {
        t->SetValue(QStringLiteral("Info"), OhneMarken(t->AsString(QStringLiteral("Info"))));
        m_preisVonHand = m_rabattVonHand = false;
    }
    t->SetValue(QStringLiteral("Artikel"), artikel);
    t->SetValue(QStringLiteral("ArtikelName"), NameInSprache(a, GetBelegSprache()));
    t->SetValue(QStringLiteral("Einheit"), a.Einheit);
    if (a.ID_GS > 0 && Session().OpenGroessenschemaOnEntry && !GroessenauswahlZeigt() && HasGroessenauswahl()) {
        TGroessenAufruf g = GroessenAufruf(a, true);
        g.Mengen = FillGroessenauswahl(t);
        Session().AufrufKontext = akRechnung;
        ZeigeGroessenauswahl(g);
    }
    if (InBearbeitung(t) && t->State() == dsEdit && t->AsFloat(QStringLiteral("Menge")) != 0)
        ed_menge_reExit();
    s.felder->Lesen();
}

void Tfrm_artikelpositionen::ed_menge_reExit() {
    TBelegSeite& s = Seite(baRechnung);
    TErfassungsTabelle* t = Tabelle(baRechnung);
    if (!InBearbeitung(t))
        return;
    const QString artikel = t->AsString(QStringLiteral("Artikel"));
    const double menge = t->AsFloat(QStringLiteral("Menge"));
    const QDateTime datum(s.ed_datum->date(), QTime(0, 0));
    TPositionsPreis bisher;
    bisher.Preis = t->AsFloat(QStringLiteral("Preis"));
    bisher.Rabatt = t->AsFloat(QStringLiteral("Rabatt"));
    bisher.Einkaufspreis = t->AsFloat(QStringLiteral("Einkaufspreis"));
    bisher.Info = t->AsString(QStringLiteral("Info"));
    const int kunde = PreisKunde(!s.pnl_einmalkunde->isHidden(), s.ed_kunde->text(), s.ed_rechnungsempfaenger->text(),
                                 Session().StatistikAufRechnungsempfaenger);
    const TPositionsPreis neu = PreisePosition(artikel, menge, datum, kunde, bisher);
    t->SetValue(QStringLiteral("Info"), neu.Info);
    t->SetValue(QStringLiteral("Preis"), neu.Preis);
    t->SetValue(QStringLiteral("Rabatt"), neu.Rabatt);
    t->SetValue(QStringLiteral("Einkaufspreis"), neu.Einkaufspreis);
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baRechnung));
    t->Post();
    FillEinzelpreisListe(baRechnung, artikel, menge, datum);
    s.felder->Lesen();
}

void Tfrm_artikelpositionen::ed_einzelpreis_reExit() {
    TErfassungsTabelle* t = Tabelle(baRechnung);
    const bool vonHand = m_preisVonHand;
    m_preisVonHand = false;
    if (!InBearbeitung(t))
        return;
    if (vonHand)
        t->SetValue(QStringLiteral("Info"), MitMarke(t->AsString(QStringLiteral("Info")), kPreisVonHand));
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baRechnung));
    t->Post();
}

void Tfrm_artikelpositionen::ed_rabatt_reExit() {
    TErfassungsTabelle* t = Tabelle(baRechnung);
    const bool vonHand = m_rabattVonHand;
    m_rabattVonHand = false;
    if (!InBearbeitung(t))
        return;
    if (vonHand)
        t->SetValue(QStringLiteral("Info"), MitMarke(t->AsString(QStringLiteral("Info")), kRabattVonHand));
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baRechnung));
    t->Post();
}

void Tfrm_artikelpositionen::btn_plus_reClick() {
    TErfassungsTabelle* t = Tabelle(baRechnung);
    if (!t || !t->Active())
        return;
    t->Append();
    t->Post();
    Seite(baRechnung).ed_artikel->setFocus();
}

void Tfrm_artikelpositionen::btn_cancel_reClick() {
    TBelegSeite& s = Seite(baRechnung);
    ResetPositionen(baRechnung);
    ResetKopfdaten(baRechnung);
    (s.pnl_einmalkunde->isHidden() ? s.ed_kunde : s.ed_einmalkunde)->setFocus();
}

void Tfrm_artikelpositionen::btn_artikelliste_reClick() {
    Session().AufrufKontext = akRechnung;
    if (!ZeigeArtikelliste(akRechnung)) {
        Session().AufrufKontext = akKeiner;
        NichtVerfuegbar();
    }
}

// ---- Save ---------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_rechnungdruckenClick(QObject* sender) {
    TBelegSeite& s = Seite(baRechnung);
    const bool mail = sender == s.btn_mailen;
    if (!ErfassungBereit(baRechnung))
        return;
    TErfassungsTabelle* t = Tabelle(baRechnung);
    const QString fehler = PruefeRechnungKopf(s.ed_periode->currentText(), s.ed_datum->date());
    if (!fehler.isEmpty())
        return ShowMessage(fehler);

    TRechnungsBeleg beleg;
    TRechnungsspeicherung sp;
    RechnungDerSeite(beleg, sp, mail);
    const TRechnungsausgabeAuftrag& a = sp.Ausgabe;

    s.pb->setRange(0, static_cast<int>(beleg.Zeilen.size()));
    s.pb->setValue(0);
    s.pb->show();
    const auto ergebnis = SpeichereRechnung(
        beleg, sp, [this](const QString& text) { SetStatus(1, text); },
        [&s](int zeile) { s.pb->setValue(zeile); });
    if (!ergebnis) {
        // Rolled back and reported: the page keeps every keyed row, the user corrects and saves again.
        s.pb->hide();
        return;
    }
    QStringList hinweise;
    if (!ergebnis->Ausgegeben)
        hinweise << QStringLiteral("Der Rechnungsdruck ist in dieser Programmversion noch nicht verfügbar.");
    else if (mail) {
        QString betreff, text;
        GetMailSubject(baRechnung, a.Sprache, betreff);
        GetMailBody(baRechnung, a.Sprache, text);
        const QString mailFehler = SendeRechnungsMail(beleg, betreff, text);
        if (!mailFehler.isEmpty()) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Rechnung Email: ") + mailFehler));
            hinweise << QStringLiteral("Die E-Mail konnte nicht gesendet werden:\r") + mailFehler;
        }
    }
    FehlerIgnorieren([t] { t->Leeren(); });
    ResetPositionen(baRechnung);
    ResetKopfdaten(baRechnung);
    (s.pnl_einmalkunde->isHidden() ? s.ed_kunde : s.ed_einmalkunde)->setFocus();
    SetStatus(1, QStringLiteral("Transaktion erfolgreich"));
    if (!hinweise.isEmpty())
        ShowMessage(QStringLiteral("Die Rechnung Nr. %1 wurde gespeichert.\r\r").arg(ergebnis->Nummer) + hinweise.join(QLatin1Char('\r')));
}
