#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariant>

class QLineEdit;
class QPushButton;
class TDataSet;
class TDatenGrid;
class TFeldBindung;
class TFormPlacement;
class TGlasKnopf;
class Tfrm_kassaartikel;

// "Artikelgruppe der Schaltfläche zuordnen": puts a till group on one group button of the layout editor that
// opened it. Lists the till groups, creates, renames and deletes them; "Gruppe auf Schaltfläche" writes the
// chosen group to the button's slot and makes it the editor's active group. Closed any other way, it puts
// back the group that was on the button. The caller fills ed_schalter and ed_artikelgruppe, has taken the
// slot's group off the slot, and shows the dialog modally; it frees itself when it closes.
class Tfrm_artikelgruppezuordnen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_artikelgruppezuordnen(Tfrm_kassaartikel* editor, QWidget* parent = nullptr);

    QLineEdit* ed_schalter = nullptr;        // hidden: the group slot, 1..60
    QLineEdit* ed_artikelgruppe = nullptr;   // hidden: the group that was on the button ("-1": none)
    TDatenGrid* grid = nullptr;
    QLineEdit* ed_namegruppe = nullptr;
    TGlasKnopf* bg_1 = nullptr;              // preview of the button
    QPushButton* btn_neu = nullptr;
    QPushButton* btn_loeschen = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_cancel = nullptr;
    TDataSet* tbl_artikelgruppen = nullptr;
    TFormPlacement* FormStorage1 = nullptr;

    // True from showing until a group has been put on the button.
    bool DialogCancelled = true;

public Q_SLOTS:
    void FormShow();
    void btn_neuClick();
    void btn_loeschenClick();
    void BitBtn1Click();
    // Stores a pending new or changed group; false when it was refused (the row stays as typed).
    bool btn_uebernehmenClick();
    void btn_uebergebenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QPointer<Tfrm_kassaartikel> m_editor;
    TFeldBindung* m_bindung = nullptr;
    QVariant m_gezogen;  // the number "neue Gruppe" drew, until the group is stored
    bool m_gezeigt = false;
    bool m_geschlossen = false;
};

extern QPointer<Tfrm_artikelgruppezuordnen> frm_artikelgruppezuordnen;
