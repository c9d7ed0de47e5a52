/*
 * Records the payment state of one invoice and, for the dunning levels, outputs the reminder
 * letter that goes with it. `Oeffnen` loads the stored state before the dialog is shown; the
 * selected state then decides which panel, date and buttons are visible. The action buttons all
 * lead to `btn_uebernehmenClick`, which reads and checks the input before anything is written or
 * output. There the order of letter and state change depends on the button: a preview changes
 * nothing, a mail goes out before the state is stored, and paper or PDF is produced inside the
 * transaction that stores it.
 */
#include "documents/output/frm_mahnung.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/transaction.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/rules/report_format.h"
#include "core/rules/checks.h"
#include "core/rules/mail.h"
#include "core/rules/utils.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "documents/rules/belegtexte.h"
#include "documents/output/belegdruck.h"
#include "documents/rules/belegmail.h"
#include "documents/rules/rechnungsexporte.h"
#include "core/report/druckerwahl.h"
#include "core/report/report.h"
#include "masterdata/artikellager.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <optional>

RV_INSTANZ(Tfrm_mahnung, frm_mahnung);

namespace {

// Two sections, for positive and negative amounts: a thousands separator, two decimals and a
// leading minus. Most amount fields are filled this way and read back through `Zahl`, so the two
// have to stay compatible.
const QString kBetragFormat = QStringLiteral(",0.00;-,0.00");

QString Betrag(double wert) { return FormatFloat(kBetragFormat, wert); }

// An amount as typed in the system's number format ("1.234,56"); blank is 0.
double Zahl(const QLineEdit* edit) {
    QString text = edit->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // The system's format is tried first and the C format only if that fails. With German settings
    // "1.234" is therefore 1234, while "12.5" is not valid there and becomes 12.5 in the second
    // try.
    double wert = QLocale().toDouble(text, &ok);
    if (!ok)
        wert = QLocale::c().toDouble(text, &ok);
    if (!ok)
        throw ETestException(QStringLiteral("\"%1\" ist kein gültiger Betrag.").arg(text));
    return wert;
}

QFrame* Panel(QWidget* parent, const char* name) {
    auto* f = Named<QFrame>(parent, name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// The invoice page's settings of the document editor that the letter follows.
QString EditorEinstellung(const QString& schluessel, const QString& standard) {
    // Reads the stored settings on every call, not the editor's live controls; a key that was
    // never stored gives `standard`.
    auto store = OpenProgramSettings();
    store->beginGroup(kBelegEditorSektion);
    return store->value(schluessel, standard).toString();
}

}  // namespace

Tfrm_mahnung::Tfrm_mahnung(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_mahnung"));
    setWindowTitle(QStringLiteral("Mahnung"));
    // The dialog is deleted when its modal run ends, so every `close()` below has to be the last
    // use of the form.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    pc = Named<QTabWidget>(this, "pc");
    layout->addWidget(pc, 1);

    // ---- page "Mahnung" ----
    ts_mahnung = Named<QWidget>(pc, "ts_mahnung");
    pc->addTab(ts_mahnung, QStringLiteral("Mahnung"));
    auto* seite = new QHBoxLayout(ts_mahnung);
    auto* links = new QFormLayout;
    seite->addLayout(links, 1);
    ed_rechnung = MakeEdit(ts_mahnung, "ed_rechnung");
    ed_rechnung->setReadOnly(true);
    ed_kundenname = MakeEdit(ts_mahnung, "ed_kundenname");
    ed_kundenname->setReadOnly(true);
    ed_betrag = MakeEdit(ts_mahnung, "ed_betrag");
    ed_betrag->setReadOnly(true);
    // Never visible: it carries the invoice's period from `Oeffnen` to `btn_uebernehmenClick`, as
    // period and number together identify the invoice.
    ed_periode = MakeEdit(ts_mahnung, "ed_periode");
    ed_periode->hide();
    links->addRow(QStringLiteral("Rechnung Nr.:"), ed_rechnung);
    links->addRow(QStringLiteral("Kunde:"), ed_kundenname);
    links->addRow(QStringLiteral("Betrag Rechnung:"), ed_betrag);
    lb_mahnstatus = Named<QListWidget>(ts_mahnung, "lb_mahnstatus");
    // The row number is the status code: `GewaehlterStatus` returns the row and `Oeffnen` selects
    // by the stored status. The texts must therefore stay in the order of the `zs` constants.
    lb_mahnstatus->addItems(ZahlungsStatusTexte());
    links->addRow(QStringLiteral("Mahn-/Rechnungstatus:"), lb_mahnstatus);
    ed_hinweis = MakeEdit(ts_mahnung, "ed_hinweis");
    ed_hinweis->setMaxLength(150);
    links->addRow(QStringLiteral("Hinweis hinterlegen"), ed_hinweis);

    auto* rechts = new QVBoxLayout;
    seite->addLayout(rechts, 1);
    lbl_art = MakeLabel(ts_mahnung, "lbl_art", QString());
    rechts->addWidget(lbl_art);
    ed_faelligkeitsdatum = Named<QCalendarWidget>(ts_mahnung, "ed_faelligkeitsdatum");
    rechts->addWidget(ed_faelligkeitsdatum);
    // This date field and the next stay hidden and only keep the two stored dates. The calendar is
    // the one date the user sees, and `lb_mahnstatusClick` copies into it the date that fits the
    // selected state.
    ed_zahlungbis = Named<QDateEdit>(ts_mahnung, "ed_zahlungbis");
    ed_zahlungbis->hide();
    ed_bezahltam = Named<QDateEdit>(ts_mahnung, "ed_bezahltam");
    ed_bezahltam->hide();

    pnl_bezahlt = Panel(ts_mahnung, "pnl_bezahlt");
    auto* fb = new QFormLayout(pnl_bezahlt);
    ed_zahlbetrag = MakeEdit(pnl_bezahlt, "ed_zahlbetrag");
    fb->addRow(QStringLiteral("Zahlbetrag in Hauswährung"), ed_zahlbetrag);
    lbl_bisherbezahlt = MakeLabel(pnl_bezahlt, "lbl_bisherbezahlt", QString());
    fb->addRow(lbl_bisherbezahlt);
    rechts->addWidget(pnl_bezahlt);
    pnl_mahnung = Panel(ts_mahnung, "pnl_mahnung");
    auto* fm = new QFormLayout(pnl_mahnung);
    ed_mahnspesen = MakeEdit(pnl_mahnung, "ed_mahnspesen", Betrag(0));
    ed_verzugszinsen = MakeEdit(pnl_mahnung, "ed_verzugszinsen", Betrag(0));
    fm->addRow(QStringLiteral("Mahnspesen"), ed_mahnspesen);
    fm->addRow(QStringLiteral("Verzugszinsen"), ed_verzugszinsen);
    rechts->addWidget(pnl_mahnung);
    pnl_teilbezahlt = Panel(ts_mahnung, "pnl_teilbezahlt");
    auto* ft = new QFormLayout(pnl_teilbezahlt);
    ed_bereitsbezahlt = MakeEdit(pnl_teilbezahlt, "ed_bereitsbezahlt", Betrag(0));
    btn_rechner = MakeButton(pnl_teilbezahlt, "btn_rechner", QStringLiteral("Rechner"));
    auto* teil = new QHBoxLayout;
    teil->addWidget(ed_bereitsbezahlt, 1);
    teil->addWidget(btn_rechner);
    ft->addRow(QStringLiteral("bis jetzt teilbezahlt"), teil);
    rechts->addWidget(pnl_teilbezahlt);
    rechts->addStretch(1);

    // ---- page "Einstellungen" ----
    ts_einstellungen = Named<QWidget>(pc, "ts_einstellungen");
    pc->addTab(ts_einstellungen, QStringLiteral("Einstellungen"));
    auto* fe = new QFormLayout(ts_einstellungen);
    // Unticked, a dunning level is stored without any letter.
    sw_mahnungdrucken = MakeCheck(ts_einstellungen, "sw_mahnungdrucken", QStringLiteral("Mahnung drucken"), true);
    fe->addRow(sw_mahnungdrucken);
    ed_anzahl_ma = Named<QSpinBox>(ts_einstellungen, "ed_anzahl_ma");
    // The lower limit of 1 keeps a print from being started with no copies.
    ed_anzahl_ma->setRange(1, 10);
    ed_anzahl_ma->setValue(2);
    fe->addRow(QStringLiteral("Anzahl Drucke "), ed_anzahl_ma);
    ed_mahnspesen_1 = MakeEdit(ts_einstellungen, "ed_mahnspesen_1", Betrag(0));
    ed_mahnspesen_2 = MakeEdit(ts_einstellungen, "ed_mahnspesen_2", Betrag(0));
    ed_mahnspesen_3 = MakeEdit(ts_einstellungen, "ed_mahnspesen_3", Betrag(0));
    fe->addRow(QStringLiteral("Mahnspesen Mahnung Nr 1:"), ed_mahnspesen_1);
    fe->addRow(QStringLiteral("Mahnspesen Mahnung Nr 2:"), ed_mahnspesen_2);
    fe->addRow(QStringLiteral("Mahnspesen letzte Mahnung:"), ed_mahnspesen_3);
    ed_faelligkeitstage = Named<QSpinBox>(ts_einstellungen, "ed_faelligkeitstage");
    ed_faelligkeitstage->setRange(0, 3650);
    ed_faelligkeitstage->setValue(10);
    auto* tage = new QHBoxLayout;
    tage->addWidget(ed_faelligkeitstage);
    tage->addWidget(MakeLabel(ts_einstellungen, nullptr, QStringLiteral("Tage vortragen")));
    fe->addRow(QStringLiteral("Fälligkeitsdatum heute +"), tage);
    fe->addRow(MakeLabel(ts_einstellungen, nullptr,
                         QStringLiteral("Hinweis:\nverschiedene Texte für den Mahnungsdruck sind im Rechnungsmodul in der\n"
                                        "Lasche Übersetzungen veränderbar.")));

    // ---- buttons ----
    auto* knoepfe = new QHBoxLayout;
    layout->addLayout(knoepfe);
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral(" Änderung übernehmen"));
    btn_vorschau = MakeButton(this, "btn_vorschau", QStringLiteral("Vorschau"));
    btn_drucken = MakeButton(this, "btn_drucken", QStringLiteral("Drucken"));
    btn_mailen = MakeButton(this, "btn_mailen", QStringLiteral("Mailen"));
    btn_pdf = MakeButton(this, "btn_pdf", QStringLiteral("PDF"));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Schliessen"));
    // One handler serves the five buttons and tells them apart by the pointer it gets. `b` is
    // captured by value, since the loop variable is gone by the time of a click.
    for (QPushButton* b : {btn_uebernehmen, btn_vorschau, btn_drucken, btn_mailen, btn_pdf}) {
        knoepfe->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] { btn_uebernehmenClick(b); });
    }
    knoepfe->addStretch(1);
    knoepfe->addWidget(btn_help);
    knoepfe->addWidget(BitBtn1);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_mahnung::btn_helpClick);
    connect(btn_rechner, &QPushButton::clicked, this, &Tfrm_mahnung::btn_rechnerClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    // Also fires when code changes the selection, not only on a click; `Oeffnen` blocks it for
    // that reason.
    connect(lb_mahnstatus, &QListWidget::itemSelectionChanged, this, &Tfrm_mahnung::lb_mahnstatusClick);

    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    // Only the input of the page "Einstellungen" is kept between runs. Amounts, dates and the note
    // belong to one invoice and must not turn up at the next one.
    FormStorage1->StoredProps = {QStringLiteral("sw_mahnungdrucken.checked"), QStringLiteral("ed_anzahl_ma.value"),
                                 QStringLiteral("ed_mahnspesen_1.text"),      QStringLiteral("ed_mahnspesen_2.text"),
                                 QStringLiteral("ed_mahnspesen_3.text"),      QStringLiteral("ed_faelligkeitstage.value")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    EnterWechseltFeld(this);
    frm_mahnung = this;
}

// Has to run before the dialog is shown, because `FormShow` builds the view from what is loaded
// here. It also fills the members that `btn_uebernehmenClick` later uses for the firm, language,
// recipient and amounts.
void Tfrm_mahnung::Oeffnen(const TRechnungAufruf& aufruf) {
    m_firma = aufruf.Firma;
    m_sprache = aufruf.Sprache;
    ed_periode->setText(QString::number(aufruf.Periode));
    ed_rechnung->setText(QString::number(aufruf.Nummer));
    const TGespeicherterZahlungsstatus g = LeseZahlungsstatus(aufruf.Periode, aufruf.Nummer, MainDb(), aufruf.Firma);
    m_empfaenger = g.Empfaenger;
    // The caller's name goes first; the stored one only fills in when none was passed.
    ed_kundenname->setText(aufruf.Kundenname.isEmpty() ? g.Kundenname : aufruf.Kundenname);
    ed_kundenname->setCursorPosition(0);  // a name longer than the field reads from its start
    {
        // Without the blocker, selecting the row would run `lb_mahnstatusClick` before the dates
        // below are set, and the calendar would show the wrong ones. `FormShow` makes that call
        // once everything is loaded.
        const QSignalBlocker stumm(lb_mahnstatus);
        lb_mahnstatus->clearSelection();
        lb_mahnstatus->setCurrentRow(-1);
        // A negative status leaves the list without a selection; the form then offers no action
        // until the user picks a state.
        if (g.Status >= 0)
            lb_mahnstatus->setCurrentRow(g.Status);
    }
    ed_betrag->setText(Betrag(g.Rechnungsbetrag));
    // Kept as numbers, so the later check of the amount paid works with the stored values and not
    // with text rounded to two decimals.
    m_rechnungsbetrag = g.Rechnungsbetrag;
    m_bisherBezahlt = g.BisherBezahlt();
    // "Bezahlt" takes the whole amount paid and proposes the whole invoice; what part payments brought so far
    // stands beside it, as it is contained in that amount.
    ed_zahlbetrag->setText(Betrag(g.Status == zsBezahlt && g.RechnungsbetragBezahlt != 0 ? g.RechnungsbetragBezahlt : g.Rechnungsbetrag));
    lbl_bisherbezahlt->setText(QStringLiteral("bis jetzt teilbezahlt: ") + Betrag(m_bisherBezahlt) +
                               QStringLiteral(" (im Zahlbetrag enthalten)"));
    lbl_bisherbezahlt->setVisible(m_bisherBezahlt != 0);
    const QDate heute = Now().date();
    ed_faelligkeitsdatum->setSelectedDate(heute);
    // A date that was never stored is proposed as today, since the calendar needs a valid one.
    ed_zahlungbis->setDate(g.ZahlungBis.isValid() ? g.ZahlungBis : heute);
    ed_bezahltam->setDate(g.BezahltAm.isValid() ? g.BezahltAm : heute);
    // The amount paid so far is kept as a number; the status text only shows it. A reminder after a part
    // payment asks for the rest in every dunning level, not only while the state reads "Teil bezahlt".
    ed_bereitsbezahlt->setText(Betrag(g.RechnungsbetragBezahlt));
}

void Tfrm_mahnung::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Brings the view in line with the state that `Oeffnen` selected while signals were blocked.
void Tfrm_mahnung::FormShow() {
    pc->setCurrentWidget(ts_mahnung);
    lb_mahnstatusClick();
}

int Tfrm_mahnung::GewaehlterStatus() const {
    // Asks for the selection and not for the current row, because a list can have a current row
    // that is not selected. -1 stands for no state, and both callers stop on it.
    const QList<QListWidgetItem*> gewaehlt = lb_mahnstatus->selectedItems();
    return gewaehlt.isEmpty() ? -1 : lb_mahnstatus->row(gewaehlt.first());
}

void Tfrm_mahnung::lb_mahnstatusClick() {
    // Everything that depends on the state is hidden first and the matching part shown again
    // below, so nothing of the previous state remains. Without a selection only help and close are
    // left among the buttons at the bottom.
    for (QWidget* w : std::initializer_list<QWidget*>{pnl_teilbezahlt, pnl_mahnung, pnl_bezahlt, btn_uebernehmen, btn_vorschau,
                                                      btn_drucken, btn_mailen, btn_pdf})
        w->hide();
    lbl_art->clear();
    const int status = GewaehlterStatus();
    if (status < 0)
        return;
    const QDate heute = Now().date();
    // Dunning levels offer the letter buttons instead of "Änderung übernehmen", and they return
    // early because their due date is counted from today and not taken from the stored dates.
    if (IstMahnstufe(status)) {
        for (QPushButton* b : {btn_vorschau, btn_drucken, btn_mailen, btn_pdf})
            b->show();
        const QLineEdit* spesen[] = {ed_mahnspesen_1, ed_mahnspesen_2, ed_mahnspesen_3};
        // The three levels must be consecutive from `zsMahnung1`: that one gives index 0 and
        // `ed_mahnspesen_1`, the level two higher gives index 2 and `ed_mahnspesen_3`. A further
        // level in `IstMahnstufe` would need an entry in the array. The charge is only a proposal,
        // but selecting another level overwrites a typed one.
        ed_mahnspesen->setText(spesen[status - zsMahnung1]->text());
        lbl_art->setText(QStringLiteral("Fälligkeitsdatum:"));
        pnl_mahnung->show();
        // With the preset 10 days, a letter made on the 5th proposes the 15th.
        ed_faelligkeitsdatum->setSelectedDate(heute.addDays(ed_faelligkeitstage->value()));
        return;
    }
    btn_uebernehmen->show();
    // Clears the charge proposed for a dunning level that was selected before.
    ed_mahnspesen->setText(Betrag(0));
    // The calendar's date means something else in each state, the day of payment or the due date,
    // and `lbl_art` names the meaning. Changing the state loads the stored date again, so a day
    // picked before is lost.
    switch (status) {
    case zsBezahlt:
        lbl_art->setText(QStringLiteral("Bezahlt am:"));
        pnl_bezahlt->show();
        ed_faelligkeitsdatum->setSelectedDate(ed_bezahltam->date());
        break;
    case zsTeilBezahlt:
        lbl_art->setText(QStringLiteral("Fälligkeitsdatum:"));
        pnl_teilbezahlt->show();
        ed_faelligkeitsdatum->setSelectedDate(ed_zahlungbis->date());
        break;
    case zsUneinbringbar:
        lbl_art->setText(QStringLiteral("war fällig am:"));
        ed_faelligkeitsdatum->setSelectedDate(ed_zahlungbis->date());
        break;
    default:
        lbl_art->setText(QStringLiteral("Fälligkeitsdatum:"));
        ed_faelligkeitsdatum->setSelectedDate(ed_zahlungbis->date());
        break;
    }
}

// Runs in a fixed order: read the input, ask about the amount, check folder or printer, check the
// state change, and only then output and store. Whatever stops it before the output leaves the
// stored state untouched and the dialog open.
void Tfrm_mahnung::btn_uebernehmenClick(QPushButton* button) {
    const int status = GewaehlterStatus();
    if (status < 0) {
        ShowMessage(QString::fromUtf8(kKeinMahnstatus));
        return;
    }
    const int periode = ed_periode->text().toInt();
    const int nummer = ed_rechnung->text().toInt();

    TZahlungsstatusEingabe e;
    e.Status = status;
    e.Datum = ed_faelligkeitsdatum->selectedDate();
    // Both amounts are read whatever the state, also from a panel that is hidden, so text that is
    // no number stops the run here.
    e.Zahlbetrag = Zahl(ed_zahlbetrag);
    e.BereitsBezahlt = Zahl(ed_bereitsbezahlt);
    e.Hinweis = ed_hinweis->text();
    if (status == zsBezahlt) {
        // Less than the invoice closes it only as a cash discount or a write-off the owner chose.
        const QString frage = ZahlbetragFrage(e.Zahlbetrag, m_rechnungsbetrag, m_bisherBezahlt);
        // An empty text means there is nothing to confirm. On "no" the amount is selected for
        // correction and nothing has been stored.
        if (!frage.isEmpty()) {
            if (!AskYesNo(frage)) {
                ed_zahlbetrag->setFocus();
                ed_zahlbetrag->selectAll();
                return;
            }
            // Passes the user's consent on to both the check and the storing of the state, which
            // get the same `e`.
            e.BetragBestaetigt = true;
        }
    }

    // True only for a dunning level, with printing ticked and a letter button pressed. If it is
    // false, the branches for preview, mail, print and PDF are skipped and only the state is
    // stored.
    const bool brief = sw_mahnungdrucken->isChecked() && IstMahnstufe(status) && button != btn_uebernehmen;
    // The letter's PDF folder and printer are the invoice page's, as the page shows them.
    QString ordner;
    // Done before the transaction starts, so a folder that cannot be made stops the run while
    // nothing has changed.
    if (button == btn_pdf) {
        ordner = RechnungsablageOrdner(EditorEinstellung(QStringLiteral("ed_pdf_ablage_faktura.text"), QString()));
        if (!OrdnerAnlegen(ordner))
            throw ETestException(PdfAblageFehltText(ordner));
    }
    // Determined for every button, because `PrintMahnung` is given a printer for preview and PDF
    // as well.
    const QString drucker = DruckerVorschlag(EditorEinstellung(QStringLiteral("cb_drucker_re.currentText"), QStringLiteral("Default")));
    if (brief && button == btn_drucken) {
        TakeReportPdfDrucke();  // files of an earlier print are not this letter's
        // A missing printer is reported here, before the state is written, and not from the middle
        // of the transaction.
        if (const QString fehlt = DruckerFehltText(drucker); !fehlt.isEmpty())
            throw ETestException(fehlt);
    }
    // What the letter needs beyond the invoice itself. Charges and interest go only here: `e` has
    // no field for them, so the state change does not receive them.
    Trp_mahnung::TMahnungDaten daten;
    daten.Status = status;
    daten.Mahnspesen = Zahl(ed_mahnspesen);
    daten.Verzugszinsen = Zahl(ed_verzugszinsen);
    daten.BereitsBezahlt = Zahl(ed_bereitsbezahlt);
    daten.Faelligkeit = e.Datum;

    const QString papier = EditorEinstellung(QStringLiteral("cb_papier_re.currentText"), QStringLiteral("Default"));
    const QString zufuhr = EditorEinstellung(QStringLiteral("cb_zufuhr_re.currentText"), QStringLiteral("Default"));
    const int firma = m_firma;
    const int sprache = m_sprache;
    // A letter that did not come out must not raise the level as if it had.
    const auto drucke = [&](bool aufBildschirm, const QString& pdf) {
        // An empty `pdf` means paper or screen, otherwise it is the file to write. The result is
        // turned into an exception because that is what makes the transaction in `speichere` take
        // the new state back; a plain false would go unnoticed there.
        if (!PrintMahnung(firma, periode, nummer, daten, drucker, papier, zufuhr, ed_anzahl_ma->value(), aufBildschirm, pdf,
                          sprache))
            throw ETestException(QStringLiteral("Für Rechnung Nr. %1 wurden keine Positionen gefunden; die Mahnung wurde nicht "
                                                "ausgegeben.")
                                     .arg(nummer));
    };
    // Writes the state first and runs the output second, in one transaction: a refused write stops
    // before any paper leaves, and a failed output undoes the write. An empty function stores the
    // state alone. The result is false when it was rolled back.
    const auto speichere = [&](const std::function<void()>& ausgabe) {
        return RunInTransaction(MainDb(), QStringLiteral("Mahnstatus"), [&] {
            SetzeZahlungsstatus(periode, nummer, e, MainDb(), firma);
            if (ausgabe)
                ausgabe();
        });
    };

    // What the state change would refuse is refused before any letter is shown or leaves.
    PruefeZahlungsstatus(periode, nummer, e, MainDb(), firma);

    if (brief && button == btn_vorschau) {
        // Looking at a letter sends nothing: the level stays as it is, and so does the dialog.
        drucke(true, QString());
        return;
    }
    if (brief && button == btn_mailen) {
        // The letter and the mail come first: the level is raised only once the mail program took it. No
        // transaction waits for the mail program.
        DeleteMailAnhaenge(baMahnung);
        // The folder has to exist before `drucke` writes the letter into it.
        if (!MailOrdnerAnlegen())
            throw ETestException(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(MailOrdner())));
        // One path for both steps: `drucke` writes the file and `SendBelegMail` is handed the same
        // name, so they cannot drift apart.
        const QString mailPdf = MailPdfDatei(baMahnung, nummer);
        drucke(false, mailPdf);
        const TBelegTexte texte(sprache);
        if (!SendBelegMail(baMahnung, firma, m_empfaenger, texte.MailBetreff(baRechnung), texte.MailText(baRechnung),
                           Session().MailClientMode, MainDb(), mailPdf))
            return;  // the user was told; the level stays and the dialog stays open
        // The letter has already gone out, so no output is passed in. If storing fails, the dialog
        // stays open.
        if (speichere({}))
            close();
        return;
    }

    // Paper and files are part of the change: a failure rolls the state back.
    std::function<void()> ausgabe;
    // The lambdas refer to locals of this method and run inside `speichere` below, while those
    // still exist. Period 24 and invoice 137 give the file "24_MahnungNr_137.pdf"; the dunning
    // level is not part of the name, so a later reminder for the same invoice goes to the same
    // path.
    if (brief && button == btn_drucken)
        ausgabe = [&] { drucke(false, QString()); };
    else if (brief && button == btn_pdf)
        ausgabe = [&] { drucke(false, QDir(ordner).filePath(QStringLiteral("%1_MahnungNr_%2.pdf").arg(periode).arg(nummer))); };
    if (!speichere(ausgabe))
        return;  // the message is shown and logged; the dialog stays open for another try
    // Shown only after the change is stored, so the message never names a letter whose state was
    // rolled back.
    if (brief && button == btn_pdf)
        ShowMessage(QStringLiteral("PDF wurde erzeugt in ") + ordner);
    // Printed by the "PDF-Datei" printer: the user is told which file to look for.
    if (brief && button == btn_drucken)
        if (const QStringList dateien = TakeReportPdfDrucke(); !dateien.isEmpty())
            ShowMessage(QStringLiteral("PDF wurde erzeugt: ") + dateien.join(QStringLiteral(", ")));
    close();
}

void Tfrm_mahnung::btn_rechnerClick() {
    QString rechnung = ed_bereitsbezahlt->text();
    // Works like a desk calculator: each result becomes the next input, so "10*3" comes back as 30
    // and can be continued with "+5". The loop ends when the user cancels, and the amount field
    // itself is not changed.
    while (InputQuery(QStringLiteral("Rechner"), QStringLiteral("Rechnen Sie mit + - * / und Klammern:"), rechnung)) {
        const std::optional<double> ergebnis = RechnerErgebnis(rechnung);
        // The text stays in the box after the message, so a typing error can be corrected without
        // starting again.
        if (!ergebnis) {
            ShowMessage(QStringLiteral("\"%1\" kann nicht berechnet werden.").arg(rechnung));
            continue;
        }
        // Written in the system's number format with as many digits as the value needs, not cut to
        // two decimals, so a chain of steps goes on from the exact result.
        rechnung = QLocale().toString(*ergebnis, 'g', QLocale::FloatingPointShortest);
    }
}

void Tfrm_mahnung::btn_helpClick() { OpenHelpContext(250); }

void RegisterMahnung() {
    RegisterRechnungOpener(QStringLiteral("Tfrm_mahnung"), [](const TRechnungAufruf& aufruf) {
        QPointer<Tfrm_mahnung> f = new Tfrm_mahnung();
        try {
            f->Oeffnen(aufruf);
        } catch (...) {
            // Loading failed before `exec()`, so the dialog would not delete itself; the caller
            // gets the exception.
            delete f;
            throw;
        }
        f->exec();
    });
}
