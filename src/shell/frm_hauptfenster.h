#pragma once

#include "shell/hauptfenster_ende.h"

#include <QPointer>
#include <QHash>
#include <QMainWindow>
#include <QProxyStyle>
#include <QString>
#include <functional>

class QAction;
class QActionGroup;
class QCalendarWidget;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBox;
class QToolButton;
class TFormStorage;

// The look of the navigation bar: page headers in a blue gradient with their caption white and centred on
// one line (one pixel right and down while pressed), the button area in the light colour of Buttonflaeche,
// button frames black with a white frame inside, navy while pressed.
class TNavigationsStil : public QProxyStyle {
    Q_OBJECT
public:
    TNavigationsStil();
    static QColor Buttonflaeche();
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// One database slot of the settings: the database name and the caption of its menu item.
struct TDatenbankSlot {
    QString Datenbankname;
    QString Menuetext;
};

// The main window: the hub from which every function is opened, through the main menu, the navigation
// bar (seven pages of large buttons) and three large buttons. Its first showing runs the start-up.
class Tfrm_hauptfenster : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_hauptfenster(QWidget* parent = nullptr);
    ~Tfrm_hauptfenster() override;

    // Navigation
    QMenuBar* mnu_main = nullptr;
    QToolBox* ob_main = nullptr;
    QPushButton* btn_hilfe = nullptr;
    QPushButton* btn_finanzen = nullptr;
    QPushButton* btn_ende = nullptr;

    // Status panel
    QLabel* lbl_datenbank2 = nullptr;
    QLabel* lbl_firma2 = nullptr;
    QLabel* lbl_benutzer2 = nullptr;
    QCalendarWidget* mc_hauptfenster = nullptr;
    QLabel* lbl_versionsdatum = nullptr;
    QLabel* lbl_programmversion = nullptr;  // the build's own version (ProgramVersion), beside the stamp's date
    QLabel* im_logo = nullptr;

    // Hidden switches kept by the window's form storage
    QCheckBox* cb_neueaccessversion = nullptr;
    QCheckBox* cb_fehlerhandling = nullptr;
    TFormStorage* FormStorage1 = nullptr;

    // Menu items, by the names the rest of the program uses
    QAction* Action(const QString& name) const;
    QMenu* mnu_einstellungen = nullptr;
    QActionGroup* DatenbankGruppe = nullptr;

    QList<QAction*> Actions() const { return m_actions.values(); }
    QList<QToolButton*> ObButtons() const { return m_obButtons.values(); }

    // A button of the navigation bar by page and caption.
    QToolButton* ObButton(const QString& page, const QString& caption) const;

    // Whether the first showing has run the start-up; the start-up itself is set from outside
    // (the program block), so tests can show the window without it.
    std::function<void(Tfrm_hauptfenster*)> OnFirstShow;

    // The application-wide handler of errors that no command caught.
    // The error policy of the program, installed with the error service: `error` is null for an unknown one.
    // Every error is logged and shown; with cb_fehlerhandling the program's own handling comes first (the
    // printer hint, a lost database connection built up again).
    void HandleApplicationError(const std::exception* error, const QString& text);

    // What the close needs of the machine (connections, shut-down); tests replace it.
    TEndeUmgebung Ende = TEndeUmgebung::System();

public Q_SLOTS:
    // Commands
    void mnu_lieferscheinClick();
    void mnu_rechnungClick();
    void mnu_auftragClick();
    void mnu_angebotClick();
    void mnu_bestellungClick();
    void mnu_KundenbriefeClick();
    void mnu_ausgabenClick();
    void mnu_inventurClick();
    void Lagerbestanderfassen1Click();
    void mnu_barverkaufClick();
    void mnu_gastrokassaClick();
    void ob_mainPages1Buttons2Click();  // "Kassen-Artikel"
    void mnu_kundenClick();
    void mnu_artikelClick();
    void mnu_firmenClick();
    void mnu_lieferantenClick();
    void mnu_AngestellteClick();
    void mnu_LagerorteClick();
    void mnu_seriennummernClick();
    void mnu_KundenstatistikClick();
    void mnu_ArtikelstatistikClick();
    void mnu_datenbanksichernClick();
    void mnu_altedatenClick();
    void mnu_protokollClick();
    void mnu_SQLAbfragenClick();
    void mnu_DruckbildeinrichtenClick();
    void mnu_datenbankleerenClick();
    void mnu_DatenbankupgradenClick();
    void mnu_datenbankreparierenClick();
    void mnu_datenbankbeschleunigenClick();
    void mnu_firmawechselnClick();
    void mnu_nummernkreisClick();
    void mnu_benutzerverwaltungClick();
    void mnu_clientserverClick();
    void mnu_datenbankenClick();
    void mnu_DiversesClick();
    void mnu_kundenimporteinfachClick();
    void mnu_kundenimportClick();
    void mnu_artikelimporteinfachClick();
    void mnu_artikelimportClick();
    void mnu_exportweinbauClick();
    void mnu_artikelverteilenClick();
    void mnu_artikelverteilensqlserverClick();
    void mnu_datenbankfirmaClick(int slot);
    void mnu_artikellisteClick();
    void mnu_agerbestandslisteClick();
    void mnu_artikeletikettenClick();
    void mnu_kundenlisteClick();
    void mnu_AbfragenundAuswertungenClick();
    void mnu_hilfeClick();
    void mnu_videoClick();
    void Schliessen1Click();
    // The close of the run (RunHauptfensterEnde); it runs once, however often the window is closed.
    void FormClose();

Q_SIGNALS:
    // After the close sequence: the run ends, whatever other windows are still open.
    void ProgrammEnde();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenu();
    void BuildNavigation();
    void BuildStatusPanel();
    QAction* AddAction(QMenu* menu, const char* name, const QString& caption, void (Tfrm_hauptfenster::*slot)());
    void AddObButton(QWidget* page, const QString& pageCaption, const QString& caption,
                     void (Tfrm_hauptfenster::*slot)());
    // Runs a command; what it throws goes to the application error handler.
    void Run(const std::function<void()>& command);
    // Opens a form of another subsystem, or says that it is not available in this build.
    void OpenForm(const QString& formClass, const QString& page = QString());
    bool DocumentEditorVisible() const;

    QHash<QString, QAction*> m_actions;
    QHash<QString, QToolButton*> m_obButtons;  // "page/caption"
    // A database error that found the main connection broken: log it, build both connections up again.
    void VerbindungWiederherstellen(const QString& text);

    bool m_shown = false;
    bool m_beendet = false;
};

extern QPointer<Tfrm_hauptfenster> frm_hauptfenster;

// The message of a command whose form is not part of this build.
QString NichtVerfuegbarText();

// Enables the menu items and navigation buttons by the rights of the session.
void ApplyUserRightsToMenus();
// Enables each database-slot item exactly when its slot names a database, and sets the item captions.
void EnableDatenbankMenus(const QList<TDatenbankSlot>& slots);
// Writes database, firm and user into the status labels.
void ShowSessionLabels(const QString& datenbank, const QString& firma, const QString& benutzer);
// Writes the firm's name into its status label, after the firm data changed it.
void ShowFirmaLabel(const QString& firma);
