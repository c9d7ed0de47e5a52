#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;
class TFormStorage;
class TRadioGroup;
class Tdm_upgrade;

// "Datenbank-Upgrade": connects an older database of the program (a database file, an Access file where the
// MDB Tools driver is installed, or a server database) and copies its content into the working database
// (FuehreUpgradeAus, shell/upgrade.h). Only the administrator may connect and start it.
class Tfrm_datenbankupgrade : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_datenbankupgrade(QWidget* parent = nullptr);
    ~Tfrm_datenbankupgrade() override;

    TRadioGroup* rg_quelle = nullptr;
    QLineEdit* ed_accessdatenbank = nullptr;
    QToolButton* btn_datei = nullptr;
    QComboBox* cb_servertyp = nullptr;
    QLineEdit* ed_servername = nullptr;
    QLineEdit* ed_datenbank = nullptr;
    QLineEdit* ed_benutzer = nullptr;
    QLineEdit* ed_passwort = nullptr;
    QPushButton* btn_initialisieren = nullptr;
    QWidget* pnl_import = nullptr;
    QPushButton* btn_alle = nullptr;
    QLabel* lbl_tabelle = nullptr;
    QLabel* lbl_import_s = nullptr;
    QLabel* lbl_import_sa = nullptr;
    QProgressBar* pb_fortschritt = nullptr;
    QPlainTextEdit* me_protokoll = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* cb_ohnetransaktion = nullptr;
    TFormStorage* fs_upgrade = nullptr;

    // The file dialog of the file button; tests put an answer in its place.
    std::function<QString(QWidget* parent)> DateiWaehlen;

public Q_SLOTS:
    void btn_initialisierenClick();
    void btn_alleClick();
    void btn_dateiClick();

public:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Tdm_upgrade* Modul();
    QPointer<Tdm_upgrade> m_eigenesModul;
};

extern QPointer<Tfrm_datenbankupgrade> frm_datenbankupgrade;

// The opener of the main window's "Datenbank upgraden" and of Shift+F2 in the maintenance form: the
// administrator gets the form, shown without waiting; everyone else kNurAdministrator.
void OeffneDatenbankupgrade(QWidget* parent);
