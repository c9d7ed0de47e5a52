// The header and position steps the entry pages share, on the page's controls by role: customer and
// recipient fields, the pickers, the header checks, periods, text proposals, the article field's keys and
// look-up, pricing a row, "Neu/Abbruch", the readiness of a save and the hand-over from the master forms.
#include "documents/entry/frm_artikelpositionen_erfassung.h"

#include "core/data/dataset.h"
#include "core/data/sqlwindowmodel.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/belege.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/uebergabe.h"
#include "core/ui/eingabe.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/datensteuerung.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_texteerfassen.h"
#include "documents/entry/positionsfelder.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/belegvorschau.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/positionspreis.h"
#include "documents/rules/seitenbefehle.h"
#include "masterdata/stammdaten.h"
#include "core/rules/prices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Shown in place of a name when the look-up yields none, so the name of an earlier customer or
// recipient does not stay on the page.
const QString kKeinKunde = QStringLiteral("kein Kunde angeführt");
const QString kKeinEmpfaenger = QStringLiteral("kein Rechnungsempf. angeführt");
} // namespace

// Asked of the frame on each call and not kept, so callers must expect nullptr and test it before
// use.
TErfassungsTabelle* TErfassungsSeite::Tabelle() const { return Rahmen().Tabelle(Art()); }

// The number must also fit an int: " 42 " and "-5" pass, while "", "12a" and "3000000000" do not.
bool TErfassungsSeite::IstGanzeZahl(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// A null or closed table gives false, so callers may pass the result of Tabelle() unchecked. A row
// just appended counts as much as one being changed.
bool TErfassungsSeite::ZeileInBearbeitung(const TDataSet* t) {
    return t && t->Active() && (t->State() == dsEdit || t->State() == dsInsert);
}

void TErfassungsSeite::KopfOk() {
    if (s.KopfOk)
        s.KopfOk();
    else
        NichtVerfuegbar();
}

void TErfassungsSeite::Speichern(QObject* sender) {
    if (s.Speichern)
        s.Speichern(sender);
    else
        NichtVerfuegbar();
}

// Unlike KopfOk and Speichern, a page without this step says nothing: leaving a field is no
// command the user waits on.
void TErfassungsSeite::ArtikelExit() {
    if (s.ArtikelExit)
        s.ArtikelExit();
}

void TErfassungsSeite::MengeExit() {
    if (s.MengeExit)
        s.MengeExit();
}

// False means either no table yet or the same table as before; in both cases the fields and the
// grid are left as they are. The remembered table is a QPointer, so it turns null when the table
// is destroyed, and its successor is bound anew.
bool TErfassungsSeite::BindeTabelle() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || m_verbundeneTabelle == t)
        return false;
    m_verbundeneTabelle = t;
    s.felder->SetDataSet(t);
    QList<TGridSpalte> spalten{{"Artikel", nullptr}, {"ArtikelName", "Bezeichnung"}, {"Menge", nullptr}, {"Einheit", "EH"},
                               {"Preis", nullptr}};
    // Discount and purchase price get a column only on pages that have a field for them, so the
    // grid and the fields show the same values.
    if (s.ed_rabatt)
        spalten << TGridSpalte{"Rabatt", nullptr};
    spalten << TGridSpalte{"Gesamt", nullptr} << TGridSpalte{"Text", nullptr};
    if (s.ed_einkaufspreis)
        spalten << TGridSpalte{"Einkaufspreis", nullptr};
    ZeigeErfassungstabelle(s.gr_artikelpositionen, t, spalten);
    return true;
}

// The answer has three values: empty when the call is not meant for this page, false when it is
// but cannot be taken now, and true when the customer was put into the header.
std::optional<bool> TErfassungsSeite::KundeUebernehmen(TAufrufKontext code, const TKundeUebergabe& kunde) {
    // A page whose recipient context is akKeiner takes no hand-over at all, not even one for its
    // own customer context.
    if (m_def.EmpfaengerKontext == akKeiner || (code != m_def.Kontext && code != m_def.EmpfaengerKontext))
        return std::nullopt;
    const bool empfaenger = code == m_def.EmpfaengerKontext;
    if (!Rahmen().ErfassungSichtbar(Art()))
        return false;
    if (!s.pnl_kopf->isEnabled()) {
        ShowMessage(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!\r\rNeuerfassung anklicken um "
                                   "eine neue Erfassung mit anderen Kunden zu beginnen."));
        return false;
    }
    QLineEdit* feld = empfaenger ? s.ed_rechnungsempfaenger : s.ed_kunde;
    feld->setText(QString::number(kunde.Kunde));
    (empfaenger ? s.ed_rechnungsempfaenger_name : s.ed_kunde_name)->setText(kunde.Name);
    // Street and town belong to the customer, so a recipient changes only its own number and name.
    if (!empfaenger) {
        s.lbl_strasse->setText(kunde.Strasse);
        s.lbl_plz_ort->setText(kunde.Ort);
    }
    Rahmen().activateWindow();
    feld->setFocus();
    Rahmen().SetzeAktuellesFeld(feld);
    return true;
}

// ---- Customer and recipient -----------------------------------------------------------------------------

void TErfassungsSeite::ZeigeKunde(int kunde, QLabel* name, QLabel* strasse, QLabel* ort) {
    // A customer that is not found leaves the labels as they are. A caller that wants a fallback
    // text must set it first, as KundeFeldExit does for the recipient.
    TKundenDaten k;
    ReadKundenDaten(Rahmen().ed_firma->text(), QString::number(kunde), k);
    if (!k.Gefunden)
        return;
    name->setText(k.Name_KU);
    if (strasse)
        strasse->setText(k.Strasse_Hnr);
    if (ort)
        ort->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
}

// The text goes through the search-word look-up first, then the customer record is read by the
// number that comes back. A text without a number empties the field; a number without a record
// stays in it, but the name turns to the fallback and the address goes.
void TErfassungsSeite::KundeFeldExit() {
    SetStatus(1, QString());
    const QString text = s.ed_kunde->text().trimmed();
    if (text.isEmpty())
        return;
    // The search box may hold the word KundeFeldChange copied there; clearing it fires textChanged
    // and so refreshes the list filter.
    s.ed_kundensuche->clear();
    const QString firma = Rahmen().ed_firma->text();
    const QString nummer = SearchMatchcode(mcKunde, text, firma, QString(), QStringLiteral("%"), false);
    s.ed_kunde->setText(nummer);
    auto ohneAdresse = [this] {
        s.ed_kunde_name->setText(kKeinKunde);
        s.lbl_strasse->clear();
        s.lbl_plz_ort->clear();
    };
    if (!IstGanzeZahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Kundeneingabe oder\rkein Kunde unter diesem Suchbegriff"));
        s.ed_kunde->clear();
        return ohneAdresse();
    }
    TKundenDaten k;
    // Customer 0 is the one-time customer's; it is never keyed as a customer of its own.
    if (nummer.trimmed() != QLatin1String("0"))
        ReadKundenDaten(firma, nummer.trimmed(), k);
    if (!k.Gefunden) {
        if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
        // No address of an earlier customer stays beside a number that has none.
        return ohneAdresse();
    }
    s.ed_kunde_name->setText(k.Name_KU);
    s.lbl_strasse->setText(k.Strasse_Hnr);
    s.lbl_plz_ort->setText(k.PLZ.trimmed() + QLatin1Char(' ') + k.Ort.trimmed());
    // Only a document in this mode takes the recipient from the customer; in another mode the
    // recipient already in the header stays.
    if (s.lbl_modus->text() == QLatin1String("Erfassung")) {
        s.ed_rechnungsempfaenger->setText(QString::number(k.Rechnungsempfaenger));
        // Set before the look-up, since ZeigeKunde writes nothing when the recipient is not found.
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        ZeigeKunde(k.Rechnungsempfaenger, s.ed_rechnungsempfaenger_name, nullptr, nullptr);
    }
}

// Follows the same path as KundeFeldExit, but touches neither the customer nor the address labels,
// and 0 ends without a message here too.
void TErfassungsSeite::EmpfaengerFeldExit() {
    SetStatus(1, QString());
    const QString text = s.ed_rechnungsempfaenger->text().trimmed();
    if (text.isEmpty())
        return;
    s.ed_kundensuche->clear();
    const QString firma = Rahmen().ed_firma->text();
    const QString nummer = SearchMatchcode(mcKunde, text, firma, QString(), QStringLiteral("%"), false);
    s.ed_rechnungsempfaenger->setText(nummer);
    if (!IstGanzeZahl(nummer)) {
        ShowMessage(QStringLiteral("Keine gültige Rechnungsempfängereingabe oder\rkein Rechnungsempfänger unter diesem Suchbegriff"));
        s.ed_rechnungsempfaenger->clear();
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        return;
    }
    TKundenDaten k;
    if (nummer.trimmed() != QLatin1String("0"))
        ReadKundenDaten(firma, nummer.trimmed(), k);
    if (!k.Gefunden) {
        if (nummer.trimmed() != QLatin1String("0"))
            ShowMessage(QStringLiteral("eingegebener Rechnungsempfänger wurde nicht gefunden"));
        s.ed_rechnungsempfaenger_name->setText(kKeinEmpfaenger);
        return;
    }
    s.ed_rechnungsempfaenger_name->setText(k.Name_KU);
}

// A number leaves the list alone, while a word goes to the search box, whose textChanged signal
// filters the list. An emptied field is no number either, so it empties the search box as well.
// The comparison spares a second setText of the same word.
void TErfassungsSeite::KundeFeldChange(QLineEdit* feld) {
    const QString text = feld->text();
    if (!IstGanzeZahl(text) && s.ed_kundensuche->text() != text)
        s.ed_kundensuche->setText(text);
}

// Puts the number, name and address into the header but leaves the recipient alone; KundeFeldExit
// is the step that derives it from the customer.
void TErfassungsSeite::KundeAusListe() {
    TSqlWindowModel* kunden = Rahmen().qry_kunden;
    const int row = s.gr_kunden->CurrentRow();
    if (row < 0 || kunden->RowCount() == 0)
        return;
    if (s.sw_einmalkunde->isChecked())
        return ShowMessage(QStringLiteral("Bei Einmalkundeauswahl kann kein Kunde übergeben werden!"));
    if (!s.pnl_kopf->isEnabled())
        return ShowMessage(QStringLiteral("Während der Erfassung kann der Kunde nicht geändert werden!\r\rNeuerfassung anklicken "
                                          "um eine neue Erfassung mit anderen Kunden zu beginnen."));
    const int kunde = kunden->Value(row, QStringLiteral("Kunde")).toInt();
    s.ed_kunde->setText(QString::number(kunde));
    // The name from the list stands if ZeigeKunde finds no record for the number; otherwise the
    // name it reads replaces this one.
    s.ed_kunde_name->setText(kunden->Value(row, QStringLiteral("Name_KU")).toString());
    ZeigeKunde(kunde, s.ed_kunde_name, s.lbl_strasse, s.lbl_plz_ort);
    s.ed_kunde->setFocus();
}

// With rows A, B and a blank one and the cursor on A, the cursor moves to the blank row, which is
// put in edit. With only A and B, a third row is appended. A row already in edit with a blank
// article is used as it is.
void TErfassungsSeite::ZeileFuerArtikel(TDataSet& t) {
    const auto leer = [&t] { return t.AsString(QStringLiteral("Artikel")).trimmed().isEmpty(); };
    if (ZeileInBearbeitung(&t)) {
        if (leer())
            return;
        t.Post();  // a keyed line is finished, never written over
    }
    if (!t.IsEmpty() && !leer()) {
        // The blank row "+ Position" left at the end takes the article before a new one is added.
        t.Last();
        if (!leer()) {
            t.Append();
            return;
        }
    }
    // Reached with an empty table or with the cursor on a blank row that is not in edit; an empty
    // table has no row to edit, so it gets its first.
    t.IsEmpty() ? t.Append() : t.Edit();
}

void TErfassungsSeite::ArtikelAusListe() {
    TSqlWindowModel* artikel = Rahmen().qry_artikeln;
    const int row = s.gr_artikeln->CurrentRow();
    if (row < 0 || artikel->RowCount() == 0)
        return;
    // The grid's enabled state stands for a confirmed header, because the positions open only
    // after "Kopfdaten OK".
    if (!s.gr_artikelpositionen->isEnabled())
        return ShowMessage(QStringLiteral("Artikel kann nicht übergeben werden!\r\rZuerst Kopfdaten OK Knopf anklicken."));
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active())
        return;
    // This must come before the values are set, as it chooses the row and leaves it in edit. Only
    // the article and its name are filled in here; ArtikelFeldNachschlagen adds the unit and
    // PreiseZeileNeu the price.
    ZeileFuerArtikel(*t);
    t->SetValue(QStringLiteral("Artikel"), artikel->Value(row, QStringLiteral("Artikel")));
    t->SetValue(QStringLiteral("ArtikelName"), artikel->Value(row, QStringLiteral("Name_AR")));
    s.felder->Lesen();
    s.ed_artikel->setFocus();
    Rahmen().SetzeAktuellesFeld(s.ed_artikel);
}

// ---- Header confirmation ----------------------------------------------------------------------------------

bool TErfassungsSeite::PruefeKopfKunde(QLineEdit* sprachkunde) {
    const int firma = Session().CurrentFirma;
    TFirmenDaten f;
    ReadFirmenDaten(firma, f);
    if (!f.Gefunden) {
        ShowMessage(QStringLiteral("Firma existiert nicht!"));
        return false;
    }
    // The session takes over the firm's currency before the customer is checked, so it is set even
    // when a later check fails.
    Session().CurrentWaehrungskuerzel = f.Waehrungskuerzel;
    QLineEdit* ed_firma = Rahmen().ed_firma;
    // A one-time customer needs a name and the customer record 0. This branch returns early, so
    // neither the recipient check nor the language question runs for it.
    if (s.sw_einmalkunde->isChecked()) {
        if (s.ed_einmalkunde->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Name für Einmalkunde eingeben!"));
            s.ed_einmalkunde->setFocus();
            return false;
        }
        // Called ahead of the check so that the record can be there when it is looked up; the
        // check still decides, as its failure ends the confirmation with a message.
        EnsureEinmalkunde(firma);
        if (!PruefeKundeEingabe(ed_firma->text(), s.ed_einmalkunde_nummer->text()).Ok) {
            ShowMessage(QStringLiteral("Kunde 0 für Einmalkunde existiert nicht!\r\rLegen sie einen Kunden mit Nummer 0 an."));
            return false;
        }
        return true;
    }
    if (s.ed_kunde->text().trimmed() == QLatin1String("0")) {
        ShowMessage(QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
        s.ed_kunde->setFocus();
        return false;
    }
    // The customer is checked before the recipient, and the first failure stops the loop, so the
    // focus lands on the first field to correct.
    for (QLineEdit* feld : {s.ed_kunde, s.ed_rechnungsempfaenger})
        if (!CheckKundeEingabe(ed_firma, feld, 0, feld)) {
            feld->setFocus();
            return false;
        }
    // Yes presses the customer's language button, whose click switches the editor's texts.
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(firma, (sprachkunde ? sprachkunde : s.ed_kunde)->text().trimmed().toInt(), Rahmen().Sprachknoepfe());
    return true;
}

// A missing table throws instead of returning false, since false tells the caller that the user
// chose to keep the rows.
bool TErfassungsSeite::PositionenBeginnen(bool leeren) {
    TErfassungsTabelle* t = Tabelle();
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    if (leeren) {
        // The scratch table is shared by every page: positions keyed elsewhere and never saved are not
        // thrown away without asking.
        if (t->PositionenVorhanden() &&
            !AskYesNo(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSollen diese Positionen "
                                     "verworfen werden?")))
            return false;
        t->Leeren();
    }
    // The table is opened afresh so that it shows the stored rows: none after Leeren, or those of
    // the document when `leeren` is false. The new blank row goes behind them.
    t->Close();
    t->Oeffnen();
    t->Last();
    t->Append();
    // Posting the blank row at once means that it is later changed in edit, not in insert.
    // MengeUnveraendert then compares with a blank article, so the first article and quantity
    // keyed into it count as new and get priced.
    t->Post();
    Rahmen().EnablePositionen(Art());
    Rahmen().LockKopfdaten(Art());
    return true;
}

void TErfassungsSeite::FuellePeriodenUndNummer(int periode) {
    QSqlQueryModel perioden;
    OpenNummernPerioden(Art(), Session().CurrentFirma, perioden);
    s.ed_periode->clear();
    const QSqlRecord satz = perioden.record();
    int spalte = -1;
    // The column is found by name without regard to case, because database drivers differ in the
    // case they report. If there is none, `spalte` stays -1 and the loop below adds nothing.
    for (int i = 0; i < satz.count(); ++i)
        if (satz.fieldName(i).compare(QLatin1String("Periode"), Qt::CaseInsensitive) == 0)
            spalte = i;
    for (int r = 0; spalte >= 0 && r < perioden.rowCount(); ++r)
        s.ed_periode->addItem(perioden.data(perioden.index(r, spalte)).toString());
    // The period is written as text and not picked from the list, so it shows even when no entry
    // matches it.
    s.ed_periode->setEditText(QString::number(periode));
    // Not every page has a number field, hence the test.
    if (s.ed_nummer) {
        s.ed_nummer->setEditText(QStringLiteral("0"));
        s.ed_nummer->setEnabled(true);
    }
    s.ed_periode->setEnabled(true);
}

// The flag passed to Textvorschlag chooses the text: true for the head, false for the foot.
void TErfassungsSeite::UebernimmTextvorschlaege(QTextEdit* kopf, QTextEdit* fuss) {
    const QString seite = QString::fromLatin1(m_def.Textseite);
    kopf->setPlainText(Rahmen().Textvorschlag(seite, true));
    fuss->setPlainText(Rahmen().Textvorschlag(seite, false));
}

// ---- Positions --------------------------------------------------------------------------------------------

bool TErfassungsSeite::ArtikelTaste(int key) {
    // The result tells whether the key is used up, not whether something happened: F12 without an
    // open table does nothing and still returns true.
    switch (key) {
    case Qt::Key_F3:
        Rahmen().EnablePositionTabStops(Art());
        s.ed_artikel_name->setFocus();
        s.ed_artikel_name->selectAll();
        return true;
    case Qt::Key_F5:
        ArtikelstammOeffnen();
        return true;
    case Qt::Key_F6:
        ArtikellisteOeffnen();
        return true;
    case Qt::Key_F12: {
        TErfassungsTabelle* t = Tabelle();
        if (!t || !t->Active())
            return true;
        TArtikelDaten a;
        // F12 reads the article by the exact text in the field and does not try it as a search
        // word, as ArtikelFeldNachschlagen does.
        ReadArtikelDaten(s.ed_artikel->text().trimmed(), a);
        if (!a.Gefunden) {
            ShowMessage(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
            s.ed_artikel->setFocus();
        } else if (a.ID_GS > 0) {
            // An article without sizes gets this far without a match, so F12 passes over it
            // silently.
            if (HasGroessenauswahl())
                OeffneGroessenauswahl(a, false);
            else
                NichtVerfuegbar();
        }
        return true;
    }
    default:
        return false;
    }
}

void TErfassungsSeite::ZusatztextBearbeiten() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active() || t->IsEmpty())
        return;
    // exec() holds this method until the dialog is closed, so the focus moves to the text field
    // only afterwards.
    auto* dialog = new Tfrm_texteerfassen(&Rahmen());
    dialog->Binde(t);
    dialog->exec();
    FehlerIgnorieren([this] { s.ed_text->setFocus(); });
}

// The old navigator is destroyed here, so the caller must replace its pointer with the one
// returned. A null `alt` is fine for the first call, as deleting null does nothing.
TDBNavigator* TErfassungsSeite::PositionsNavigator(TDBNavigator* alt, const char* name) {
    delete alt;
    auto* n = new TDBNavigator(Tabelle(), TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext | TDBNavigator::nbLast |
                                               TDBNavigator::nbDelete | TDBNavigator::nbPost | TDBNavigator::nbCancel,
                               s.gr_artikelpositionen->parentWidget());
    n->setObjectName(QLatin1String(name));
    n->LoeschFrage = QStringLiteral("Position löschen?");
    // The cast is not checked at run time: the grid's parent must have a QVBoxLayout. The
    // navigator goes one place after the grid, so with the grid at index 2 it is inserted at 3.
    auto* spalte = static_cast<QVBoxLayout*>(s.gr_artikelpositionen->parentWidget()->layout());
    spalte->insertWidget(spalte->indexOf(s.gr_artikelpositionen) + 1, n);
    return n;
}

void TErfassungsSeite::ArtikelstammOeffnen() {
    if (!OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), s.Kontext, s.ed_artikel->text().trimmed()))
        NichtVerfuegbar();
}

void TErfassungsSeite::ArtikellisteOeffnen() {
    // The context is set before the list opens, so that a choice made there can be matched to this
    // page. If the list cannot be shown, it is taken back, and no later hand-over is credited to
    // this page.
    Session().AufrufKontext = s.Kontext;
    if (!ZeigeArtikelliste(s.Kontext)) {
        Session().AufrufKontext = akKeiner;
        NichtVerfuegbar();
    }
}

// Needs an existing table with a row in edit or insert, as the values are written to it directly.
// The row stays untouched when nothing is found. `a` returns the article data to the caller.
bool TErfassungsSeite::ArtikelFeldNachschlagen(TArtikelDaten& a) {
    TErfassungsTabelle* t = Tabelle();
    const QString text = s.ed_artikel->text().trimmed();
    s.ed_artikelsuche->clear();
    ReadArtikelDaten(text, a);
    QString artikel = text;
    // The search word is tried only when the text is no article itself, so an exact number wins
    // over a search word of the same spelling.
    if (!a.Gefunden) {
        artikel = SearchMatchcode(mcArtikel, text, Rahmen().ed_firma->text(), QString(), QStringLiteral("%"), false);
        ReadArtikelDaten(artikel, a);
    }
    if (!a.Gefunden) {
        ShowMessage(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
        s.ed_artikel->setFocus();
        return false;
    }
    t->SetValue(QStringLiteral("Artikel"), artikel);
    t->SetValue(QStringLiteral("ArtikelName"), ArtikelNameInSprache(a, Rahmen().GetBelegSprache()));
    t->SetValue(QStringLiteral("Einheit"), a.Einheit);
    // The dialog hands its choice back through ArtikelExit, which may lead here again; the test
    // for a dialog already showing keeps that from opening a second one.
    if (a.ID_GS > 0 && Session().OpenGroessenschemaOnEntry && !GroessenauswahlZeigt() && HasGroessenauswahl())
        OeffneGroessenauswahl(a, true);
    return true;
}

void TErfassungsSeite::OeffneGroessenauswahl(const TArtikelDaten& artikel, bool beimVerlassen) {
    TGroessenAufruf a;
    a.Art = Art();
    a.ID_GS = artikel.ID_GS;
    a.Artikel = artikel.Artikel;
    a.Artikelbezeichnung = artikel.Name_AR;
    a.BeimVerlassen = beimVerlassen;
    // Leaving the field keeps the store the dialog showed last; F12 sets it anew.
    if (!beimVerlassen)
        a.Lagerort = Session().LagerorteAktiv ? Rahmen().ed_lagerort->text() : QStringLiteral("-17");
    // The dialog starts with what the entry table already holds, so the table must be filled
    // before this call.
    a.Mengen = Rahmen().FillGroessenauswahl(Tabelle());
    Session().AufrufKontext = s.Kontext;
    ZeigeGroessenauswahl(a);
}

void TErfassungsSeite::PreiseZeileNeu() {
    TErfassungsTabelle* t = Tabelle();
    if (!ZeileInBearbeitung(t))
        return;
    // Article and quantity are read before the row is posted, and the price list at the end is
    // filled for these same values.
    const QString artikel = t->AsString(QStringLiteral("Artikel"));
    const double menge = t->AsFloat(QStringLiteral("Menge"));
    const QDateTime datum(s.ed_datum->date(), QTime(0, 0));
    // Passing the quantity without changing it re-reads nothing: the price on the row, typed or not, stays.
    if (MengeUnveraendert(*t)) {
        // The total is still worked out and posted here, as a typed price or discount may have
        // changed it although the quantity did not.
        BucheZeilenbetrag();
        Rahmen().FillEinzelpreisListe(Art(), artikel, menge, datum);
        return;
    }
    // A new quantity prices the row anew on every page: a typed price or discount gives way to those of the
    // quantity (its marks go with it). An article without discount keeps the discount the row holds.
    TPositionsPreis bisher;
    // Only the discount is carried over. Price and purchase price of the old row are not passed
    // on, so they cannot influence the new ones.
    bisher.Rabatt = t->AsFloat(QStringLiteral("Rabatt"));
    // isHidden() asks for the panel's own state; isVisible() would also be false while the whole
    // page is out of sight, and the one-time customer would be missed.
    const int kunde = PreisKunde(!s.pnl_einmalkunde->isHidden(), s.ed_kunde->text(), s.ed_rechnungsempfaenger->text(),
                                 Session().StatistikAufRechnungsempfaenger);
    const TPositionsPreis neu = PreisePosition(artikel, menge, datum, kunde, bisher);
    t->SetValue(QStringLiteral("Info"), neu.Info);
    t->SetValue(QStringLiteral("Preis"), neu.Preis);
    t->SetValue(QStringLiteral("Rabatt"), neu.Rabatt);
    t->SetValue(QStringLiteral("Einkaufspreis"), neu.Einkaufspreis);
    // The total follows the new price and discount because PositionBetrag is given only the
    // document kind, not the values just found. The state is asked again, so a row no longer in
    // edit is not posted a second time.
    if (ZeileInBearbeitung(t)) {
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(Art()));
        t->Post();
    }
    Rahmen().FillEinzelpreisListe(Art(), artikel, menge, datum);
}

// For a row posted with article A and quantity 5, keying 5 again gives true, and 10 or article B
// gives false. Blanks around the article do not count as a change. The quantities are compared
// exactly.
bool TErfassungsSeite::MengeUnveraendert(const TErfassungsTabelle& t) {
    if (t.State() != dsEdit)
        return false;  // a row not posted yet was never priced
    return t.AsString(QStringLiteral("Artikel")).trimmed() == t.OldValue(QStringLiteral("Artikel")).toString().trimmed() &&
           t.AsFloat(QStringLiteral("Menge")) == t.OldValue(QStringLiteral("Menge")).toDouble();
}

// Does nothing once the row is posted, so it may be called after a field that was left unchanged.
void TErfassungsSeite::BucheZeilenbetrag() {
    TErfassungsTabelle* t = Tabelle();
    if (!ZeileInBearbeitung(t))
        return;
    t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(Art()));
    t->Post();
}

void TErfassungsSeite::NeuAbbruchFragen() {
    TErfassungsTabelle* t = Tabelle();
    bool vorhanden = false;
    // The user is asked only while the footer is enabled. If reading the table fails, the error is
    // swallowed, `vorhanden` stays false and the page is reset without a question.
    if (t && s.pnl_fuss->isEnabled())
        FehlerIgnorieren([&] {
            // A line still being typed counts as much as the posted ones.
            vorhanden = t->Active() && ((ZeileInBearbeitung(t) && !t->AsString(QStringLiteral("Artikel")).trimmed().isEmpty()) ||
                                        t->PositionenVorhanden());
        });
    if (vorhanden) {
        if (!AskYesNo(QStringLiteral("Es sind noch nicht gespeicherte Positionen vorhanden.\r\rSollen diese Positionen verworfen werden?")))
            return;
        // Dropped as the user agreed, so the next header does not ask about them again.
        FehlerIgnorieren([t] {
            // A row in edit is cancelled first, so that its unfinished values are dropped and not
            // still pending when the table is emptied.
            if (ZeileInBearbeitung(t))
                t->Cancel();
            t->Leeren();
        });
    }
    // Reached when there was nothing to lose or the user agreed, and also when emptying the table
    // failed.
    NeuAbbruch();
}

// Positions are reset before the header, and the focus is set last, when both are back in their
// starting state.
void TErfassungsSeite::NeuAbbruch() {
    Rahmen().ResetPositionen(Art());
    Rahmen().ResetKopfdaten(Art());
    if (s.pnl_einmalkunde && !s.pnl_einmalkunde->isHidden())
        s.ed_einmalkunde->setFocus();
    else
        s.ed_kunde->setFocus();
}

void TErfassungsSeite::VerbindePicker() {
    Tfrm_artikelpositionen& r = Rahmen();
    // `activated` comes only from a choice by the user, so this needs no visibility test. The last
    // argument of SetzeGruppenfilter is true for the customer list and false for the article list.
    connect(s.ed_kundengruppe, &QComboBox::activated, this, [this, &r] {
        if (!r.mt_kundengruppen->IsEmpty() && !Session().SkipKundenListen)
            r.SetzeGruppenfilter(r.qry_kunden, s.ed_kundengruppe, s.ed_kundensuche, true);
    });
    connect(s.ed_artikelgruppe, &QComboBox::activated, this, [this, &r] {
        if (!r.mt_artikelgruppen->IsEmpty() && !Session().SkipArtikelListen)
            r.SetzeGruppenfilter(r.qry_artikeln, s.ed_artikelgruppe, s.ed_artikelsuche, false);
    });
    // textChanged also fires when code sets the text, as KundeFeldChange and KundeFeldExit do. The
    // visibility test keeps such changes from filtering while the window is not shown.
    connect(s.ed_kundensuche, &QLineEdit::textChanged, this, [this, &r] {
        if (r.isVisible() && !r.mt_kundengruppen->IsEmpty() && !Session().SkipKundenListen)
            r.SetzeGruppenfilter(r.qry_kunden, s.ed_kundengruppe, s.ed_kundensuche, true);
    });
    connect(s.ed_artikelsuche, &QLineEdit::textChanged, this, [this, &r] {
        if (r.isVisible() && !r.mt_artikelgruppen->IsEmpty() && !Session().SkipArtikelListen)
            r.SetzeGruppenfilter(r.qry_artikeln, s.ed_artikelgruppe, s.ed_artikelsuche, false);
    });
}

// ---- Before a save ----------------------------------------------------------------------------------------

bool TErfassungsSeite::ErfassungBereit() {
    // The row in edit is posted before the rows are judged, so a position just typed counts among
    // them. Only EAbort is caught; another error goes on to the caller.
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active()) {
        ShowMessage(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
        return false;
    }
    if (ZeileInBearbeitung(t)) {
        try {
            t->Post();
        } catch (const EAbort&) {
            return false;  // the table refused the row and said why; it stays in edit
        }
    }
    // Two cases with their own messages: no row at all, and rows without an article. The blank row
    // from PositionenBeginnen alone passes this test and is stopped by the next.
    if (t->IsEmpty()) {
        ShowMessage(QStringLiteral("keine Artikelpositionen zu speichern!"));
        return false;
    }
    if (!t->PositionenVorhanden()) {
        ShowMessage(QStringLiteral("keine gültigen Artikelpositionen zu speichern!"));
        return false;
    }
    return true;
}

bool TErfassungsSeite::PositionenSpeicherbereit() {
    TErfassungsTabelle* t = Tabelle();
    if (!t || !t->Active()) {
        ShowMessage(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
        return false;
    }
    // A quantity or price typed without leaving its field is priced before the row is stored.
    if (QWidget* feld = Rahmen().AktuellesFeld(); feld == s.ed_menge || feld == s.ed_einzelpreis || feld == s.ed_rabatt) {
        // The field is forgotten before its step runs, so a repeated save does not take it a
        // second time.
        Rahmen().SetzeAktuellesFeld(nullptr);
        // A typed price or discount needs only a new total. A quantity goes through the page's own
        // MengeExit step, which can price the row anew.
        if (feld != s.ed_menge)
            BucheZeilenbetrag();
        else
            MengeExit();
    }
    return ErfassungBereit();
}

// The callbacks keep pointers to this page, its progress bar and `nummer`, so all three must
// outlive the preview that uses them.
TVorschauSeite TErfassungsSeite::VorschauAnzeige(QComboBox* nummer) {
    TVorschauSeite seite;
    seite.Status = [this](const QString& text) { SetStatus(1, text); };
    QProgressBar* pb = s.pb;
    seite.Fortschritt = [pb](int zeile) { pb->setValue(zeile); };
    // The number the document would get stands in the field while the windows are open.
    seite.Gezeigt = [nummer](const TVorschauNummern& n) {
        // Only a provisional number is written; for a document that already has its number, the
        // field keeps its text.
        if (nummer && n.Vorlaeufig)
            nummer->setEditText(QString::number(n.Nummer));
    };
    return seite;
}

void TErfassungsSeite::FortschrittZeigen(int zeilen) {
    // The range comes first, as QProgressBar ignores a value outside it. With 0 rows the range is
    // 0 to 0, which Qt shows as a busy bar.
    s.pb->setRange(0, zeilen);
    s.pb->setValue(0);
    s.pb->show();
}

// True is also returned for an empty field and for each failed scan, so Enter does not act any
// further in the form. Just an unknown barcode clears the field; after the other messages the text
// stays.
bool TErfassungsSeite::BarcodeErfassen(QLineEdit* feld, int key, const std::function<void()>& plus) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const QString code = feld->text().trimmed();
    if (code.isEmpty())
        return true;
    const std::optional<TBarcodeTreffer> treffer = SucheArtikelZuBarcode(code);
    if (!treffer) {
        Rahmen().BeepFehler();
        ShowMessage(kBarcodeUnbekannt);
        feld->clear();
        return true;
    }
    if (treffer->Artikel.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Bitte geben Sie einen Artikel/Barcode ein!"));
        return true;
    }
    TArtikelDaten artikel;
    ReadArtikelDaten(treffer->Artikel, artikel);
    if (!artikel.Gefunden) {
        ShowMessage(QStringLiteral("Artikel konnte nicht gefunden werden!\r\rÜberprüfen Sie den eingegebenen Artikel."));
        return true;
    }
    TErfassungsTabelle* t = Tabelle();
    if (t && t->Active()) {
        // The customer is chosen as in PreiseZeileNeu, so a scanned position and a keyed one are
        // priced for the same customer.
        const int kunde = PreisKunde(!s.pnl_einmalkunde->isHidden(), s.ed_kunde->text(), s.ed_rechnungsempfaenger->text(),
                                     Session().StatistikAufRechnungsempfaenger);
        ErfasseBarcodePosition(*t, *treffer, artikel, Rahmen().GetBelegSprache(), kunde, s.ed_datum->date());
        s.felder->Lesen();
    }
    // The next scan goes into a new row; the field keeps the code (F4 clears it).
    plus();
    return true;
}
