#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Added to the question of a special receipt while a sale is keyed: the receipt replaces it.
inline const QString kOffenerBonVerworfen = QStringLiteral("\r\rDie Positionen des offenen Bons werden dabei verworfen!");

class Tfrm_barverkauf;
struct TSonderbeleg;

// The RKSV commands of the retail till: the switch, "neue Karte", the files for the tax advisor and the DEP
// export ("FA"). One object per till, a child of its frame, wired to the controls of the pages.
class TRksvBedienung : public QObject {
    Q_OBJECT
public:
    explicit TRksvBedienung(Tfrm_barverkauf& kasse);

    void sw_rksv2017On();
    void sw_rksv2017Off();
    // "neue Karte": the next start reads the serials and the ZDA id of the card in the reader. A cash box with
    // signed receipts keeps its AES key: its counters must stay readable with the key registered for it.
    void btn_neuekarteClick();
    // "Dateien für Steuerberater": asks for the folder, then writes the files (rksvdateien.h).
    void btn_steuerberaterClick();
    // "FA" of the page "Tagesabrechnungen": the DEP export of the closings it lists (DepExportDerListe).
    void btn_finanzamtClick();
    // "Null- Belege": the choice of a special receipt, its article, then one zero line stored through the
    // payment procedure with the cash button (the start receipt as the chain's start). The result is shown
    // only after the receipt was stored. A valid cash register id is locked for good at the first press.
    void btn_nullbelegeClick();
    // One zero line of the special receipt's article (created when missing), keyed as a new sale and stored
    // through the payment procedure with `knopf`; the zero-price check is off meanwhile. False when the
    // article is missing ("Artikel für <Name> nicht gefunden!" in `fehler`) or nothing was stored (the payment
    // procedure has said why); LetzterBon* of the till name the stored receipt.
    bool SonderbelegSpeichern(const TSonderbeleg& beleg, QObject* knopf, QString* fehler = nullptr);
    // "RKSV füllen": the receipts of the cash box after a row number signed again, in one transaction.
    void btn_rksvfuellenClick();

    // The choice of the special receipt: the dialog, unless a test puts its answer here (1 to 5, -1 none).
    std::function<int()> Nullbelegwahl;

private:
    Tfrm_barverkauf& m_k;
};
