#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QToolButton;
class TDataSet;
class TDatenFelder;
class TDBNavigator;
class TFormStorage;

// "ANGESTELLTE": the employees of the tills (table Angestellte) with address, bank account, till login,
// PIN and till access level. Opened non-modally from the main window and destroyed when closed. The PIN
// field is write-only: it never shows the stored value, and an empty field leaves it as it is.
class Tfrm_angestellte : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_angestellte(QWidget* parent = nullptr);
    ~Tfrm_angestellte() override;

    TDataSet* tbl_angestellte = nullptr;
    TDataSet* tbl_laender = nullptr;

    QTableView* gr_angestellte = nullptr;
    QLineEdit* ed_suche = nullptr;
    QPushButton* btn_alleangestellten = nullptr;
    QList<QPushButton*> btn_buchstaben;  // "A" .. "Z", then "Alle"

    QTabWidget* pc_angestellte = nullptr;
    QWidget* ts_angestelltendaten = nullptr;
    QTabWidget* pc_details = nullptr;
    QWidget* ts_sonstiges = nullptr;
    QWidget* ts_kontodaten = nullptr;

    QLineEdit* ed_nummer = nullptr;
    QLineEdit* ed_name = nullptr;
    QLineEdit* ed_strasse = nullptr;
    QComboBox* cb_land = nullptr;
    QLineEdit* ed_plz = nullptr;
    QLineEdit* ed_ort = nullptr;
    QLineEdit* ed_telefon = nullptr;
    QLineEdit* ed_email = nullptr;
    QToolButton* btn_email = nullptr;
    QLineEdit* ed_geburtstag = nullptr;
    std::array<QLineEdit*, 5> ed_sonstiges{};
    std::array<QLineEdit*, 5> ed_sonstigescaption{};  // captions the user may overwrite, kept by the storage
    QLineEdit* ed_login = nullptr;
    QLineEdit* ed_pin = nullptr;
    QCheckBox* cb_eingeschraenkt = nullptr;
    QCheckBox* cb_eingeschraenktplus = nullptr;
    QLineEdit* ed_blz = nullptr;
    QLineEdit* ed_bankname = nullptr;
    QLineEdit* ed_kontonummer = nullptr;
    QLineEdit* ed_iban = nullptr;
    QLineEdit* ed_swift = nullptr;

    QPushButton* btn_neu = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_abbrechen = nullptr;
    TDBNavigator* nav_angestellte = nullptr;
    QPushButton* btn_schliessen = nullptr;
    TFormStorage* fs_angestellte = nullptr;

    // Opens the mail client for an address ("mailto:"); tests put their own in its place.
    std::function<void(const QUrl& link)> MailOeffnen;

public Q_SLOTS:
    void FormShow();
    void FormClose();
    void ed_sucheChange();
    void BuchstabeClick(const QString& buchstabe);
    void btn_alleangestelltenClick();
    void btn_neuClick();
    void ed_nameExit();
    void btn_uebernehmenClick();
    void btn_abbrechenClick();
    void btn_loeschenClick();
    void btn_emailClick();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (frm_angestellte_aufbau.cpp)
    QWidget* BuildListe();
    QWidget* BuildDaten();
    void BindFields();
    void SetupTabelle();
    // The row's values that no bound field shows: country, birthday, access flags.
    void ZeigeZeile();
    void Schreibe(const QString& feld, const QVariant& wert);
    void Oeffnen(const QString& suche);
    bool SeiteAktiv() const;

    TDatenFelder* m_felder = nullptr;
    bool m_zeigen = false;
    bool m_shown = false;
};

extern QPointer<Tfrm_angestellte> frm_angestellte;
