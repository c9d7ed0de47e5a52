#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"

class QTextEdit;
class TDBNavigator;
class TDataSet;
class TErfassungsTabelle;
struct TArtikelDaten;
struct TVorschauSeite;

// An entry page of the editor: a notebook page whose first tab keys one document. The page builds the
// skeleton every entry page shares (pickers, header, positions, footer, printer settings, mail texts, report
// captions per language, its form storage) with the controls by role (`Rollen()`), and offers the header and
// position steps that the pages do alike. What a page adds is its own class.
class TErfassungsSeite : public TEditorSeite {
    Q_OBJECT
public:
    TErfassungsSeite(Tfrm_artikelpositionen& rahmen, const TSeitenDef& def);

    const TSeitenDef& Def() const { return m_def; }
    TBelegArt Art() const { return m_def.Art; }
    TBelegSeite& Rollen() { return s; }
    const TBelegSeite& Rollen() const { return s; }
    // The page's entry table, or nullptr while its data module does not exist.
    TErfassungsTabelle* Tabelle() const;

    void Aufbauen() override;
    std::optional<bool> KundeUebernehmen(TAufrufKontext code, const TKundeUebergabe& kunde) override;

    // "Kopfdaten OK" and the save (print, mail and the page's other output buttons as sender), through what
    // the page plugged into its roles; a page that has none says that they are not available yet.
    void KopfOk();
    void Speichern(QObject* sender);
    // Article and quantity field left: the size dialog and the article list hand their choice back this way.
    void ArtikelExit();
    void MengeExit();
    // What the page adds to the frame's ResetKopfdaten and ResetPositionen.
    virtual void KopfZurueckgesetzt() {}
    virtual void PositionenZurueckgesetzt() {}
    // The entry table's sum and margin, where the page shows them.
    virtual void SummeUndMarge(const QString&, const QString&) {}
    // Binds the position fields and grid to the entry table once its data module made it.
    virtual void VerbindeTabelle() { BindeTabelle(); }

    // ---- Header and position steps the pages share ------------------------------------------------------
    // Customer or invoice-recipient field left: number or search word looked up, name and address shown; a
    // customer in mode "Erfassung" brings its invoice recipient.
    void KundeFeldExit();
    void EmpfaengerFeldExit();
    // A search word typed into the customer or recipient field filters the customer list.
    void KundeFeldChange(QLineEdit* feld);
    // Double-click in the page's customer or article list: the customer into the open header, the article
    // into the current entry row (positions open).
    void KundeAusListe();
    void ArtikelAusListe();
    // The row an article from a list goes into: the current row while its article is blank, else the blank
    // last row, else a new one; a keyed line is posted and never written over. The row is left in edit.
    static void ZeileFuerArtikel(TDataSet& t);
    // The header checks of "Kopfdaten OK" after the right: the firm, the one-time customer or the customer
    // and its recipient, the language question for `sprachkunde` (the customer unless given). False when one
    // failed (it said why and took the focus).
    bool PruefeKopfKunde(QLineEdit* sprachkunde = nullptr);
    // The positions of a confirmed header: for a new document (`leeren`) the rows of the shared scratch
    // table go, after asking when some name an article; one empty row to key into, positions open, header
    // locked. False when the user kept the rows (nothing changed).
    bool PositionenBeginnen(bool leeren);
    // The page's period list from the kind's number periods, `periode` chosen; number "0".
    void FuellePeriodenUndNummer(int periode);
    // The settings' head and foot text proposals of the document language into the page's hidden memos.
    void UebernimmTextvorschlaege(QTextEdit* kopf, QTextEdit* fuss);
    // F3 (price and name by hand), F5 (article master), F6 (article list), F12 (size dialog) in the article
    // field; true when the key was taken.
    bool ArtikelTaste(int key);
    void ArtikelstammOeffnen();
    // "Zusatztext": the extra text of the current position in the rich-text dialog, then the text field.
    void ZusatztextBearbeiten();
    // The positions grid's navigator below it (first, prior, next, last, delete, post, cancel), made anew for
    // the bound table in place of `alt`.
    TDBNavigator* PositionsNavigator(TDBNavigator* alt, const char* name);
    void ArtikellisteOeffnen();
    // The article field's look-up (number, else search word): the article, its name in the document language
    // and unit into the row, the size dialog when the article has sizes. False (with the message) when
    // nothing was found.
    bool ArtikelFeldNachschlagen(TArtikelDaten& a);
    // The size dialog for the current row; on leaving the article field it keeps the store it showed last.
    void OeffneGroessenauswahl(const TArtikelDaten& artikel, bool beimVerlassen);
    // A new quantity prices the row for the page's customer and date, totals and posts it. The quantity of
    // the article the row already held, unchanged since the row was last posted, keeps the row's price and
    // discount (a typed one stays) and only totals and posts it.
    void PreiseZeileNeu();
    // Whether the row in edit holds the article and quantity it was last posted with.
    static bool MengeUnveraendert(const TErfassungsTabelle& t);
    // A typed price or discount: the row's total anew, posted.
    void BucheZeilenbetrag();
    // "Neu/Abbruch": page reset, focus on the one-time name or the customer.
    void NeuAbbruch();
    // The page's "Neu/Abbruch" button: the same, once the user agreed to drop positions keyed and not saved.
    void NeuAbbruchFragen();
    // The group and search filters of the page's customer and article lists.
    void VerbindePicker();
    // Before a save or preview: the entry table is open, a row being edited is posted, and it holds rows with
    // articles; else the user is told and the answer is false.
    bool ErfassungBereit();
    // The same before a save that may be called from a field not yet left: that field is taken first.
    bool PositionenSpeicherbereit();
    // The entry-page preview's displays: status, the progress bar of the page, and the number the document
    // would get in `nummer` while the windows are open. The bar shows from the start for `zeilen` rows.
    TVorschauSeite VorschauAnzeige(QComboBox* nummer);
    void FortschrittZeigen(int zeilen);
    // Enter in a barcode field: one piece of the scanned article as a new position, then `plus` opens the next
    // row. True when the key was taken.
    bool BarcodeErfassen(QLineEdit* feld, int key, const std::function<void()>& plus);
    // The customer's name, street and town into the labels given.
    void ZeigeKunde(int kunde, QLabel* name, QLabel* strasse, QLabel* ort);
    static bool ZeileInBearbeitung(const TDataSet* t);
    // The trimmed text is a whole number (a number typed into a field that also takes a search word).
    static bool IstGanzeZahl(const QString& text);

protected:
    // The fields and the grid on the entry table; true when they were bound anew.
    bool BindeTabelle();
    // The widget of the tab that holds the page's report captions (the invoice page puts a notebook there).
    virtual QWidget* UebersetzungsFlaeche(QWidget* tab) { return tab; }
    QWidget* Tab(const char* name) const;

    TBelegSeite s;

private:
    // The name of a control of the page: the base name and the page suffix.
    QString SeitenName(const char* basis) const;
    QWidget* BauePicker(QWidget* parent);
    void BaueKopf(QWidget* parent);
    void BauePositionen(QWidget* parent);
    void BaueFuss(QWidget* parent);
    void BaueDruckerEinstellungen(QWidget* parent);
    void BaueMailTexte(QWidget* parent);
    void BaueUebersetzung(QWidget* parent, const QStringList& familien);
    void BaueSpeicher();

    TSeitenDef m_def;
    QPointer<TDataSet> m_verbundeneTabelle;  // the table the grid shows
};
