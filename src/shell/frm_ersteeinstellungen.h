#pragma once

#include <QPointer>
#include <QDialog>
#include <functional>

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
};

extern QPointer<Tfrm_ersteeinstellungen> frm_ersteeinstellungen;

// The first-run step of the start-up: when it is due, shows the set-up modally with cb_ersterstart ticked;
// the first-start marker is cleared once the user has taken a choice over or confirmed going on without
// one. Returns whether the step ran.
bool RunFirstRunStep(QWidget* parent, const std::function<void()>& closeMain = {},
                     const std::function<void()>& reopenMain = {});
