#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QLabel;
class QPushButton;

// "DEP-Export": the RKSV data collection of the till's cash box for a range of days, for a tax inspection.
// The day-closing page exports the days it lists with DepExportAusfuehren directly; the till's "FA" button
// opens this dialog.
class Tfrm_depexport : public QDialog {
    Q_OBJECT
public:
    Tfrm_depexport(int firma, const QString& kassenId, QWidget* parent = nullptr);

    QLabel* lbl_kasse = nullptr;
    QDateEdit* ed_vondatum = nullptr;
    QDateEdit* ed_bisdatum = nullptr;
    QPushButton* btn_exportieren = nullptr;
    QPushButton* btn_schliessen = nullptr;

    void btn_exportierenClick();

private:
    int m_firma;
    QString m_kassenId;
};

// Writes "Sicherungen/DEPExport<from>-<to>.json" of the cash box and says where it is, or "keine Daten für
// Export!" when nothing in the range was signed (no file then). True when the file was written.
bool DepExportAusfuehren(int firma, const QString& kassenId, const QDate& von, const QDate& bis);
