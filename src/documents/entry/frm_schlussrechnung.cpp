/*
 * Shows the advance and final invoices already made for one order, lets the user edit head text,
 * foot text and an amount, and keeps two article numbers with their names on a settings tab.
 * LadeAuftrag supplies the three order keys and opens the query behind the grid. Text editing runs
 * through a second modal dialog that answers via the session. For an article, the form asks for
 * the article master with a caller code, and the choice comes in through UebernimmArtikel.
 */
#include "documents/entry/frm_schlussrechnung.h"

#include "core/clock.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/prompts.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/formstorage.h"
#include "documents/entry/frm_kopftext.h"
#include "masterdata/stammdaten.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_schlussrechnung, frm_schlussrechnung);

Tfrm_schlussrechnung::Tfrm_schlussrechnung(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_schlussrechnung"));
    setWindowTitle(QStringLiteral("Abschlag-/Schlussrechnung"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    pc_1 = Named<QTabWidget>(this, "pc_1");
    layout->addWidget(pc_1);
    ts_schlussrechnung = Named<QWidget>(pc_1, "ts_schlussrechnung");
    ts_einstellungen = Named<QWidget>(pc_1, "ts_einstellungen");
    pc_1->addTab(ts_schlussrechnung, QStringLiteral("Abschlag-/Schlussrechnung"));
    pc_1->addTab(ts_einstellungen, QStringLiteral("Einstellungen"));

    auto* seite = new QVBoxLayout(ts_schlussrechnung);
    lbl_auftragsnummer = MakeLabel(ts_schlussrechnung, "lbl_auftragsnummer", QString());
    seite->addWidget(lbl_auftragsnummer);
    ed_firma = MakeEdit(ts_schlussrechnung, "ed_firma");
    ed_periode = MakeEdit(ts_schlussrechnung, "ed_periode");
    ed_auftrag = MakeEdit(ts_schlussrechnung, "ed_auftrag");
    for (QLineEdit* e : {ed_firma, ed_periode, ed_auftrag})
        e->hide();
    // Reads positions, not invoices, so distinct folds equal rows: three positions with the same
    // invoice, date, flags and amount give one row. Positions of one invoice that differ in a
    // selected column, such as a flag, stay separate rows. Positions with invoice number 0 are
    // left out, and the highest invoice period comes first.
    qry_re_zu_auftrag = new TDataSet(
        MainDb(),
        QStringLiteral("select distinct Firma, Periode_re, Rechnung_nr, Rechnungsdatum, IstAbschlagsposition, IstSchlussrechnung, "
                       "Rechnungsbetrag from Artikelpositionen where Firma = :pfirma and Periode_au_merken = :pperiode and "
                       "Auftrag_nr_merken = :pauftrag and Rechnung_nr <> 0 and (IstAbschlagsposition = 1 or "
                       "IstSchlussrechnung = 1) order by Firma, Periode_re desc, Rechnung_nr desc"),
        this);
    qry_re_zu_auftrag->setObjectName(QStringLiteral("qry_re_zu_auftrag"));
    // The final-invoice flag is tested first, so a row with both flags set reads Schlussrechnung.
    // The grid shows this text in place of the two flag columns.
    qry_re_zu_auftrag->AddCalculatedField(QStringLiteral("Typ"), [](const TDataSet& d) -> QVariant {
        if (d.AsInteger(QStringLiteral("IstSchlussrechnung")) == 1)
            return QStringLiteral("Schlussrechnung");
        if (d.AsInteger(QStringLiteral("IstAbschlagsposition")) == 1)
            return QStringLiteral("Abschlagsrechnung");
        return QString();
    });
    seite->addWidget(new QLabel(QStringLiteral("bereits erstellte Abschlagsrechnungen bzw. Schlussrechnung"), ts_schlussrechnung));
    gr_rechnungen = Named<QTableView>(ts_schlussrechnung, "gr_rechnungen");
    gr_rechnungen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VerbindeTabelle(gr_rechnungen, qry_re_zu_auftrag, qry_re_zu_auftrag,
                    {QStringLiteral("Typ"), QStringLiteral("Periode_re"), QStringLiteral("Rechnung_nr"),
                     QStringLiteral("Rechnungsdatum"), QStringLiteral("Rechnungsbetrag")});
    seite->addWidget(gr_rechnungen, 1);

    auto* form = new QFormLayout;
    ed_datum_abre = Named<QDateEdit>(ts_schlussrechnung, "ed_datum_abre");
    ed_schlussdatum = Named<QDateEdit>(ts_schlussrechnung, "ed_schlussdatum");
    for (QDateEdit* d : {ed_datum_abre, ed_schlussdatum}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    ed_betrag1 = MakeEdit(ts_schlussrechnung, "ed_betrag1");
    SpeedButton1 = Named<QToolButton>(ts_schlussrechnung, "SpeedButton1");
    SpeedButton2 = Named<QToolButton>(ts_schlussrechnung, "SpeedButton2");
    auto* betrag = new QHBoxLayout;
    betrag->addWidget(ed_betrag1, 1);
    for (QToolButton* b : {SpeedButton1, SpeedButton2}) {
        b->setText(QStringLiteral("="));
        b->setToolTip(QStringLiteral("Rechner"));
        betrag->addWidget(b);
        connect(b, &QToolButton::clicked, this, &Tfrm_schlussrechnung::SpeedButton1Click);
    }
    form->addRow(QStringLiteral("Abschlagsrechnung vom"), ed_datum_abre);
    form->addRow(QStringLiteral("Betrag"), betrag);
    form->addRow(QStringLiteral("Schlussrechnung vom"), ed_schlussdatum);
    seite->addLayout(form);
    auto* knoepfe = new QHBoxLayout;
    BitBtn7 = MakeButton(ts_schlussrechnung, "BitBtn7", QStringLiteral("Kopftext"));
    BitBtn8 = MakeButton(ts_schlussrechnung, "BitBtn8", QStringLiteral("Abschlusstext"));
    knoepfe->addWidget(BitBtn7);
    knoepfe->addWidget(BitBtn8);
    // Creating, printing and mailing advance and final invoices are not part of this build.
    for (const char* name : {"btn_drucken1", "btn_email1", "btn_vorschau1", "BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4",
                             "BitBtn5", "BitBtn6"}) {
        QPushButton* b = MakeButton(ts_schlussrechnung, name, QString::fromLatin1(name));
        b->hide();
        knoepfe->addWidget(b);
        OhneFunktion << b;
    }
    QLineEdit* zweiterBetrag = MakeEdit(ts_schlussrechnung, "CurrencyEdit1");
    zweiterBetrag->hide();
    OhneFunktion << zweiterBetrag;
    knoepfe->addStretch(1);
    seite->addLayout(knoepfe);
    re_kopftext_re = Named<QTextEdit>(ts_schlussrechnung, "re_kopftext_re");
    re_fusstext_re = Named<QTextEdit>(ts_schlussrechnung, "re_fusstext_re");
    // These hidden editors hold the texts between two openings of the text dialog. They take plain
    // text, matching Textdialog, which copies with toPlainText and setPlainText and would drop any
    // formatting.
    for (QTextEdit* t : {re_kopftext_re, re_fusstext_re}) {
        t->setAcceptRichText(false);
        t->hide();
    }
    connect(BitBtn7, &QPushButton::clicked, this, &Tfrm_schlussrechnung::btn_kopftext_reClick);
    connect(BitBtn8, &QPushButton::clicked, this, &Tfrm_schlussrechnung::btn_fusstext_reClick);

    auto* einstellungen = new QFormLayout(ts_einstellungen);
    // The tuples carry the addresses of the member pointers, because the members themselves are
    // still null here; the assignments through *edit and *label fill them. Each pass builds one
    // article field with its name label and a search action bound to its own slot.
    for (auto [edit, label, name, labelName, slot] :
         {std::tuple{&ed_abschlagsartikel1, &lbl_abschlagsartikel1, "ed_abschlagsartikel1", "lbl_abschlagsartikel1",
                     &Tfrm_schlussrechnung::ed_abschlagsartikel1ButtonClick},
          std::tuple{&ed_abschlagsartikel2, &lbl_abschlagsartikel2, "ed_abschlagsartikel2", "lbl_abschlagsartikel2",
                     &Tfrm_schlussrechnung::ed_abschlagsartikel2ButtonClick}}) {
        *edit = MakeEdit(ts_einstellungen, name);
        (*edit)->setMaxLength(15);
        *label = MakeLabel(ts_einstellungen, labelName, QString());
        QAction* knopf = (*edit)->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition);
        connect(knopf, &QAction::triggered, this, slot);
        einstellungen->addRow(QStringLiteral("Abschlagsartikel"), *edit);
        einstellungen->addRow(QString(), *label);
    }
    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    // The article name is stored together with its number, so the label does not depend on a new
    // lookup in the article master.
    FormStorage1->StoredProps = {QStringLiteral("ed_abschlagsartikel1.text"), QStringLiteral("lbl_abschlagsartikel1.text"),
                                 QStringLiteral("ed_abschlagsartikel2.text"), QStringLiteral("lbl_abschlagsartikel2.text")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    EnterWechseltFeld(this);
    // The global is a QPointer, so it turns null by itself when the dialog is freed.
    frm_schlussrechnung = this;
}

void Tfrm_schlussrechnung::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Resets the page and the dates but leaves the order keys and the invoice list alone, so
// LadeAuftrag may run before the dialog is shown.
void Tfrm_schlussrechnung::FormShow() {
    pc_1->setCurrentWidget(ts_schlussrechnung);
    ed_datum_abre->setDate(Date());
    ed_schlussdatum->setDate(Date());
}

// Binds the form to one order. The query is closed before its database and parameters change and
// is opened last, so the grid shows the new order's rows and not those of an earlier call.
void Tfrm_schlussrechnung::LadeAuftrag(int firma, int periode, int auftrag, const QString& kundenname) {
    lbl_auftragsnummer->setText(QStringLiteral("Auftrag Nr. ") + QString::number(auftrag) + QStringLiteral("       ") + kundenname);
    ed_firma->setText(QString::number(firma));
    ed_periode->setText(QString::number(periode));
    ed_auftrag->setText(QString::number(auftrag));
    qry_re_zu_auftrag->Close();
    qry_re_zu_auftrag->SetDatabase(MainDb());
    qry_re_zu_auftrag->Param(QStringLiteral("pfirma"), firma)
        .Param(QStringLiteral("pperiode"), periode)
        .Param(QStringLiteral("pauftrag"), auftrag);
    qry_re_zu_auftrag->Open();
}

// Edits one of the hidden texts in a modal Tfrm_kopftext. The result is read from the session's
// line list, not from the dialog's widgets: the lines A and B come back as A, a line feed and B. A
// confirmed empty list joins to an empty string and so clears the target.
void Tfrm_schlussrechnung::Textdialog(QTextEdit* ziel, const QString& titel, const QString& knopf) {
    auto* dialog = new Tfrm_kopftext(this);
    dialog->setWindowTitle(titel);
    dialog->btn_uebergeben->setText(knopf);
    dialog->rt_text->setPlainText(ziel->toPlainText());
    // The session is shared, so both fields are preset: lines of an earlier dialog must not leak
    // in, and unless the dialog clears DialogCancelled the target keeps its text.
    Session().DialogTextLines.clear();
    Session().DialogCancelled = true;
    dialog->exec();
    if (!Session().DialogCancelled)
        ziel->setPlainText(Session().DialogTextLines.join(QLatin1Char('\n')));
}

void Tfrm_schlussrechnung::btn_kopftext_reClick() {
    Textdialog(re_kopftext_re, QStringLiteral("Kopftext erstellen"), QStringLiteral("K O P F T E X T    Ü B E R G E B E N"));
}

void Tfrm_schlussrechnung::btn_fusstext_reClick() {
    Textdialog(re_fusstext_re, QStringLiteral("Abschlusstext erstellen"), QStringLiteral("F U S S T E X T    Ü B E R G E B E N"));
}

void Tfrm_schlussrechnung::SpeedButton1Click() {
    // The calculator: the amount is offered for change; a confirmed amount other than 0 replaces it.
    QString wert = ed_betrag1->text();
    if (!InputQuery(QStringLiteral("Rechner"), QStringLiteral("Betrag"), wert))
        return;
    bool ok = false;
    // Parsed by the default locale, so with German settings 12,5 gives 12.5. Text that is no
    // number sets ok to false; both that and a 0 leave ed_betrag1 as it was.
    const double betrag = QLocale().toDouble(wert.trimmed(), &ok);
    if (ok && betrag != 0)
        ed_betrag1->setText(FormatFloat(QStringLiteral("0.00"), betrag));
}

// Starts the choice and passes the current number along; the caller code marks this field as the
// target of the later hand-over. A false result from OpenAuswahl is reported to the user.
void Tfrm_schlussrechnung::ed_abschlagsartikel1ButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akAbschlagsartikel1, ed_abschlagsartikel1->text()))
        ShowMessage(kNichtVerfuegbar);
}

// Same course as for the first article; the different caller code keeps the two hand-overs apart.
void Tfrm_schlussrechnung::ed_abschlagsartikel2ButtonClick() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akAbschlagsartikel2, ed_abschlagsartikel2->text()))
        ShowMessage(kNichtVerfuegbar);
}

// Puts number and name into the matching pair of widgets. A nummer other than 1 lands in the
// second pair, and the result is true in either case.
bool Tfrm_schlussrechnung::UebernimmArtikel(int nummer, const TArtikelUebergabe& artikel) {
    QLineEdit* edit = nummer == 1 ? ed_abschlagsartikel1 : ed_abschlagsartikel2;
    QLabel* label = nummer == 1 ? lbl_abschlagsartikel1 : lbl_abschlagsartikel2;
    edit->setText(artikel.Artikel);
    label->setText(artikel.Name);
    edit->setFocus();
    return true;
}
