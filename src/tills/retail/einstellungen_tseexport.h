#pragma once

#include "tills/fiscal/kassentse.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// What the export page needs of its till (retail or restaurant): the till's TSE while KassenSichV is on and
// the TSE started (nullptr otherwise), and the TSE client id of the till.
struct TTseExportKasse {
    std::function<TKassenTse*()> Tse;
    std::function<QString()> ClientID;
};

// "Export TSE": the TSE's data as a TAR file into a folder, optionally followed by the deletion of the data on
// the TSE; the hidden pages export by date and by transaction number.
class TEinstellungenTseExport : public QWidget {
    Q_OBJECT
public:
    // `tar`: the till's own stored folder field, placed on the page (nullptr: the page makes one).
    // `einzelexporte`: with the hidden pages of the exports by date and by number.
    TEinstellungenTseExport(TTseExportKasse kasse, QWidget* parent, QLineEdit* tar = nullptr, bool einzelexporte = true);

    QLineEdit* ed_tar = nullptr;  // "Ablageort .tar Dateien"
    QCheckBox* cb_tse_leeren = nullptr;
    QPushButton* btn_tse_export = nullptr;
    QTabWidget* pc_export = nullptr;  // hidden (nullptr without them): "Export alles", "Export nach Datum", "Export nach Nummern"
    QPushButton* btn_export_alles = nullptr;
    QDateEdit* ed_vondatum_tar = nullptr;
    QDateEdit* ed_bisdatum_tar = nullptr;
    QPushButton* btn_export_datum = nullptr;
    QSpinBox* ed_vonnummer = nullptr;
    QSpinBox* ed_bisnummer = nullptr;
    QPushButton* btn_export_nummern = nullptr;

    // "Export": the whole export; with cb_tse_leeren, and once the file was checked complete and the user
    // agreed, the deletion of the exported data on the TSE.
    void btn_tse_exportClick();
    void btn_export_allesClick();
    void btn_export_datumClick();
    void btn_export_nummernClick();

private:
    // The export of the till's TSE; false (with the message shown) when the TSE is not active.
    bool Exportiere(const TTseExportAuftrag& auftrag, TTseExportErgebnis& ergebnis);
    void Loeschen(const TTseExportErgebnis& ergebnis);

    TTseExportKasse m_kasse;
};

inline const QString kTseZuerstAktivieren = QStringLiteral("TSE muß zuerst aktiviert werden!");
