#pragma once

#include <QPointer>
#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

// "Datenbank initialisieren": empties the business data in six groups for a fresh start.
class Tfrm_datenbankinitialisieren : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_datenbankinitialisieren(QWidget* parent = nullptr);

    QLabel* lbl_ueberschrift = nullptr;
    QLabel* lbl_warnung = nullptr;
    QLabel* lbl_hinweis = nullptr;
    // Group 1..6 at index 0..5: its button, its done-mark and its description.
    std::array<QPushButton*, 6> btn_gruppe{};
    std::array<QCheckBox*, 6> cb_gruppe{};
    std::array<QLabel*, 6> lbl_gruppe{};
    QPushButton* btn_initialisieren = nullptr;
    QPushButton* btn_schliessen = nullptr;

public Q_SLOTS:
    void GruppeClick(int gruppe);  // 1..6
    void btn_initialisierenClick();

private:
    void Fehler(const std::exception& e);
};

extern QPointer<Tfrm_datenbankinitialisieren> frm_datenbankinitialisieren;
