#pragma once

#include "core/rules/tabellenexport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRadioGroup;

// The export wizard of the program's lists ("Export", "Rechnungen exportieren" ...): the caller hands over the
// columns, the rows and its proposal of format and file; the user may change the format (text, HTML, XLS,
// Excel workbook, Word, XML, clipboard, RTF, PDF), the file, the title row and the field separator of the
// text, and exports. The writing is core/rules/tabellenexport.h (RTF and PDF through the writers the report
// layer registers); Access is listed in the dialog as not offered.
//
// The dialog ends with result 1 once the list was written (or put on the clipboard) and 0 when cancelled.
// An error while writing is shown and the dialog stays open, so the user can pick another file.
class Tfrm_exportassistent : public QDialog {
    Q_OBJECT
public:
    Tfrm_exportassistent(QList<TExportSpalte> spalten, TExportQuelle quelle, const TExportOptionen& vorschlag,
                         QWidget* parent = nullptr);

    TRadioGroup* rg_format = nullptr;
    QLineEdit* ed_datei = nullptr;
    QPushButton* btn_datei = nullptr;
    QCheckBox* cb_titelzeile = nullptr;
    QComboBox* cb_trenner = nullptr;
    QLabel* lbl_nicht_angeboten = nullptr;
    QPushButton* btn_exportieren = nullptr;
    QPushButton* btn_abbrechen = nullptr;

    // The settings as the controls hold them.
    TExportOptionen Optionen() const;
    // What the last export wrote.
    const TExportErgebnis& Ergebnis() const { return m_ergebnis; }

public Q_SLOTS:
    void btn_exportierenClick();
    void btn_dateiClick();
    void rg_formatClick();

private:
    QList<TExportSpalte> m_spalten;
    TExportQuelle m_quelle;
    TExportOptionen m_vorschlag;
    TExportErgebnis m_ergebnis;
};

// Shows the wizard modally. 1 when the list was exported; `optionen` then holds what the user chose, its file
// as written (a workbook's ".xls" made ".xlsx"). 0 when the user cancelled.
int ExportAssistent(QWidget* parent, const QList<TExportSpalte>& spalten, const TExportQuelle& quelle, TExportOptionen& optionen);
