#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGlasKnopf;
class TDataSet;
class TFeldBindung;
class TFensterGrid;
class TFormStorage;
class TGlasKnopf;
class TSqlWindowModel;
class Tfrm_kassaartikel;

// The colour choice of ButtonFarbe: its custom colours are kept with the dialog's stored settings.
class TFarbauswahl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList CustomColors READ CustomColors WRITE SetCustomColors)
public:
    using QObject::QObject;
    QStringList CustomColors() const;
    void SetCustomColors(const QStringList& farben);
};

// "Artikel der Schaltfläche zuordnen": puts an article on one article button of the layout editor that
// opened it, and edits the till fields of the articles. The list reads a window of rows of Artikelstamm
// (till articles, by Buttontext1); the article in the fields below it is one row read and written by its
// key. "Speichern und Artikel auf Schaltfläche" saves the article onto the button's slot and repaints the
// button; closed any other way, the dialog drops what was not saved and puts back the article that was on
// the button. The caller fills ed_schalter, ed_artikelgruppe, cb_favorit and ed_artikel, has taken the
// slot's article off the slot, and shows the dialog modally; it frees itself when it closes.
class Tfrm_artikelzuordnen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_artikelzuordnen(Tfrm_kassaartikel* editor, QWidget* parent = nullptr);

    // Handed over by the editor (hidden).
    QLineEdit* ed_schalter = nullptr;
    QLineEdit* ed_artikelgruppe = nullptr;  // "-17" on the favourites page
    QCheckBox* cb_favorit = nullptr;
    QLineEdit* ed_artikel = nullptr;        // the article that was on the button ("-1": none)

    TFensterGrid* grid = nullptr;
    QList<QPushButton*> Buchstaben;  // F1 .. F26 ("A" .. "Z"), Falle ("Alle") last
    QLineEdit* ed_artikelsuche = nullptr;   // hidden: the letter of the letter buttons
    QLabel* lbl_drucktext = nullptr;
    QLineEdit* ed_artikelsuchex = nullptr;  // "Artikelnr. suchen"
    QPushButton* btn_eancodesuche = nullptr;

    QLineEdit* ed_buttontext1 = nullptr;
    QLineEdit* ed_buttontext2 = nullptr;
    QLineEdit* DBEdit7 = nullptr;  // HandyButtontext1
    QLineEdit* DBEdit6 = nullptr;  // HandyButtontext2
    QLineEdit* DBEdit3 = nullptr;  // Name_AR
    TGlasKnopf* btn_farbe = nullptr;
    QLineEdit* DBEdit4 = nullptr;  // Preis1
    QLineEdit* DBEdit1 = nullptr;  // Preis2
    QLineEdit* DBEdit5 = nullptr;  // Preis3
    QComboBox* ed_mwst = nullptr;
    QLineEdit* DBEdit2 = nullptr;  // PLU
    QLineEdit* ed_barcode = nullptr;
    QComboBox* ed_einheit = nullptr;
    QLineEdit* DBEdit8 = nullptr;   // Sonstiges3
    QLineEdit* DBEdit9 = nullptr;   // Sonstiges4
    QLineEdit* DBEdit10 = nullptr;  // LieferandoID
    QCheckBox* cb_rabattfaehig = nullptr;
    QCheckBox* cb_lagerfuehrung = nullptr;
    QCheckBox* cb_preisaenderbar = nullptr;
    QCheckBox* cb_hauptnummer = nullptr;
    QCheckBox* cb_kuechenartikel = nullptr;
    QCheckBox* cb_schankartikel = nullptr;
    QCheckBox* cb_gebaeckartikel = nullptr;
    QCheckBox* cb_beilage = nullptr;
    QCheckBox* cb_aktiv = nullptr;
    QCheckBox* cb_nichtsteuerpflichtig = nullptr;
    QComboBox* DBComboBox1 = nullptr;  // AnzahlTickets
    QLineEdit* ed_pfandartikel = nullptr;
    QPushButton* btn_pfandartikel = nullptr;
    QLineEdit* DBEdit11 = nullptr;  // Lagerbestand
    QLabel* lbl_gruppe = nullptr;
    QComboBox* ed_gruppe = nullptr;
    QComboBox* ed_ordermanfarbe = nullptr;
    QComboBox* ed_MinutenFuerPreis = nullptr;

    QPushButton* btn_neu = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_cancel = nullptr;

    TSqlWindowModel* Liste = nullptr;
    TDataSet* tbl_artikeln = nullptr;  // the article in the fields
    TFormStorage* FormStorage1 = nullptr;
    TFarbauswahl* ColorDialog1 = nullptr;

    // True from showing until an article has been saved onto the button.
    bool DialogCancelled = true;

    // The article's caption on a till button.
    static QString Knopftext(const TDataSet& ds);

public Q_SLOTS:
    void FormShow();
    void BuchstabeClick(int tag);  // 1..26 the letters, 27 "Alle"
    void ed_artikelsucheChange();
    void ed_artikelsuchexChange();
    void btn_eancodesucheClick();
    void btn_neuClick();
    void btn_loeschenClick();
    void BitBtn1Click();
    // Stores a pending new or changed article; false when it was refused (the row stays as typed).
    bool btn_uebernehmenClick();
    void btn_uebergebenClick();
    void btn_farbeClick();
    void btn_pfandartikelClick();
    void Preis1Verlassen();
    // Makes the article of a list row the one in the fields, storing a pending one first.
    void ZeileGewaehlt(int row);
    // The article master's hand-over of the deposit article; false while no article is in the fields.
    bool PfandartikelUebernehmen(const QString& artikel);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Aufbauen();
    void Verbinden();
    void LadeArtikel(const QString& artikel);
    // An article in the fields whose two button texts are blank gets its name as Text 1 (not yet stored).
    void TextVorschlagen();
    void Filtern(const QString& bedingung, const QVariantMap& params);
    // The list reads its rows anew and stands on the row of `artikel`. Where that row is not listed it stands
    // on none (`ersatz` -1), or on row `ersatz`, whose article then comes into the fields: the row the list
    // shows selected is always the article an assignment puts on the button.
    void ListeAuf(const QString& artikel, int ersatz);
    QString ArtikelInDenFeldern() const;
    void Vorschau();
    void LeseMwstSaetze();
    bool Favoriten() const;
    int Slot() const;

    QPointer<Tfrm_kassaartikel> m_editor;
    TFeldBindung* m_bindung = nullptr;
    bool m_gezeigt = false;
    bool m_geschlossen = false;
    bool m_waehlt = false;
    // The row's only change is the name proposed as Text 1: it is stored by an assignment, never by moving on.
    bool m_nurVorschlag = false;
};

extern QPointer<Tfrm_artikelzuordnen> frm_artikelzuordnen;
