#pragma once

#include "reports/auswertungsseite.h"

// The evaluations' page "Tagesumsätze": the day closings of the retail till and their export.
class TSeiteTagesumsaetze : public TAuswertungsSeite {
    Q_OBJECT
    // Whether "Export nach Wahl" shows; kept with the form across restarts.
    Q_PROPERTY(bool exportNachWahl READ ExportNachWahl WRITE SetExportNachWahl)
    // Folder and name last chosen in the save dialog; kept with the form, proposed again.
    Q_PROPERTY(QString speicherDatei READ SpeicherDatei WRITE SetSpeicherDatei)
public:
    explicit TSeiteTagesumsaetze(QWidget* parent = nullptr);

    QDateEdit* ed_vondatum5 = nullptr;
    QDateEdit* ed_bisdatum5 = nullptr;
    QPushButton* btn_tagesabrechnungen = nullptr;
    QPushButton* btn_tagesabrechnungenexportieren = nullptr;
    QPushButton* btn_tagesabrechnungenexportieren_csv = nullptr;
    QTableView* gr_tagesabrechnungen = nullptr;

    bool ExportNachWahl() const;
    void SetExportNachWahl(bool sichtbar);
    QString SpeicherDatei() const { return m_speicherDatei; }
    void SetSpeicherDatei(const QString& datei) { m_speicherDatei = datei; }

    // Writes the grid into the workbook while a progress dialog shows how far it is (it has no cancel
    // button: a half-written workbook is never left in place of the file).
    QString ExportGridToFile(const QString& datei);
    // The progress dialog's state as the export sets it; tests watch it.
    static std::function<void(int position, int maximum, const QString& text)> FortschrittBeobachter;

    // The save dialog (proposed name, its answer or empty) and the opening of the written file; tests
    // replace both.
    static std::function<QString(QWidget*, const QString&)> DateiWahl;
    static std::function<void(const QString&)> DateiOeffnen;

public Q_SLOTS:
    void btn_tagesabrechnungenClick();
    void btn_tagesabrechnungenexportierenClick();
    void btn_tagesabrechnungenexportieren_csvClick();

private:
    QString m_speicherDatei;
};
