#pragma once

#include "tills/rules/onlinebestellung.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSoundEffect;
class QTableWidget;

// "Zustellservice": one order of the delivery platform, shown until the user accepts or rejects it. Several
// can be open at once, one per order; each frees itself when closed. The floor plan books and settles an
// accepted order and answers the hub (its `Annehmen`); the dialog only shows and asks.
class Tfrm_lieferando : public QDialog {
    Q_OBJECT
public:
    // `annehmen` books the order and answers the hub: empty when done, else the message to show (the dialog
    // stays open). `senden` hands a text to the hub.
    Tfrm_lieferando(const TOnlineBestellung& bestellung, std::function<QString(const TOnlineBestellung&, const QString&)> annehmen,
                    std::function<void(const QString&)> senden, QWidget* parent = nullptr);

    QLabel* lbl_zeit = nullptr;
    QLabel* lbl_lieferandoart = nullptr;
    QLabel* lbl_bestellnummer = nullptr;
    QLabel* lbl_kunden = nullptr;
    QLabel* lbl_adresseninfo = nullptr;
    QLabel* lbl_adresse = nullptr;
    QLabel* lbl_telefon = nullptr;
    QLabel* lbl_zahlungsart = nullptr;
    QLabel* lbl_email = nullptr;  // hidden
    QLabel* lbl_id = nullptr;     // hidden
    QPlainTextEdit* me_kommentar = nullptr;
    QTableWidget* gr_barverkauf = nullptr;  // over tbl_rechnung: "Menge", "Artikel", "Gesamt"
    QLineEdit* ed_gesamtbetrag = nullptr;
    QPlainTextEdit* me_lieferando = nullptr;  // hidden: the header booked with the lines
    QPushButton* btn_10 = nullptr;            // "Bestellung annehmen"; btn_20 .. btn_ueber60 accept alike
    QPushButton* btn_ablehnen = nullptr;

    // The rows of the preview as shown, by SortIndex.
    const QList<TBestellVorschauZeile>& tbl_rechnung() const { return m_bestellung.Zeilen; }
    const TOnlineBestellung& Bestellung() const { return m_bestellung; }

    // Plays "Sonstiges/bestellung.wav" of the program folder without waiting when `sound` is set.
    void FormShow(bool sound);
    void btn_10Click();
    void btn_ablehnenClick();

private:
    TOnlineBestellung m_bestellung;
    std::function<QString(const TOnlineBestellung&, const QString&)> m_annehmen;
    std::function<void(const QString&)> m_senden;
    QSoundEffect* m_sound = nullptr;
};

// Where the next dialog goes: 10 pixels right of the last one, wrapping within the room the screen leaves.
int NaechsteLieferandoPosition(int bisher, int breite);
