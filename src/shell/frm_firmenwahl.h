#pragma once

#include "shell/login.h"

#include <QComboBox>
#include <QDialog>

class QLabel;
class QPushButton;
class TFormStorage;

// The firm chooser of the login and the firm choice: shows Name_FI and Firma, returns the number, starts
// with "-1", takes no typed input and opens its list also with F5.
class TFirmaLookup : public QComboBox {
    Q_OBJECT
public:
    explicit TFirmaLookup(QWidget* parent = nullptr);

    void SetFirmen(const QList<TFirmaEintrag>& firmen);
    const QList<TFirmaEintrag>& Firmen() const { return m_firmen; }

Q_SIGNALS:
    // The user chose a row of the list.
    void FirmaGewaehlt(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<TFirmaEintrag> m_firmen;
};

// Shared by both dialogs: a stored firm number that is not (or no longer) a firm goes back to "-1" and
// "keine Firma ausgewählt"; a stored firm that exists shows its current name.
void CheckStoredFirma(TFirmaLookup* ed_firma, QLabel* ed_firmabez);

// The firm in ed_firma when it is one of the list's firms.
std::optional<TFirmaEintrag> ChosenFirma(const TFirmaLookup* ed_firma);

// "Firmenwahl": the firm choice when no login is asked and the database holds several firms, and the
// main window's "Firma wechseln".
class Tfrm_firmenwahl : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_firmenwahl(QWidget* parent = nullptr);
    ~Tfrm_firmenwahl() override;

    TFirmaLookup* ed_firma = nullptr;
    QLabel* ed_firmabez = nullptr;
    QLabel* lbl_firma = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    TFormStorage* fs_firmenwahl = nullptr;

public Q_SLOTS:
    void FormShow();
    void ed_firmaChange(const QString& name);
    void btn_uebergebenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

extern Tfrm_firmenwahl* frm_firmenwahl;

// Creates the firm choice, shows it modally on the main database's firms and frees it.
void ShowFirmenwahl();
