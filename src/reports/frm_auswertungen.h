#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTabWidget;
class TFormStorage;
class TSeiteAngestellte;
class TSeiteKundenartikel;
class TSeiteKundenumsatz;
class TSeiteKundenzuartikel;
class TSeiteLagerchronik;
class TSeiteTagesumsaetze;

// "Auswertungen": six fixed questions on stored documents, till receipts and stock history, each on a page of
// its own. Only reads; modeless, freed on close.
class Tfrm_auswertungen : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_auswertungen(QWidget* parent = nullptr);
    ~Tfrm_auswertungen() override;

    QTabWidget* pc = nullptr;
    QTabWidget* pc_shopkasse = nullptr;
    TSeiteKundenartikel* ts_kundenartikel = nullptr;
    TSeiteKundenzuartikel* ts_kundenzuartikel = nullptr;
    TSeiteLagerchronik* ts_lagerchronik = nullptr;
    QWidget* ts_shopkasse = nullptr;
    TSeiteAngestellte* ts_angestellte = nullptr;
    TSeiteTagesumsaetze* ts_tagesumsaetze = nullptr;
    TSeiteKundenumsatz* ts_kundenumsatz = nullptr;
    QPushButton* btn_close = nullptr;
    TFormStorage* fs_auswertungen = nullptr;

public Q_SLOTS:
    void FormShow();
    void btn_closeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_gezeigt = false;
};

extern QPointer<Tfrm_auswertungen> frm_auswertungen;

Tfrm_auswertungen* OeffneAuswertungen();
void RegisterAuswertungen();
