#pragma once

#include "tills/fiscal/gastrotisch.h"
#include "tills/restaurant/gastrogeraete.h"
#include "tills/restaurant/gastrorunde.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TGastroArtikelPanel;
class TGastroKellnerPanel;
class TGastroKopfPanel;
class TGastroPositionenPanel;
class TGastroTeilungPanel;
class TGlasKnopf;

// The switches of the restaurant till that its settings pages keep (until those pages exist, their
// defaults).
struct TGastroOptionen {
    bool cb_nurneueloeschbar = false;
    bool cb_schankverwenden = false;
    bool cb_kreditstueckzahl = false;
    bool cb_ausserhausverkauf = false;
    int cb_mwstausserhaus = 0;  // 0..3 = A..D
    bool sw_display = false;
    bool cb_glancetronkundendisplayverwenden = false;
    int cb_glancetroncomport = 0;
    bool cb_kassenladeoeffnen = false;
    QString ed_signalkassenlade = QStringLiteral("A");
    int cb_comport = 0;
    // the drawer kick sent raw to the receipt printer (ESC and these bytes; ESC p 0 55 255 by default)
    QStringList ed_esc{QStringLiteral("112"), QStringLiteral("0"), QStringLiteral("55"), QStringLiteral("255")};
};

// "Gastro-Kasse": the restaurant till, a thin frame over its panels (articles, lines, sale header, waiter).
// The floor plan shows it modally for one table at a time; every tap writes its lines at once through the
// booking rule, and the totals follow each write.
class Tfrm_barverkauf_g : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_barverkauf_g(QWidget* parent = nullptr);
    ~Tfrm_barverkauf_g() override;

    QLineEdit* ed_tischnummer = nullptr;
    QLabel* lbl_tischbez = nullptr;
    QPushButton* btn_schliessen = nullptr;  // "Ende Bonieren"

    TGastroArtikelPanel* Artikel() const { return m_artikel; }
    TGastroPositionenPanel* Positionen() const { return m_positionen; }
    TGastroKopfPanel* Kopf() const { return m_kopf; }
    TGastroKellnerPanel* Kellner() const { return m_kellner; }

    TGastroOptionen Optionen;
    TGastroDruckerRollen Drucker;
    TSchankanlage Schankanlage;
    QDateTime RundenZeitStempel;
    // The count of an "M" tap: the amount keypad titled "Menge auswählen"; 0 when cancelled. Tests replace it.
    std::function<int()> Mengenwahl;

    // Takes the table (number and title) and begins an order round, as the floor plan's opening of a table.
    void OeffneTisch(int tischnummer, const QString& titel);
    int Tischnummer() const;

    void FormShow();
    void b_1Click(TGlasKnopf* knopf);
    void btn_loeschenClick();
    void ed_rabattChange();
    void ed_kunde_bvExit();
    void ApplyTischRabatt(int tischnummer, double rabatt);
    int NextPositionsNummer(int tischnummer);
    void AddTrinkgeldPosition(int tischnummer, double basisbetrag, double prozent);
    void ResetVerkaufskopf(int modus);
    // The till's totals after a change of the lines (the data module's post and delete).
    void RefreshSummen();
    void ShowGesamtAufDisplay();
    // The drawer wired to the receipt printer: its kick as a raw job to the receipt role's printer. False when
    // that role has no printer: nothing is sent anywhere else.
    bool OpenKassenladeDrucker();
    // The drawer on its own serial port (`cb_kassenladeoeffnen`): the signal text; errors go to the log only.
    void OpenKassenladeSignal();
    void btn_schliessenClick();

    // leaving the table and bill splitting (frm_barverkauf_g_runde.cpp)
    TRundenEinstellungen RundenOptionen;  // the ticket switches and the TSE; printers and sums come from the till
    TRundenAbschluss Rundenabschluss;
    TRundenErgebnis LetzteRunde;
    QString RundenZeitStempelString() const;
    // Closes the order round (TSE order, tile, tickets); false when the TSE refused: the till stays open.
    bool FormClose();
    void done(int r) override;
    TGastroTeilungPanel* Teilung() const { return m_teilung; }
    void btn_allesabrechnenClick();
    void btn_uebernehmenClick();
    void btn_abrplusClick();
    void btn_abrminusClick();
    void gr_barverkaufDblClick();
    void gr_barverkaufTitleBtnClick(int spalte);
    void ReduceBestellmengen(int tischnummer);

private:
    QWidget* RundeVerbinden();
    TGastroTeilungPanel* m_teilung = nullptr;

    TTischSummenArt SummenArt() const;
    void SendeSchank(int plu, int menge, bool mitMenge);

    TGastroArtikelPanel* m_artikel = nullptr;
    TGastroPositionenPanel* m_positionen = nullptr;
    TGastroKopfPanel* m_kopf = nullptr;
    TGastroKellnerPanel* m_kellner = nullptr;
    TKassenperipherie m_peripherie;
};

extern QPointer<Tfrm_barverkauf_g> frm_barverkauf_g;
