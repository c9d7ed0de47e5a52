#pragma once

#include "shell/login.h"

#include <QPointer>
#include <QDialog>
#include <QMap>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;
class TFormPlacement;

// Message when a user without the right to manage users tries to open the users form.
inline const QString kMeldungKeinRechtBenutzer =
    QStringLiteral("Sie haben nicht die Berechtigung um Benutzer und Rechte zu ändern!");
inline const QString kMeldungUebernommen = QStringLiteral("Änderungen wurden übernommen.");
// A user row is stored only with a name: a nameless user could not be chosen at the login.
inline const QString kMeldungBenutzernameFehlt = QStringLiteral("Bitte einen Benutzernamen eingeben!");

// "Benutzerrechte": the administrator's password and login switch, and the further users with their
// rights. Passwords are write-only: the fields never show a stored value; typing one stores its hash.
class Tfrm_benutzerrechte : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_benutzerrechte(QWidget* parent = nullptr);
    ~Tfrm_benutzerrechte() override;

    enum TZustand { dsBrowse, dsEdit, dsInsert };

    // Administrator panel
    QWidget* pnl_administrator = nullptr;
    QLabel* lbl_adminpasswort = nullptr;
    QLineEdit* ed_adminpasswort = nullptr;
    QCheckBox* cb_login = nullptr;
    QPushButton* btn_takeover1 = nullptr;
    QLabel* lbl_hinweis = nullptr;

    // User list
    QTableView* grd_benutzer = nullptr;
    QWidget* nav_benutzer = nullptr;
    QLineEdit* ed_benutzer = nullptr;
    QLineEdit* ed_passwortbenutzer = nullptr;
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* btn_cancel = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_help = nullptr;

    // Right check boxes ("cb_" + column), by right
    QMap<TBenutzerRecht, QCheckBox*> RechtBoxen;

    TZustand Zustand() const { return m_zustand; }
    // The name of the user row the fields show, empty when none.
    QString AktuellerBenutzer() const;

public Q_SLOTS:
    void btn_takeover1Click();
    void btn_neuClick();
    void btn_uebernehmenClick();
    void btn_loeschenClick();
    void btn_cancelClick();
    void btn_closeClick();
    void btn_helpClick();

protected:
    void done(int result) override;

private:
    QWidget* BuildAdministrator();
    QWidget* BuildRechte();
    void LoadAdministrator();
    void LoadBenutzer(const QString& auswahl);
    void ShowRow(int row);
    void SelectRow(int row);
    void RowChanged(int row);
    void UserEdited();
    void EnableFields();
    // Stores the pending new or changed user row; throws the database's error and keeps the row pending.
    void Post();
    void CancelEdit();

    QStandardItemModel* m_model = nullptr;
    QList<TBenutzerZeile> m_liste;
    int m_row = -1;
    TZustand m_zustand = dsBrowse;
    bool m_adminGeaendert = false;
    bool m_ignoreSelection = false;
    TFormPlacement* fp_benutzerrechte = nullptr;
};

extern QPointer<Tfrm_benutzerrechte> frm_benutzerrechte;

// "Benutzerverwaltung": opens the users form modally for a user with the right brBenutzerrechte; any
// other user gets kMeldungKeinRechtBenutzer. Returns whether the form was shown.
bool ShowBenutzerrechte();
