#pragma once

#include "core/ui/controls.h"
#include "shell/optionen.h"

#include <QPointer>
#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QStringList>
#include <QVariantMap>
#include <array>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TFormStorage;

// The settings form: the program options, the database slots, the multi-user connection and the
// address-label printer, kept per workstation. Created once at start-up; closing only hides it.
class Tfrm_einstellungen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_einstellungen(QWidget* parent = nullptr);

    // Pages
    QTabWidget* pc_einstellungen = nullptr;
    QWidget* ts_einstellungen = nullptr;
    QWidget* ts_firmendaten = nullptr;
    QTabWidget* pc_firma = nullptr;
    QWidget* ts_subfirma = nullptr;
    QWidget* ts_neue_perioden = nullptr;
    QWidget* ts_datenbanken = nullptr;
    QWidget* ts_mehrbenutzer = nullptr;
    QTabWidget* pc_mehrbenutzer = nullptr;
    QWidget* ts_clientserver = nullptr;
    QWidget* ts_fileserver = nullptr;
    QWidget* ts_sonstiges = nullptr;
    QWidget* ts_sonstiges2 = nullptr;
    QWidget* ts_drucker = nullptr;

    // Footer
    QPushButton* btn_help = nullptr;
    QPushButton* btn_schliessen = nullptr;

    // Firm data and number periods: each opens its form (Tfrm_firmendaten, Tfrm_perioden) modally
    QPushButton* btn_firmendaten = nullptr;
    QPushButton* btn_perioden = nullptr;

    // "Sonstiges"
    TColorBox* cb_focusfarbe = nullptr;
    QLineEdit* ed_mwstmerken = nullptr;
    QCheckBox* cb_periode = nullptr;
    QCheckBox* cb_mwstsymbolanzeigen = nullptr;
    QCheckBox* cb_falzlinien = nullptr;
    QCheckBox* cb_kassaoeffnen = nullptr;
    QCheckBox* cb_gastrokassaoeffnen = nullptr;
    QCheckBox* cb_uebersetzungshinweis = nullptr;
    QCheckBox* cb_kleinunternehmer = nullptr;
    QCheckBox* cb_betragnullnichtanzeigen = nullptr;
    QCheckBox* cb_smtp = nullptr;
    QCheckBox* cb_kellneranmeldung = nullptr;
    QCheckBox* cb_fenstergmaximiertohneleiste = nullptr;
    QCheckBox* cb_htmlhilfe = nullptr;
    TRadioGroup* rg_emailversand = nullptr;

    // "Sonstiges 2"
    QCheckBox* cb_groessenschemaoeffnen = nullptr;
    QDoubleSpinBox* ed_block_a = nullptr;
    QDoubleSpinBox* ed_block_b = nullptr;
    QDoubleSpinBox* ed_block_c = nullptr;
    QDoubleSpinBox* ed_block_d = nullptr;
    QCheckBox* cb_pdf_richtext_als_immage = nullptr;
    QCheckBox* cb_groessensynchron = nullptr;
    QCheckBox* cb_KundenNummerAmEnde = nullptr;
    QCheckBox* cb_datenvonReempf = nullptr;
    QCheckBox* cb_artikelnichtladen = nullptr;
    QCheckBox* cb_kundennichtladen = nullptr;
    QCheckBox* cb_ReportDurchlauf = nullptr;
    QCheckBox* cb_kassavollbild = nullptr;
    QCheckBox* cb_nachfragen_ob_einstellungen_speichern = nullptr;
    QCheckBox* cb_erweitertefunktionen = nullptr;
    QCheckBox* cb_lagerinsminusbuchen = nullptr;
    QCheckBox* cb_uebersetzungoberflaeche = nullptr;
    QCheckBox* cb_zahlenformat = nullptr;
    QCheckBox* cb_erfassungueberallrein = nullptr;

    // "Drucker"
    QComboBox* cb_drucker_ett = nullptr;
    QComboBox* cb_papier_ett = nullptr;
    QComboBox* cb_zufuhr_ett = nullptr;
    QWidget* pnl_tolvan = nullptr;
    QCheckBox* cb_tolvan_aktivieren = nullptr;

    // "Datenbankauswahl": slot N is ed_menueN / ed_datenbankN
    QLineEdit *ed_menue1 = nullptr, *ed_menue2 = nullptr, *ed_menue3 = nullptr, *ed_menue4 = nullptr,
              *ed_menue5 = nullptr, *ed_menue6 = nullptr, *ed_menue7 = nullptr, *ed_menue8 = nullptr,
              *ed_menue9 = nullptr, *ed_menue10 = nullptr;
    QLineEdit *ed_datenbank1 = nullptr, *ed_datenbank2 = nullptr, *ed_datenbank3 = nullptr,
              *ed_datenbank4 = nullptr, *ed_datenbank5 = nullptr, *ed_datenbank6 = nullptr,
              *ed_datenbank7 = nullptr, *ed_datenbank8 = nullptr, *ed_datenbank9 = nullptr,
              *ed_datenbank10 = nullptr;
    // Shows the form non-modally on the named inner page (`ts_subfirma`, `ts_mehrbenutzer`, ...). The
    // main window's commands reach it through the form opener "Tfrm_einstellungen".
    void OeffnenAufSeite(const QString& page);
    // The start found the folder's settings file unusable and began a new one: the form opens on the page
    // "Client-Server Einstellungen", which may be changed this once without the right (no database can say who
    // holds it), so that the folder's connection can be entered again.
    void VerbindungNeuEingeben();

    // Slot 1 to 10.
    QLineEdit* MenueEdit(int slot) const;
    QLineEdit* DatenbankEdit(int slot) const;

    // "Mehrbenutzer mit Datenbankserver": the server kind (0 MariaDB/MySQL, 1 PostgreSQL), how the program logs
    // in (0 the operating-system account, PostgreSQL only; 1 user and password; 2 the own connection text),
    // server, port (empty: the kind's standard port), the database (slot 1, the one opened at start), user
    // and password.
    QCheckBox* sw_client_server = nullptr;
    TRadioGroup* rg_servertyp = nullptr;
    TRadioGroup* rg_sqlserverauthentifizierung = nullptr;
    QLineEdit* ed_servername = nullptr;
    QLineEdit* ed_port = nullptr;
    QLineEdit* ed_datenbankname = nullptr;  // shows and edits ed_datenbank1
    QLineEdit* ed_benutzer = nullptr;
    QLineEdit* ed_passwort = nullptr;
    QLineEdit* ed_connection = nullptr;
    QLabel *l1 = nullptr, *l2 = nullptr, *l3 = nullptr, *l4 = nullptr, *l5 = nullptr, *l6 = nullptr;
    QLabel* lbl_port = nullptr;
    QLabel* lbl_porthinweis = nullptr;
    QLabel* lbl_datenbankname = nullptr;
    QPlainTextEdit* me_abfragestrings = nullptr;

    // "Mehrbenutzer mit ACCESS Datenbank auf Server"
    QLineEdit* ed_netzlaufwerkordner = nullptr;
    QPushButton* btn_netzlaufwerkordner = nullptr;
    TRadioGroup* rg_mehrbenutzer_access = nullptr;

    TFormStorage* fs_einstellungen = nullptr;
    // The values that belong to the program folder (OrdnerEinstellungen: connection and database slots), kept
    // in the folder's settings.
    TFormStorage* fs_verbindung = nullptr;

    // Restores every stored value (the database password from the secret store) and sets the hints and
    // printer defaults that follow the restored values. The start-up calls this.
    void RestoreSettings();
    // Writes every stored value back; the database password goes to the secret store only. A form whose values
    // were never restored in this run writes nothing: its design values are nobody's settings. Afterwards the
    // folder's settings file is kept as its last good copy.
    void SaveSettings();

    // The start-up copy of the options from this form's controls (see CopyOptionsAtStart).
    bool CopyOptionsAtStart(const std::function<void()>& enableDatenbankMenus = {});

    // The fixed statements of the waiter phones' database bridge, one "sql.<name>=<statement>" per line.
    static QStringList AbfrageStrings();

    // Server-kind hints under the connection edits.
    void SetServerHints();

public Q_SLOTS:
    void FormShow();
    void FormClose();
    void btn_helpClick();
    void btn_firmendatenClick();
    void btn_periodenClick();
    void rg_servertypClick();
    void rg_mehrbenutzer_accessClick();
    void cb_drucker_ettChange();
    // Shift+F2: the database names become editable and the hidden special-features panel appears.
    void DatenbankNamenFreigeben();

Q_SIGNALS:
    // After the close copy: the main window refreshes the database-slot menu and the rights on menus.
    void Geschlossen();

public:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTitlePage();
    void BuildFirmPages();
    void BuildDatenbankPage();
    void BuildMehrbenutzerPages();
    void BuildSonstigesPage();
    void BuildSonstiges2Page();
    void BuildDruckerPage();
    void FillPrinterLists(bool selectFirst);
    void InstallKeyPreview();
    // The stored values of the pages a missing right protects, as they were when the form was shown.
    QVariantMap StoredValuesOf(QWidget* page) const;
    void RestoreValues(const QVariantMap& values);

    struct TRechtSeite {
        QWidget* page;
        int recht;
        QVariantMap stand;
    };
    std::array<TRechtSeite, 4> m_rechtSeiten{};
    bool Frei(const TRechtSeite& seite) const { return m_verbindungFrei && seite.page == ts_mehrbenutzer; }
    bool m_inClose = false;
    bool m_wiederhergestellt = false;  // RestoreSettings ran in this run
    bool m_verbindungFrei = false;     // the connection page is open for VerbindungNeuEingeben
};

extern QPointer<Tfrm_einstellungen> frm_einstellungen;

// Reads the settings form's controls by name for the options copy; throws for a missing control.
class TEinstellungenQuelle : public TOptionQuelle {
public:
    explicit TEinstellungenQuelle(const QObject* form) : m_form(form) {}
    bool Checked(const char* control) const override;
    QString Text(const char* control) const override;
    int ItemIndex(const char* control) const override;
    double Value(const char* control) const override;
    QColor ColorValue(const char* control) const override;

private:
    QVariant Property(const char* control, const char* property) const;
    const QObject* m_form;
};
