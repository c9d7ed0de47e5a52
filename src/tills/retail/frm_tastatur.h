#pragma once

#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;

// "Tastatur": the on-screen keyboard of the tills and the floor plan. The caller sets KeyboardText to "-1",
// may preset `ed_text` and shows it modally; "Übernehmen" leaves the text in KeyboardText, "Abbrechen" "-1".
class Tfrm_tastatur : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_tastatur(QWidget* parent = nullptr);

    QLineEdit* ed_text = nullptr;
    QPushButton* btn_leer = nullptr;     // "Leer"
    QPushButton* btn_zurueck = nullptr;  // "<--"
    QPushButton* btn_cl = nullptr;       // "CL"
    QPushButton* btn_gross = nullptr;
    QPushButton* btn_klein = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_abbrechen = nullptr;

    // The character key by its name (btn_a, btn_oe, btn_1, btn_ss, ...).
    QPushButton* Taste(const QString& name) const { return m_tasten.value(name); }

    void FormShow();
    void btn_grossClick();
    void btn_kleinClick();
    void btn_uebernehmenClick();
    void btn_abbrechenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Beschriften(bool gross);
    void Anhaengen(QPushButton* taste);
    QHash<QString, QPushButton*> m_tasten;
};
