#pragma once

#include "tills/fiscal/kassentse.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class Tfrm_barverkauf;

// "Export TSE": the TSE's data as a TAR file into a folder, optionally followed by the deletion of the data on
// the TSE; the hidden pages export by date and by transaction number.
class TEinstellungenTseExport : public QWidget {
    Q_OBJECT
public:
    TEinstellungenTseExport(Tfrm_barverkauf& kasse, QWidget* parent);

    QLineEdit* ed_tar = nullptr;  // "Ablageort .tar Dateien"
    QCheckBox* cb_tse_leeren = nullptr;
    QPushButton* btn_tse_export = nullptr;
    QTabWidget* pc_export = nullptr;  // hidden: "Export alles", "Export nach Datum", "Export nach Nummern"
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

    Tfrm_barverkauf& m_kasse;
};

inline const QString kTseZuerstAktivieren = QStringLiteral("TSE muß zuerst aktiviert werden!");
