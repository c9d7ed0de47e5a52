#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class TAnweisungsVorrat;
class TFormStorage;
class TSeiteArtikelstatistik;
class TSeiteKundenstatistik;

// "Statistiken": the article and customer statistics of the current firm, ranked and charted against the
// year before, printed and exported. Only reads; shown modally and freed on close.
class Tfrm_statistiken : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_statistiken(QWidget* parent = nullptr);
    ~Tfrm_statistiken() override;

    QTabWidget* pc_statistiken = nullptr;
    QWidget* ts_statistiken = nullptr;
    TSeiteArtikelstatistik* ts_artikelstatistik = nullptr;
    TSeiteKundenstatistik* ts_kundenstatistik = nullptr;
    QLabel* lbl_netto = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TFormStorage* fs_statistiken = nullptr;

    // Shows the page of that name ("ts_artikelstatistik", "ts_kundenstatistik").
    void ZeigeSeite(const QString& seite);

public Q_SLOTS:
    void FormShow();
    void pc_statistikenChange();
    void btn_helpClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_gezeigt = false;
    // Walking the list charts the current row at every step: its statement is prepared once while the form
    // is open, not at every row.
    std::unique_ptr<TAnweisungsVorrat> m_anweisungen;
};

extern QPointer<Tfrm_statistiken> frm_statistiken;

void RegisterStatistiken();
