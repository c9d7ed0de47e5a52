// The invoice page's collective-invoicing tab: start, repeat, earlier runs of a period and the pro-forma run.
#include "documents/entry/frm_artikelpositionen_sammelfaktura.h"

#include "documents/entry/frm_artikelpositionen.h"
#include "documents/rules/erfassungsanzeige.h"

#include "core/ui/hilfe.h"
#include "core/clock.h"
#include "core/data/transaction.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/belegtexte.h"
#include "documents/entry/frm_leistungszeitraum.h"
#include "documents/rules/sammelfakturalauf.h"
#include "masterdata/stammdaten.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <limits>

namespace {

const QString kKeinKunde = QStringLiteral("kein Kunde angeführt");
const QString kStartText = QStringLiteral("F a k t u r a      s t a r t e n");
const QString kWiederholungText = QStringLiteral("W i e d e r h o l u n g      s t a r t e n");

// The progress of a run: the tab's bar, and on a run that takes longer than half a second a window whose
// "Abbrechen" takes the invoicing back while its transaction is open. While the window shows it serves only
// its own events: timers of other windows wait until it is gone, so nothing else reaches the database
// meanwhile. Once the invoices are committed the output cannot be cancelled any more; the button goes. The
// window closes at the end of each phase, and before every message or question of the run (the run's
// prompts pass through it), so they stand on top and take the mouse and their timers.
class TFakturaFortschritt : public QObject, public PromptService {
public:
    TFakturaFortschritt(QProgressBar* bar, QWidget* parent) : m_bar(bar), m_vorher(SetPromptService(this)) {
        m_dialog = new QProgressDialog(QStringLiteral("Sammelfaktura läuft"), QStringLiteral("Abbrechen"), 0, 0, parent);
        m_dialog->setObjectName(QStringLiteral("dlg_sammelfaktura"));
        m_dialog->setWindowTitle(PromptCaption());
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        // Shown by the run itself, never by the dialog's own timer. The constructor starts that timer (four
        // seconds) and setMinimumDuration restarts it only when the value equals the minimum, which a new
        // dialog's is not: reset() stops it. Else the window comes up over the start question, modal, and
        // takes its buttons.
        m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
        m_dialog->reset();
        m_dialog->hide();
        if (m_bar)
            m_bar->setValue(0);
    }
    ~TFakturaFortschritt() override {
        SetPromptService(m_vorher);
        Verbergen();
        delete m_dialog;
        if (m_bar)
            m_bar->setValue(0);
    }

    void Schritt(int wert, int maximum) {
        if (!m_uhr.isValid())
            m_uhr.start();
        const bool verrechnen = TTransaktion::InTransaction(MainDb());
        if (!verrechnen && !m_ausgabe) {
            m_ausgabe = true;
            Verbergen();
            m_dialog->setLabelText(QStringLiteral("Rechnungen werden ausgegeben"));
            m_dialog->setCancelButton(nullptr);
            m_takt.invalidate();
        }
        maximum = qMax(maximum, 0);
        wert = qBound(0, wert, maximum);
        if (m_bar) {
            m_bar->setMaximum(maximum);
            m_bar->setValue(wert);
            m_bar->repaint();
        }
        if (maximum > 0 && wert >= maximum) {
            Verbergen();
            return;
        }
        if (!m_dialog->isVisible() && maximum > 0 && m_uhr.elapsed() >= 500) {
            qApp->installEventFilter(this);
            m_dialog->setMaximum(maximum);
            m_dialog->show();
        }
        // The window repaints and answers its button at most ten times a second.
        if (m_dialog->isVisible() && (!m_takt.isValid() || m_takt.elapsed() >= 100)) {
            m_dialog->setMaximum(maximum);
            m_dialog->setValue(wert);
            QCoreApplication::processEvents();
            m_takt.restart();
        }
        if (verrechnen && m_dialog->wasCanceled())
            throw ETestException(QStringLiteral("Die Sammelfaktura wurde abgebrochen."));
    }

    PromptAnswer Ask(const PromptRequest& frage) override {
        Verbergen();
        PromptService* selbst = SetPromptService(m_vorher);
        struct TZurueck {
            PromptService* s;
            ~TZurueck() { SetPromptService(s); }
        } zurueck{selbst};
        return Prompts().Ask(frage);
    }

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override {
        if (ereignis->type() != QEvent::Timer)
            return false;
        for (QObject* o = ziel; o; o = o->parent())
            if (o == m_dialog)
                return false;
        return true;
    }

private:
    void Verbergen() {
        qApp->removeEventFilter(this);
        m_dialog->hide();
    }

    QProgressBar* m_bar;
    PromptService* m_vorher;
    QProgressDialog* m_dialog;
    QElapsedTimer m_uhr;
    QElapsedTimer m_takt;
    bool m_ausgabe = false;
};

} // namespace

TSammelfakturaSeite::TSammelfakturaSeite(Tfrm_artikelpositionen& rahmen) : TEditorSeite(rahmen) {}

void TSammelfakturaSeite::Aufbauen() {
    TBelegSeite& s = Rahmen().Seite(baRechnung);
    // Collective invoicing: start and repeat.
    QWidget* sammel = ts_sammelfaktura = s.pc->findChild<QWidget*>(QStringLiteral("ts_sammelfaktura"));
    pc_faktura_entscheid = Named<QTabWidget>(sammel, "pc_faktura_entscheid");
    new QVBoxLayout(sammel);
    sammel->layout()->addWidget(pc_faktura_entscheid);
    ts_faktura_starten = Named<QWidget>(pc_faktura_entscheid, "ts_faktura_starten");
    ts_faktura_wiederholung = Named<QWidget>(pc_faktura_entscheid, "ts_faktura_wiederholung");
    pc_faktura_entscheid->addTab(ts_faktura_starten, QStringLiteral("Sammelfaktura starten"));
    pc_faktura_entscheid->addTab(ts_faktura_wiederholung, QStringLiteral("Faktura wiederholen"));
    auto* start = new QFormLayout(ts_faktura_starten);
    ed_datum_re_sa = Named<QLineEdit>(ts_faktura_starten, "ed_datum_re_sa");
    ed_datum_valuta_sa = Named<QLineEdit>(ts_faktura_starten, "ed_datum_valuta_sa");
    rg_datumsfilter_sa = new TRadioGroup(QStringLiteral("Lieferdatum"), {QStringLiteral("alle"), QStringLiteral("von - bis")},
                                         ts_faktura_starten);
    rg_datumsfilter_sa->setObjectName(QStringLiteral("rg_datumsfilter_sa"));
    ed_vondatum_sa = Named<QLineEdit>(ts_faktura_starten, "ed_vondatum_sa");
    ed_bisdatum_sa = Named<QLineEdit>(ts_faktura_starten, "ed_bisdatum_sa");
    rg_kundenauswahl_sa = new TRadioGroup(QStringLiteral("Kunden"), {QStringLiteral("alle Kunden"), QStringLiteral("ein Kunde")},
                                          ts_faktura_starten);
    rg_kundenauswahl_sa->setObjectName(QStringLiteral("rg_kundenauswahl_sa"));
    ed_kunde_sa = Named<QLineEdit>(ts_faktura_starten, "ed_kunde_sa");
    sw_sicherung_sa = MakeCheck(ts_faktura_starten, "sw_sicherung_sa", QStringLiteral("Datensicherung erstellen"));
    btn_probefaktura = MakeButton(ts_faktura_starten, "btn_probefaktura", QStringLiteral("Probefaktura"));
    btn_faktura_starten = MakeButton(ts_faktura_starten, "btn_faktura_starten", QStringLiteral("F a k t u r a      s t a r t e n"));
    start->addRow(QStringLiteral("Rechnungsdatum"), ed_datum_re_sa);
    start->addRow(QStringLiteral("Valutadatum"), ed_datum_valuta_sa);
    start->addRow(rg_datumsfilter_sa);
    start->addRow(QStringLiteral("von"), ed_vondatum_sa);
    start->addRow(QStringLiteral("bis"), ed_bisdatum_sa);
    start->addRow(rg_kundenauswahl_sa);
    start->addRow(QStringLiteral("Kunde"), ed_kunde_sa);
    start->addRow(sw_sicherung_sa);
    start->addRow(btn_probefaktura, btn_faktura_starten);
    auto* wiederholung = new QFormLayout(ts_faktura_wiederholung);
    ed_periode_sa_w = Named<QLineEdit>(ts_faktura_wiederholung, "ed_periode_sa_w");
    ed_vonrechnung_sa = Named<QLineEdit>(ts_faktura_wiederholung, "ed_vonrechnung_sa");
    ed_bisrechnung_sa = Named<QLineEdit>(ts_faktura_wiederholung, "ed_bisrechnung_sa");
    wiederholung->addRow(QStringLiteral("Periode"), ed_periode_sa_w);
    wiederholung->addRow(QStringLiteral("von Rechnung"), ed_vonrechnung_sa);
    wiederholung->addRow(QStringLiteral("bis Rechnung"), ed_bisrechnung_sa);

    // The start tab's extra fields go above its buttons, the repeat tab gets its list of earlier runs.
    ed_periode_re_sa = Named<QComboBox>(ts_faktura_starten, "ed_periode_re_sa");
    ed_periode_re_sa->setEditable(true);
    ed_kunde_sa_name = MakeLabel(ts_faktura_starten, "ed_kunde_sa_name", kKeinKunde);
    ed_leistungszeitraum_sa = MakeEdit(ts_faktura_starten, "ed_leistungszeitraum_sa");
    lbl_probefaktura = MakeLabel(ts_faktura_starten, "lbl_probefaktura",
                                 QStringLiteral("Die Probefaktura zeigt nur ein ungefähres Bild: die Rechnungen berücksichtigen "
                                                "die Rechnungssprache und verwenden das Layout der Einzelrechnung."));
    lbl_probefaktura->setWordWrap(true);
    pb_sa = Named<QProgressBar>(ts_faktura_starten, "pb_sa");
    pb_sa->setValue(0);
    start->insertRow(0, QStringLiteral("Periode für die Rechnungsnummern"), ed_periode_re_sa);
    int zeile = -1;
    QFormLayout::ItemRole rolle{};
    start->getWidgetPosition(ed_kunde_sa, &zeile, &rolle);
    start->insertRow(zeile + 1, QString(), ed_kunde_sa_name);
    start->getWidgetPosition(sw_sicherung_sa, &zeile, &rolle);
    start->insertRow(zeile, QStringLiteral("Leistungszeitraum"), ed_leistungszeitraum_sa);
    start->addRow(lbl_probefaktura);
    start->addRow(pb_sa);
    ed_datum_valuta_sa->setToolTip(QStringLiteral("Basis für die Netto- und Skontotage"));

    gr_sammelfakturen = Named<QTableView>(ts_faktura_wiederholung, "gr_sammelfakturen");
    gr_sammelfakturen->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_sammelfakturen->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_sammelfakturen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pb_sa_wiederholung = Named<QProgressBar>(ts_faktura_wiederholung, "pb_sa_wiederholung");
    pb_sa_wiederholung->setValue(0);
    wiederholung->insertRow(0, gr_sammelfakturen);
    wiederholung->addRow(pb_sa_wiederholung);
    ed_periode_sa_w->setText(QStringLiteral("0"));
    ed_vonrechnung_sa->setText(QStringLiteral("1"));
    ed_bisrechnung_sa->setText(QStringLiteral("1"));

    // The buttons sit below both inner tabs, as the start button serves both.
    start->takeRow(btn_faktura_starten);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btn_probefaktura);
    knoepfe->addStretch(1);
    knoepfe->addWidget(btn_faktura_starten);
    SpeedButton1 = MakeButton(ts_sammelfaktura, "SpeedButton1", QStringLiteral("?"));
    knoepfe->addWidget(SpeedButton1);
    connect(SpeedButton1, &QPushButton::clicked, this, Geschuetzt(&TSammelfakturaSeite::SpeedButton1Click));
    auto* spalte = static_cast<QVBoxLayout*>(ts_sammelfaktura->layout());
    spalte->insertLayout(spalte->indexOf(pc_faktura_entscheid) + 1, knoepfe);
    btn_probefaktura->show();
    btn_faktura_starten->show();
    connect(btn_faktura_starten, &QPushButton::clicked, this, Geschuetzt(&TSammelfakturaSeite::btn_faktura_startenClick));
    connect(btn_probefaktura, &QPushButton::clicked, this, Geschuetzt(&TSammelfakturaSeite::btn_probefakturaClick));
    const auto feldknopf = [](QLineEdit* e) { return e->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition); };
    connect(feldknopf(ed_leistungszeitraum_sa), &QAction::triggered, this, Geschuetzt(&TSammelfakturaSeite::ed_leistungszeitraum_saButtonClick));
    connect(feldknopf(ed_kunde_sa), &QAction::triggered, this, Geschuetzt(&TSammelfakturaSeite::ed_kunde_saButtonClick));
    connect(pc_faktura_entscheid, &QTabWidget::currentChanged, this, Geschuetzt(&TSammelfakturaSeite::pc_faktura_entscheidChange));
    connect(ed_periode_re_sa, &QComboBox::activated, this, Geschuetzt(&TSammelfakturaSeite::ed_periode_re_saCloseUp));
    connect(s.pc, &QTabWidget::currentChanged, this, [this, pc = s.pc](int) {
        if (pc->currentWidget() == ts_sammelfaktura)
            RunGuarded([this] { ts_sammelfakturaShow(); });
    });
    connect(s.btn_seite, &QPushButton::clicked, this, [this, pc = s.pc] {
        pc_faktura_entscheidChange();
        if (pc->currentWidget() == ts_sammelfaktura)
            RunGuarded([this] { ts_sammelfakturaShow(); });
    });

    const auto hinweis = [this](const QString& text) { return [this, text] { SetStatus(1, text); }; };
    const auto leeren = [this] { SetStatus(1, QString()); };
    Tfrm_artikelpositionen& r = Rahmen();
    r.RegistriereFeld(ed_kunde_sa, hinweis(QStringLiteral("Kunden Nr. oder Suchbegriff eingeben")), [this] { ed_kunde_saExit(); });
    r.RegistriereFeld(ed_datum_re_sa, hinweis(QStringLiteral("Rechnungsdatum eingeben")), leeren);
    r.RegistriereFeld(ed_datum_valuta_sa, hinweis(QStringLiteral("Valutadatum eingeben")), leeren);
    r.RegistriereFeld(ed_vondatum_sa, hinweis(QStringLiteral("Vondatum eingeben")), leeren);
    r.RegistriereFeld(ed_bisdatum_sa, hinweis(QStringLiteral("Bisdatum eingeben")), leeren);
}

void TSammelfakturaSeite::Vorbereiten() { ts_sammelfaktura->setEnabled(Session().UserRights[brSammelfaktura]); }

void TSammelfakturaSeite::SeiteGezeigt(TBelegArt kind) {
    if (kind != baRechnung)
        return;
    // The collective run starts on its start tab with valid dates.
    pc_faktura_entscheid->setCurrentWidget(ts_faktura_starten);
    sw_sicherung_sa->show();
    btn_probefaktura->show();
    btn_faktura_starten->setText(kStartText);
    const QString heute = Date().toString(QStringLiteral("dd.MM.yyyy"));
    auto gueltig = [](const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd.MM.yyyy")).isValid(); };
    for (QLineEdit* e : {ed_datum_re_sa, ed_datum_valuta_sa})
        if (!gueltig(e))
            e->setText(heute);
    for (QLineEdit* e : {ed_vondatum_sa, ed_bisdatum_sa})
        if (!gueltig(e)) {
            e->setText(heute);
            rg_datumsfilter_sa->SetItemIndex(0);
        }
    if (ed_kunde_sa->text().isEmpty())
        rg_kundenauswahl_sa->SetItemIndex(0);
}

void TSammelfakturaSeite::AnzeigeEinrichten(TErfassungsAnzeige& anzeige) {
    anzeige.FakturaWiederholen = [this](const QString& von, const QString& bis, const QString& periode) {
        ed_vonrechnung_sa->setText(von);
        ed_bisrechnung_sa->setText(bis);
        ed_periode_sa_w->setText(periode);
    };
}

void TSammelfakturaSeite::ts_sammelfakturaShow() {
    const int firma = Session().CurrentFirma;
    ed_periode_re_sa->clear();
    QSqlQueryModel perioden;
    OpenNummernPerioden(baRechnung, firma, perioden);
    const int spalte = perioden.record().indexOf(QStringLiteral("Periode"));
    for (int r = 0; spalte >= 0 && r < perioden.rowCount(); ++r)
        ed_periode_re_sa->addItem(perioden.data(perioden.index(r, spalte)).toString());
    ed_periode_re_sa->setEditText(QString::number(GetAktuellePeriode(baRechnung, firma)));
    if (pc_faktura_entscheid->currentWidget() == ts_faktura_wiederholung)
        ed_periode_re_saCloseUp();
}

void TSammelfakturaSeite::pc_faktura_entscheidChange() {
    const bool start = pc_faktura_entscheid->currentWidget() == ts_faktura_starten;
    btn_faktura_starten->setText(start ? kStartText : kWiederholungText);
    sw_sicherung_sa->setVisible(start && !Session().ClientServerMode);
    btn_probefaktura->setVisible(start);
    if (!start)
        ed_periode_re_saCloseUp();
}

void TSammelfakturaSeite::ed_periode_re_saCloseUp() {
    QObject* dm = Instance(QStringLiteral("dm_rechnungen"));
    auto* q = dm ? dm->findChild<TBelegAbfrage*>(QStringLiteral("qry_sammelfakturen")) : nullptr;
    if (!q)
        return;
    // A period that is no number leaves the list as it was.
    bool ok = false;
    const int periode = ed_periode_re_sa->currentText().trimmed().toInt(&ok);
    if (!ok)
        return;
    FehlerIgnorieren([&] {
        q->Close();
        q->Param(QStringLiteral("pfirma"), Session().CurrentFirma).Param(QStringLiteral("pperiode"), periode);
        q->Oeffnen();
        if (gr_sammelfakturen->model() != q) {
            gr_sammelfakturen->setModel(q);
            connect(gr_sammelfakturen->selectionModel(), &QItemSelectionModel::currentRowChanged, q,
                    [q](const QModelIndex& aktuell) {
                        if (aktuell.isValid())
                            q->MoveTo(aktuell.row());
                    });
        }
        const QStringList sichtbar{QStringLiteral("Datum"), QStringLiteral("Periode"), QStringLiteral("vonRechnung"),
                                   QStringLiteral("bisRechnung")};
        const QStringList namen = q->FieldNames();
        for (int c = 0; c < namen.size(); ++c)
            gr_sammelfakturen->setColumnHidden(c, !sichtbar.contains(namen[c], Qt::CaseInsensitive));
    });
}

void TSammelfakturaSeite::ed_kunde_saExit() {
    SetStatus(1, QString());
    const QString text = ed_kunde_sa->text().trimmed();
    if (text.isEmpty()) {
        ed_kunde_sa_name->setText(kKeinKunde);
        return;
    }
    const QString nummer = SearchMatchcode(mcKunde, text, Rahmen().ed_firma->text(), QString(), QStringLiteral("%"), false);
    bool ok = false;
    nummer.trimmed().toInt(&ok);
    if (!ok) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        ed_kunde_sa->clear();
        ed_kunde_sa_name->setText(kKeinKunde);
        return;
    }
    ed_kunde_sa->setText(nummer);
    TKundenDaten k;
    ReadKundenDaten(QString::number(Session().CurrentFirma), nummer, k);
    if (!k.Gefunden) {
        ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        ed_kunde_sa_name->setText(kKeinKunde);
        return;
    }
    ed_kunde_sa_name->setText(k.Name_KU);
}

void TSammelfakturaSeite::ed_kunde_saButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_kundenstammdaten"), akSammelfaktura, ed_kunde_sa->text()))
        ShowMessage(kNichtVerfuegbar);
}

std::optional<bool> TSammelfakturaSeite::KundeUebernehmen(TAufrufKontext code, const TKundeUebergabe& kunde) {
    if (code != akSammelfaktura)
        return std::nullopt;
    Tfrm_artikelpositionen& r = Rahmen();
    if (!r.isVisible() || r.nb_1->currentWidget() != r.Seite(baRechnung).seite)
        return false;
    rg_kundenauswahl_sa->SetItemIndex(1);
    ed_kunde_sa->setText(QString::number(kunde.Kunde));
    ed_kunde_sa_name->setText(kunde.Name);
    r.activateWindow();
    ed_kunde_sa->setFocus();
    return true;
}

void TSammelfakturaSeite::ed_leistungszeitraum_saButtonClick() {
    Session().KeyboardText.clear();
    auto* dialog = new Tfrm_leistungszeitraum(&Rahmen());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
    ed_leistungszeitraum_sa->setText(Session().KeyboardText);
}

namespace {

// The tab's fields and the invoice settings, as the run reads them.
TSammelfakturaEingaben Eingaben(TSammelfakturaSeite& f) {
    Tfrm_artikelpositionen& r = f.Rahmen();
    const TBelegSeite& re = r.Seite(baRechnung);
    const TFakturaVorgaben v = r.FakturaVorgaben();
    TSammelfakturaEingaben e;
    e.Periode = f.ed_periode_re_sa->currentText();
    e.Rechnungsdatum = f.ed_datum_re_sa->text();
    e.Valutadatum = f.ed_datum_valuta_sa->text();
    e.Datumsfilter = f.rg_datumsfilter_sa->ItemIndex();
    e.VonDatum = f.ed_vondatum_sa->text();
    e.BisDatum = f.ed_bisdatum_sa->text();
    e.Kundenauswahl = f.rg_kundenauswahl_sa->ItemIndex();
    e.Kunde = f.ed_kunde_sa->text();
    e.KundeName = f.ed_kunde_sa_name->text();
    e.Leistungszeitraum = f.ed_leistungszeitraum_sa->text();
    e.Sicherung = f.sw_sicherung_sa->isChecked();
    e.PeriodeWiederholung = f.ed_periode_sa_w->text();
    e.VonRechnung = f.ed_vonrechnung_sa->text();
    e.BisRechnung = f.ed_bisrechnung_sa->text();
    e.Drucker = re.cb_drucker->currentText();
    e.Papier = re.cb_papier->currentText();
    e.Zufuhr = re.cb_zufuhr->currentText();
    e.Kopien = re.ed_anzahl->value();
    e.Pdf = v.PdfArchiv;
    e.PdfBeiWiederholung = v.PdfBeiWiederholung;
    e.PdfOrdner = v.PdfOrdner;
    e.ZsDrucker = v.ZsDrucker;
    e.ZsPapier = v.ZsPapier;
    e.ZsZufuhr = v.ZsZufuhr;
    e.ZsKopien = v.ZsKopien;
    e.Zahlscheine = v.Zahlschein;
    e.ZahlscheinFragen = v.ZahlscheinFragen;
    e.Kopftext = r.Textvorschlag(QStringLiteral("re"), true).split(QLatin1Char('\n'));
    e.Fusstext = r.Textvorschlag(QStringLiteral("re"), false).split(QLatin1Char('\n'));
    return e;
}

} // namespace

void TSammelfakturaSeite::btn_faktura_startenClick() {
    // The run prints the invoices it makes: their issuer is asked for first.
    if (!AbsenderBereit(true))
        return;
    SetStatus(2, QString());
    TSammelfakturaEingaben e = Eingaben(*this);
    e.Status = [this](const QString& text) { SetStatus(1, text); };
    const bool start = pc_faktura_entscheid->currentWidget() != ts_faktura_wiederholung;
    TFakturaFortschritt fortschritt(start ? pb_sa : pb_sa_wiederholung, &Rahmen());
    e.Fortschritt = [&fortschritt](int wert, int maximum) { fortschritt.Schritt(wert, maximum); };
    if (start)
        SammelfakturaStarten(e);
    else
        FakturaWiederholen(e);
}

void TSammelfakturaSeite::btn_probefakturaClick() {
    SetStatus(2, QString());
    ProbefakturaStarten(Eingaben(*this), pc_faktura_entscheid->currentWidget() != ts_faktura_wiederholung);
}

void TSammelfakturaSeite::SpeedButton1Click() { OpenHelpContext(110); }
