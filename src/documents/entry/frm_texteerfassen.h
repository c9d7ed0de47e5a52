#pragma once

#include <QDialog>
#include <QPointer>

class QMenu;
class QPushButton;
class QTextEdit;
class TDataSet;
class TFeldBindung;
class TFormatLeiste;
class TFormPlacement;

// "Texte erfassen": the additional text (Zusatztext1) of the current position as formatted text. The
// caller binds the editor to its page's entry table and shows it modally; edits go straight into the row,
// and both buttons only close. Made when needed, freed when closed.
class Tfrm_texteerfassen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_texteerfassen(QWidget* parent = nullptr);

    QTextEdit* rt_text = nullptr;
    TFormatLeiste* FormatBar = nullptr;
    QMenu* ColorMenu = nullptr;
    QMenu* BackgroundMenu = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_close = nullptr;
    TFormPlacement* FormPlacement1 = nullptr;

    // Binds the editor to the field Zusatztext1 of the table's current row.
    void Binde(TDataSet* tabelle);

private:
    TFeldBindung* m_bindung = nullptr;
};

extern QPointer<Tfrm_texteerfassen> frm_texteerfassen;
