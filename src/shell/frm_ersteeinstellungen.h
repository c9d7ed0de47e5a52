#pragma once

#include "shell/erststart.h"

#include <QPointer>
#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class TRadioGroup;

// "Erste Einstellungen": country and use of a new installation.
class Tfrm_ersteeinstellungen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ersteeinstellungen(QWidget* parent = nullptr);

    TRadioGroup* gb_inland = nullptr;        // the first item is checked when the dialog opens
    TRadioGroup* gb_verwendenals = nullptr;
    QCheckBox* cb_ersterstart = nullptr;
    QLabel* lbl_hinweis = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_loeschen = nullptr;

    // How the main connection is closed before the database files change and opened again afterwards.
    // By default the main connection itself, on the file name it was given.
    std::function<void()> CloseMainConnection;
    std::function<void()> ReopenMainConnection;

    // The user either took a choice over or confirmed going on without one.
    bool Entschieden() const { return m_entschieden; }

    // A database that holds a firm's data: the dialog shows its country (none checked where it is not in the
    // list), its use and price kind; "Auswahl übernehmen" then changes only what the owner changed, and on a
    // database with receipts or documents first asks, naming what will change. A new database is not passed.
    void Vorbelegen(const TDatenbankStand& stand);

public Q_SLOTS:
    void btn_uebernehmenClick();
    void btn_loeschenClick();
    // Escape and the window's close button ask as "Auswahl ignorieren und weiter" does; "Nein" stays.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool OhneAuswahlWeiter();
    bool m_entschieden = false;
    std::optional<TDatenbankStand> m_stand;
};

extern QPointer<Tfrm_ersteeinstellungen> frm_ersteeinstellungen;

// The first-run step of the start-up: when the database waits for its first-run choices (FirstRunStepDue),
// shows the set-up modally. cb_ersterstart is ticked (the use's database file is swapped in) only for the
// working file of the folder that this start made; a database on a server or one that holds data already
// takes the country and the price kind where it is, and one that holds a firm's data is shown what it holds
// (Vorbelegen). Once the user has taken a choice over or confirmed going
// on without one, the database records it and the folder's first start is over; a step that is not due ends
// the first start as well. Returns whether the dialog was shown.
bool RunFirstRunStep(QWidget* parent, const std::function<void()>& closeMain = {},
                     const std::function<void()>& reopenMain = {}, bool neueDatenbank = false);
