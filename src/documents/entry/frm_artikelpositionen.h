#pragma once

#include "core/rules/stock.h"
#include "core/ui/auslassungslabel.h"
#include "documents/entry/frm_artikelpositionen_erfassung.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QStackedWidget;
class QStatusBar;
class QTimer;
class TSqlWindowModel;
struct TArtikelUebergabe;

// "Erfassungen": the document editor. The frame holds the page buttons, the language buttons, the notebook
// with one page per document kind, the status bar and the firm and store fields; the pages are classes of
// their own (frm_artikelpositionen_seiten.cpp lists them), made in their order and reached through the frame
// only. The frame offers what every page uses: the pages' controls by role, the shared methods by document
// kind, the lists of customers and articles, the focus road of the fields, the status bar, and the settings
// one page keeps for the others. Made at start-up and kept for the whole run; the main window shows it
// without blocking and presses the page button of the wanted kind.
class Tfrm_artikelpositionen : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_artikelpositionen(QWidget* parent = nullptr);
    ~Tfrm_artikelpositionen() override;

    // ---- Frame -------------------------------------------------------------------------------------
    QStackedWidget* nb_1 = nullptr;
    QStatusBar* sb_1 = nullptr;
    std::array<TAuslassungsLabel*, 3> sb_panels{};
    QButtonGroup* grp_seiten = nullptr;
    QPushButton* btn_lieferschein = nullptr;
    QPushButton* btn_rechnung = nullptr;
    QPushButton* btn_auftrag = nullptr;
    QPushButton* btn_angebot = nullptr;
    QPushButton* btn_bestellungen = nullptr;
    QPushButton* btn_schliessen = nullptr;
    QWidget* pnl_uebersetzung = nullptr;
    QPushButton* btn_deutsch = nullptr;
    QPushButton* btn_englisch = nullptr;
    QPushButton* btn_franzoesisch = nullptr;
    QPushButton* btn_spanisch = nullptr;
    QPushButton* btn_frei = nullptr;
    QTimer* ti_1 = nullptr;
    QLineEdit* ed_firma = nullptr;      // hidden: CurrentFirma
    QLineEdit* ed_lagerort = nullptr;   // hidden: the store the saves book from, "-17" for none
    QLabel* lbl_artart = nullptr;       // "Gesamt Netto" / "Gesamt Brutto"
    QString fl_emailpdfs;               // the mail folder: program folder + "EMAILS"

    // Shared lists (main connection). The article and customer lists read a window of rows.
    TDataSet* mt_artikelgruppen = nullptr;
    TDataSet* mt_kundengruppen = nullptr;
    TSqlWindowModel* qry_artikeln = nullptr;
    TSqlWindowModel* qry_kunden = nullptr;
    TSqlWindowModel* qry_artikeln_lieferant = nullptr;
    TDataSet* qry_lieferanten = nullptr;
    TDataSet* qry_lagerorte = nullptr;

    // ---- Pages -------------------------------------------------------------------------------------
    // The controls by role of the page of a kind; throws for a kind without a page.
    TBelegSeite& Seite(TBelegArt kind);
    // The page of a kind, or nullptr for kinds without one.
    TBelegSeite* FindeSeite(TBelegArt kind);
    // The page the notebook shows.
    TBelegSeite& AktuelleSeite();
    // The page of the command "btn_lieferschein", "btn_rechnung", ... (the main window's page names), shown
    // as its button does; false for an unknown name.
    bool ZeigeSeite(const QString& seitenknopf);
    // The page of a kind shown as its button does: its entry tab, the caption, what the page adds.
    void ZeigeSeite(TBelegArt kind);
    // The page shows its entry tab and the editor is visible: hand-overs are taken only then.
    bool ErfassungSichtbar(TBelegArt kind) const;
    // The page's "Kopfdaten OK".
    void KopfOk(TBelegArt kind);

    // ---- Shared methods ----------------------------------------------------------------------------
    TBelegSprache GetBelegSprache() const;
    void ShowSprachFelder(TBelegSprache sprache);
    // The mail texts of the settings sheets that are still the program's defaults, with the firm's name now.
    void FirmenTexteAuffrischen();
    void GetMailSubject(TBelegArt kind, TBelegSprache sprache, QString& text) const;
    void GetMailBody(TBelegArt kind, TBelegSprache sprache, QString& text) const;
    void FillDruckerListen(TBelegArt kind);
    void FillEinzelpreisListe(TBelegArt kind, const QString& artikel, double menge, const QDateTime& datum);
    void ResetKopfdaten(TBelegArt kind);
    void LockKopfdaten(TBelegArt kind);
    void EnablePositionen(TBelegArt kind);
    void ResetPositionen(TBelegArt kind);
    void EnablePositionTabStops(TBelegArt kind);
    void DisablePositionTabStops(TBelegArt kind);
    double GesamtnettoSumme_LS() const;
    double GesamtnettoSumme_RE() const;
    double GesamtnettoSumme_AU() const;
    double GesamtnettoSumme_AN() const;
    double GesamtnettoSumme_BE() const;
    double Gewinnspanne_LS() const;
    double Gewinnspanne_AN() const;
    // The current row's size quantities of the table, for the size dialog; nothing for an empty table.
    std::optional<TGroessenArray> FillGroessenauswahl(TDataSet* tabelle) const;
    void ReloadArtikelgruppen();
    void ReloadKundengruppen();
    void BeepFehler();
    // The name of a colour in the colour menus: "Automatic" for the default colour, else its name.
    static QString GetFarbName(const QColor& farbe);
    // The entry table of a page (the grid's model), or nullptr while its data module does not exist.
    TErfassungsTabelle* Tabelle(TBelegArt kind) const;
    // Article and quantity exit of a page, for the size dialog and the article list picker.
    void ArtikelExit(TBelegArt kind);
    void MengeExit(TBelegArt kind);
    // The hand-over of a master form's record into the page of its caller code, only while that page shows
    // its entry tab: the article into the current entry row (positions open), the customer or invoice
    // recipient into the header (header open), the collective run's customer. False when the page cannot
    // take it now.
    bool UebernimmArtikel(TBelegArt kind, const TArtikelUebergabe& artikel);
    bool UebernimmKunde(TAufrufKontext code, const TKundeUebergabe& kunde);
    // The status bar's panels: 0 the clock, 1 hints and the save's progress, 2 the document sum.
    void SetStatus(int panel, const QString& text);
    QString Status(int panel) const;

    // ---- What the pages share ----------------------------------------------------------------------
    std::array<QAbstractButton*, 5> Sprachknoepfe() const;
    // The store the saves book from; -17 for none.
    int Lagerort() const;
    // The invoice settings, from the page that keeps them (defaults without one).
    TFakturaVorgaben FakturaVorgaben() const;
    // The settings' proposed head or foot text of a page ("li", "re", "au", ...) in the document language.
    QString Textvorschlag(const QString& seite, bool kopf) const;
    // Edits the proposal of the document language in the head or foot text dialog.
    void Textvorschlagdialog(const QString& seite, bool kopf);
    // The head or foot text dialog on a page's hidden text.
    void Kopftextdialog(QTextEdit* ziel, bool kopf);
    // The service-period dialog: "from-to" after "Datum übergeben", empty after "Leer übergeben" or closing.
    QString FrageLeistungszeitraum();
    void SchliesseModulAbfrage(const char* modul, const char* abfrage) const;
    // The group and search filters of a customer or article list; the search text is a bound value.
    void SetzeGruppenfilter(TSqlWindowModel* liste, QComboBox* gruppe, QLineEdit* suche, bool kunden);
    // A page keyed and not saved (its footer open and rows with articles in the scratch table).
    bool UngespeichertePositionen() const;
    void NichtVerfuegbar();

    // ---- Registration of the pages' parts ----------------------------------------------------------
    // Every part registers when it is made, an entry page as a page too; the frame calls them in this order.
    void Anmelden(TEditorSeite* teil) { m_teile << teil; }
    void Anmelden(TErfassungsSeite* seite) { m_seiten << seite; }
    // The page button of a page, in the button bar after the others.
    QPushButton* NeuerSeitenknopf(const QString& name, const QString& text, TBelegArt kind);
    // A family of language-dependent controls ("ed_subject_ls"): the German one first, then _e, _f, _s, _n.
    void RegistriereSprachfamilie(const QString& basis, const std::array<QWidget*, 5>& felder);
    bool IstSprachfeld(QWidget* w) const;
    // The printer, paper and bin lists of a kind (the payment slip's kind baZahlschein too).
    void RegistriereDrucker(TBelegArt kind, QComboBox* drucker, QComboBox* papier, QComboBox* zufuhr);
    // Focus: the Enter and Exit handlers of a field, and the exit of an area, as the focus moves inside the window.
    void RegistriereFeld(QWidget* feld, std::function<void()> enter, std::function<void()> exit);
    void RegistriereBereich(QWidget* bereich, std::function<void()> exit);
    // The field whose Enter ran last; a page that moves the focus itself sets it.
    QWidget* AktuellesFeld() const { return m_aktuellesFeld; }
    void SetzeAktuellesFeld(QWidget* feld) { m_aktuellesFeld = feld; }
    static bool InnerhalbVon(QWidget* w, QWidget* container);

public Q_SLOTS:
    void FormShow();
    void FormClose();
    bool FormCloseQuery();
    void ti_1Timer();
    void btn_lieferscheinClick();
    void btn_rechnungClick();
    void btn_auftragClick();
    void btn_angebotClick();
    void btn_bestellungenClick();
    void btn_schliessenClick();
    void btn_deutschClick();
    void btn_englischClick();
    void btn_franzoesischClick();
    void btn_spanischClick();
    void btn_freiClick();
    // F4 anywhere in the window: the page shown takes it (to an empty barcode field). True when taken.
    bool FormKeyDown(int key);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Aufbau();              // frm_artikelpositionen_aufbau.cpp
    QWidget* BaueRahmen();
    void VerbindeRahmen();
    void PasseAnBildschirm();
    void ZeigeSeiteVon(TErfassungsSeite& s);
    TErfassungsSeite* FindeErfassung(TBelegArt kind) const;
    void OeffneListen();
    void FokusGewechselt(QWidget* alt, QWidget* neu);

    QList<TEditorSeite*> m_teile;      // every part in its order
    QList<TErfassungsSeite*> m_seiten; // the entry pages among them
    QHBoxLayout* m_seitenknoepfe = nullptr;
    int m_knopfzahl = 0;
    struct TFeld {
        QPointer<QWidget> widget;
        std::function<void()> enter, exit;
    };
    QList<TFeld> m_felder;
    QList<QPair<QPointer<QWidget>, std::function<void()>>> m_bereiche;
    QPointer<QWidget> m_aktuellesFeld;  // the field whose Enter ran last
    QHash<QString, std::array<QWidget*, 5>> m_sprachfelder;
    struct TDrucker {
        TBelegArt art;
        QComboBox *drucker, *papier, *zufuhr;
    };
    QList<TDrucker> m_drucker;
};

extern QPointer<Tfrm_artikelpositionen> frm_artikelpositionen;
