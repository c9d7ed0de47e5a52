#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TFormStorage;

// Never shown: holds the tills' stored printer and cash-book settings so code outside the tills can read
// them without creating a till form. Its storages use the till forms' own section names.
class Tfrm_virtual : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_virtual(QWidget* parent = nullptr);

    QCheckBox* cb_druckerauswahl = nullptr;
    QCheckBox* cb_abfragen = nullptr;
    QComboBox* cb_druckera4 = nullptr;
    QComboBox* cb_papiera4 = nullptr;
    QComboBox* cb_zufuhra4 = nullptr;
    QComboBox* cb_drucker = nullptr;
    QComboBox* cb_papier = nullptr;
    QComboBox* cb_zufuhr = nullptr;
    QCheckBox* sw_kassenbuch = nullptr;
    QCheckBox* sw_kassenbuchg = nullptr;
    // The restaurant till's number (its ed_kassanummer), never shown: the drawer its login's opening cash fills.
    QLineEdit* ed_kassanummer = nullptr;

    TFormStorage* fs_barverkauf = nullptr;
    TFormStorage* fs_barverkauf_g = nullptr;

    // Readers call these so they see what the tills stored, not the design defaults of a fresh run.
    void LoadBarverkauf();
    void LoadBarverkaufG();
};

extern QPointer<Tfrm_virtual> frm_virtual;
