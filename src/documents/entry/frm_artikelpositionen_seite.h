#pragma once

#include "core/rules/numbering.h"
#include "core/session.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableView;
class QWidget;
class TFensterGrid;
class TFormStorage;
class TPositionsFelder;
class Tfrm_artikelpositionen;
struct TErfassungsAnzeige;
struct TKundeUebergabe;

// The controls every entry page of the editor has, by role. The page builds them with its names (the
// delivery-note names in the comments); the frame's shared methods work on them by document kind.
struct TBelegSeite {
    TBelegArt Art = baLieferschein;
    QString Name;                      // page of the notebook: "Lieferschein"
    QString Suffix;                    // "ls"
    QString Titel;                     // window caption: "LIEFERSCHEIN ERFASSEN"
    TAufrufKontext Kontext = akKeiner; // caller code of the page's pickers

    QWidget* seite = nullptr;          // the notebook page
    QTabWidget* pc = nullptr;          // pc_erfassung
    QWidget* ts_erfassung = nullptr;   // ts_lieferschein: the entry tab
    QPushButton* btn_seite = nullptr;  // btn_lieferschein

    // Pickers (not on the purchase-order page): ed_kundengruppe, ed_kundensuche, gr_kunden, ...
    QComboBox* ed_kundengruppe = nullptr;
    QLineEdit* ed_kundensuche = nullptr;
    TFensterGrid* gr_kunden = nullptr;
    QComboBox* ed_artikelgruppe = nullptr;
    QLineEdit* ed_artikelsuche = nullptr;
    TFensterGrid* gr_artikeln = nullptr;

    // Header (pnl_kopf_ls)
    QWidget* pnl_kopf = nullptr;
    QLabel* lbl_modus = nullptr;
    QDateEdit* ed_datum = nullptr;
    QLineEdit* ed_kunde = nullptr;               // ed_lieferant on the purchase-order page
    QLabel* ed_kunde_name = nullptr;
    QLabel* lbl_strasse = nullptr;
    QLabel* lbl_plz_ort = nullptr;
    QLineEdit* ed_rechnungsempfaenger = nullptr;  // not on the purchase-order page
    QLabel* ed_rechnungsempfaenger_name = nullptr;
    QCheckBox* sw_einmalkunde = nullptr;          // not on the purchase-order page
    QWidget* pnl_einmalkunde = nullptr;
    QLineEdit* ed_einmalkunde = nullptr;
    QLineEdit* ed_strasse = nullptr;
    QLineEdit* ed_plz = nullptr;
    QLineEdit* ed_ort = nullptr;
    QLineEdit* ed_einmalkunde_nummer = nullptr;
    QPushButton* btn_kopfok_stammkunde = nullptr;
    QPushButton* btn_kopfok_einmalkunde = nullptr;

    // Positions (pnl_details_ls, gr_artikelpositionen_ls)
    QWidget* pnl_details = nullptr;
    QLineEdit* ed_artikel = nullptr;
    QLineEdit* ed_artikel_name = nullptr;
    QLineEdit* ed_menge = nullptr;
    QComboBox* ed_einzelpreis = nullptr;
    QLineEdit* ed_rabatt = nullptr;         // not on the purchase-order page
    QLineEdit* ed_einkaufspreis = nullptr;  // not on the purchase-order page
    QLineEdit* ed_text = nullptr;
    QTableView* gr_artikelpositionen = nullptr;
    TPositionsFelder* felder = nullptr;

    // Footer (pnl_fuss_ls)
    QWidget* pnl_fuss = nullptr;
    QComboBox* ed_periode = nullptr;
    QComboBox* ed_nummer = nullptr;         // ed_lieferschein_nummer; none on the invoice page
    QProgressBar* pb = nullptr;
    QPushButton* btn_drucken = nullptr;     // btn_lieferscheindrucken: the save, F8
    QPushButton* btn_mailen = nullptr;
    QPushButton* btn_cancel = nullptr;      // "Neu/Abbruch"
    // The payment-slip switch of the footer and the settings' "Zahlschein drucken bei Einmalkunde immer
    // eingeschaltet" (sw_zahlschein, cb_zahlschein_einmalkunde_ls): delivery-note and invoice pages only.
    QCheckBox* sw_zahlschein = nullptr;
    QCheckBox* cb_zahlschein_einmalkunde = nullptr;

    // Settings: printer, paper, bin, copies; mail subject and body per language
    QComboBox* cb_drucker = nullptr;
    QComboBox* cb_papier = nullptr;
    QComboBox* cb_zufuhr = nullptr;
    QSpinBox* ed_anzahl = nullptr;
    std::array<QLineEdit*, 5> ed_subject{};
    std::array<QPlainTextEdit*, 5> me_body{};

    TFormStorage* storage = nullptr;        // FormStorage1, fs_rechnung, fs_auftraege, fs_angebote, fs_bestellungen

    // "Kopfdaten OK", the save and the exits of article and quantity as the page handles them; empty: the
    // command says it is not available yet.
    std::function<void()> KopfOk;
    std::function<void(QObject* sender)> Speichern;
    std::function<void()> ArtikelExit;
    std::function<void()> MengeExit;
};

// What an entry page is: its names, its tabs and the right that opens it.
struct TSeitenDef {
    TBelegArt Art = baLieferschein;
    const char* Name = "";        // "Lieferschein"
    const char* Suffix = "";      // "ls"
    const char* Titel = "";       // "LIEFERSCHEIN ERFASSEN"
    TAufrufKontext Kontext = akKeiner;
    TAufrufKontext EmpfaengerKontext = akKeiner;  // the recipient's picker; akKeiner: the page takes no customer
    const char* Knopf = "";       // "btn_lieferschein"
    const char* KnopfText = "";
    const char* Reiter = "";      // "pc_erfassung"
    const char* Drucken = "";     // "btn_lieferscheindrucken"
    const char* Mailen = "";
    const char* Nummer = nullptr; // nullptr: the page has no number field
    const char* Speicher = "";    // the form storage: "FormStorage1"
    bool Platzierung = false;     // the storage keeps the window's placement too (one page does)
    TBenutzerRecht Recht = brLS_Erfassung;
    QList<QPair<const char*, const char*>> Tabs;  // the entry tab first
    const char* Uebersetzung = "";  // the tab of the report captions
    const char* Textseite = "";     // the name of the proposed head and foot texts: "li", "re", ...
    const char* NummerText = "Nr. ";
    bool KurzeNamen = false;  // pickers, address labels and one-time switch without the page suffix
    bool Lieferant = false;   // a supplier instead of a customer: no recipient, one-time customer or pickers
    bool F9Nummer = false;    // F9 leads to the number field
    bool Preisliste = true;   // the unit price offers the article's price levels
};

// The invoice settings that the delivery note, the overviews and the collective run print with: the invoice
// page keeps them (`cb_rechnung_als_pdf_sa`, `ed_pdf_ablage_faktura`, the payment slip's printer `_zs`, ...).
struct TFakturaVorgaben {
    bool PdfArchiv = false;
    QString PdfOrdner;  // as typed, quotes and all
    QString XmlOrdner;
    bool PdfBeiWiederholung = false;
    bool Lagerabbuchen = true;       // an invoice books the stock (and its cancellation books it back)
    QString ZsDrucker, ZsPapier, ZsZufuhr;
    int ZsKopien = 1;
    bool Zahlschein = false;         // "Zahlscheindruck aktivieren"
    bool ZahlscheinFragen = false;   // ask before the slips print
    // The e-invoices of the overview: the bank block of ebInterface (`ed_xml_bankname` ..., as typed) and
    // whether FatturaPA carries the invoice's PDF (`cb_base64rechnung`).
    TXMLBankdaten XmlBank;
    bool Base64Anhang = false;
};

// A part of the editor: an entry page or a tab of one. It owns its controls and handlers and reaches the
// rest of the editor only through the frame (`Rahmen()`): the role controls of the pages, the shared methods,
// the status bar and the few settings one page keeps for the others. The frame calls the hooks below on every
// part in the order the parts were made.
class TEditorSeite : public QObject {
    Q_OBJECT
public:
    explicit TEditorSeite(Tfrm_artikelpositionen& rahmen);
    Tfrm_artikelpositionen& Rahmen() const { return m_rahmen; }

    // The parts are built in their order, then connected: a part may rely on the parts built before it when it
    // builds, and on all of them when it connects.
    virtual void Aufbauen() {}
    virtual void Verbinden() {}

    // Every showing of the editor: the part's rights, defaults and lists, before the pages are reset.
    virtual void Vorbereiten() {}
    // The showing starts a new document (nothing half keyed was continued): after every page was reset.
    virtual void Neubeginn() {}
    // The showing after the shared lists were opened.
    virtual void ListenGeoeffnet() {}
    // The editor closes: the queries of the part's data module.
    virtual void Schliessen() {}
    // A page was shown by its button (`kind`), after the frame showed its entry tab.
    virtual void SeiteGezeigt(TBelegArt) {}
    // F4 and the like anywhere in the window; true when the part took the key.
    virtual bool Taste(int) { return false; }
    // What the part shows of the document being keyed (the entry tables' displays).
    virtual void AnzeigeEinrichten(TErfassungsAnzeige&) {}
    // The hand-over of a master form's customer for caller code `code`: nothing when the code is not the
    // part's, else whether it took the customer.
    virtual std::optional<bool> KundeUebernehmen(TAufrufKontext, const TKundeUebergabe&) { return std::nullopt; }
    // The invoice settings, from the part that keeps them.
    virtual bool FakturaVorgaben(TFakturaVorgaben&) const { return false; }

protected:
    void SetStatus(int panel, const QString& text) const;
    // The status line after a save: the user sees which number the document got, after `anfang`.
    void GespeichertMelden(const QString& beleg, int nummer, const QString& anfang = QStringLiteral("Transaktion erfolgreich:")) const;
    // Whether the printer can take the output: says why not (and what to choose instead) before a save.
    bool DruckerBereit(const QString& drucker) const;
    // Whether the document may go out with the firm's data as they are (`rechnung`: an invoice, which needs
    // the VAT number too): where they lack something the user enters them in the firm data form, goes on
    // without them or stops; asked again until the data are whole or the user decides. Nothing is stored yet.
    bool AbsenderBereit(bool rechnung) const;
    void NichtVerfuegbar() const;
    // A handler of the part run where an error reaches the error service, for a signal's connection.
    template <class T>
    std::function<void()> Geschuetzt(void (T::*handler)()) {
        T* self = static_cast<T*>(this);
        return [self, handler] { RunGeschuetzt([self, handler] { (self->*handler)(); }); };
    }
    static void RunGeschuetzt(const std::function<void()>& arbeit);

private:
    Tfrm_artikelpositionen& m_rahmen;
};

// Parts that a later subsystem adds to the editor (purchasing's order overview on the purchase-order page):
// made once the editor's own pages stand, then built and connected like them.
using TEditorTeilFabrik = std::function<TEditorSeite*(Tfrm_artikelpositionen& rahmen)>;
void RegisterEditorTeil(TEditorTeilFabrik fabrik);
const QList<TEditorTeilFabrik>& EditorTeilFabriken();

// Hands the key presses of one field to a handler before the field sees them; a handled key goes no further.
class TTastenFilter : public QObject {
public:
    TTastenFilter(QObject* parent, std::function<bool(int)> taste) : QObject(parent), m_taste(std::move(taste)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(int)> m_taste;
};

// The content of `seite` (its layout and widgets) moved into a frameless scroll area that fills it: a tab taller
// than a small screen scrolls within itself and stays the tab its notebook shows.
QScrollArea* InhaltRollt(QWidget* seite);
// The rows of the form layout of `panel` two by two side by side, the buttons side by side below, a field that
// scrolls (a memo) in a third column beside them: a panel of short fields half as high.
void ZweiSpaltig(QWidget* panel);

// Runs `arbeit`; an error is ignored (the editor's steps whose failure does no harm). False when it failed.
bool FehlerIgnorieren(const std::function<void()>& arbeit);
