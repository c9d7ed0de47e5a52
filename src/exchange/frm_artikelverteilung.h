#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;

class QLineEdit;
class QProgressBar;
class QPushButton;
class TRadioGroup;

// "Artikelverteilung": article groups and articles into the transfer file and from it (rules in
// exchange/artikelverteilung.h).
class Tfrm_artikelverteilung : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_artikelverteilung(QWidget* parent = nullptr);
    ~Tfrm_artikelverteilung() override;

    TRadioGroup* rg_auswahl = nullptr;
    QPushButton* btn_exportieren = nullptr;
    QProgressBar* pb_fortschrittexport = nullptr;
    QPushButton* btn_sichern = nullptr;
    QComboBox* ed_lagerort = nullptr;  // the store the imported stock goes into (stores active)
    QPushButton* btn_importieren = nullptr;
    QProgressBar* pb_fortschrittimport = nullptr;
    QPushButton* btn_cancel = nullptr;

public Q_SLOTS:
    void btn_exportierenClick();
    void btn_importierenClick();
    void btn_sichernClick();
};

// "Artikelgruppen und Artikel verteilen": every group and article into a second database on the same kind
// of server. The password lives in the secret store, never in the form storage.
class Tfrm_artikelverteilensqlserver : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_artikelverteilensqlserver(QWidget* parent = nullptr);
    ~Tfrm_artikelverteilensqlserver() override;

    QLineEdit* ed_zieldatenbank = nullptr;
    QLineEdit* ed_benutzer = nullptr;
    QLineEdit* ed_passwort = nullptr;
    QLineEdit* ed_servername = nullptr;
    QPushButton* btn_importieren = nullptr;
    QProgressBar* pb_fortschrittimport = nullptr;
    QPushButton* btn_sichern = nullptr;
    QPushButton* btn_cancel = nullptr;

public Q_SLOTS:
    void btn_importierenClick();
    void btn_sichernClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<Tfrm_artikelverteilung> frm_artikelverteilung;
extern QPointer<Tfrm_artikelverteilensqlserver> frm_artikelverteilensqlserver;

// The openers of the main menu's "Artikelverteilung" and "Artikelverteilung SQL Server".
void RegisterArtikelverteilungFormulare();
