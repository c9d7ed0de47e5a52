#pragma once

#include "tills/rules/monitorliste.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QModelIndex;
class QPainter;
class QPushButton;
class QRect;
class QTimer;
class TDatenGrid;
class TFormPlacement;

// The window of a kitchen or bar monitor: the open lines of its kind, each round of a table under a heading
// row, newest round first. The two monitors differ only in the kind, the grid's name and the heading's colour
// and font; the list rule is TMonitorListe. One window per kind: a second opening brings it to the front.
class TMonitorFenster : public QWidget {
    Q_OBJECT
public:
    TMonitorArt Art() const { return m_art; }
    TMonitorListe& Liste() { return *m_liste; }

    TDatenGrid* Grid() const { return m_grid; }
    QPushButton* btn_artikelgruppe_up = nullptr;
    QPushButton* btn_artikelgruppe_down = nullptr;
    QPushButton* btn_Papierkorb = nullptr;
    QPushButton* btn_help = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Schliessen"
    QTimer* tm_datenerneuern = nullptr;

    // The polling interval in seconds, held to 2 .. 120; read when the window is shown.
    void SetIntervall(int sekunden);
    int Intervall() const { return m_sekunden; }

    void FormShow();
    void tm_datenerneuernTimer();
    void btn_PapierkorbClick();
    void btn_artikelgruppe_upClick();
    void btn_artikelgruppe_downClick();
    void btn_helpClick();
    void BitBtn1Click();

    // The grouping: true for a heading row, with its text.
    bool GruppenAusdruck(int row, QString& text) const;
    // Paints a heading row: the heading colour, the text word-wrapped in the heading font, taken as plain text.
    void DrawGroupingCell(QPainter* painter, const QRect& rect, int row) const;
    // The text a line's cell shows: the time as date and time, the note's first 50 characters, the rest
    // as stored.
    QString Zellentext(const QModelIndex& index) const;
    QColor Gruppenfarbe() const;
    QFont Gruppenschrift() const;
    static QColor Zeilenfarbe();

protected:
    TMonitorFenster(TMonitorArt art, const char* formName, const char* gridName, const QString& caption, QWidget* parent);
    ~TMonitorFenster() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetzeGruppenSpannen();

    TMonitorArt m_art;
    std::unique_ptr<TMonitorListe> m_liste;
    TDatenGrid* m_grid = nullptr;
    TFormPlacement* m_platz = nullptr;
    int m_sekunden = 5;
};

// "Küchen-Liste": the open kitchen lines.
class Tfrm_kuechenliste : public TMonitorFenster {
    Q_OBJECT
public:
    explicit Tfrm_kuechenliste(QWidget* parent = nullptr);
    TDatenGrid* gr_kuechenliste = nullptr;
    const QDateTime& LetzterZeitStempelKueche() { return Liste().LetzterZeitStempel(); }
    bool gr_kuechenlisteExpression(int row, QString& text) const { return GruppenAusdruck(row, text); }
    void gr_kuechenlisteDrawGroupingCell(QPainter* p, const QRect& r, int row) const { DrawGroupingCell(p, r, row); }
};

// "Schank-Liste": the open bar lines.
class Tfrm_schankliste : public TMonitorFenster {
    Q_OBJECT
public:
    explicit Tfrm_schankliste(QWidget* parent = nullptr);
    TDatenGrid* gr_schankliste = nullptr;
    const QDateTime& LetzterZeitStempelSchank() { return Liste().LetzterZeitStempel(); }
    bool gr_schanklisteExpression(int row, QString& text) const { return GruppenAusdruck(row, text); }
    void gr_schanklisteDrawGroupingCell(QPainter* p, const QRect& r, int row) const { DrawGroupingCell(p, r, row); }
};

// The open windows, one per kind; empty once closed.
extern QPointer<Tfrm_kuechenliste> frm_kuechenliste;
extern QPointer<Tfrm_schankliste> frm_schankliste;

// Opens the monitor of the kind, or brings the open one to the front, polling every `sekunden` seconds.
// Shown without blocking; while a modal window is up (the floor plan) it belongs to that window so it takes
// input beside it.
TMonitorFenster* ZeigeMonitor(TMonitorArt art, int sekunden);

// The interval the openers without a floor plan use: the floor plan's last `se_monitore` value (5 before it).
void SetMonitorIntervall(int sekunden);
int MonitorIntervall();
// Registers "Tfrm_kuechenliste" and "Tfrm_schankliste" as form openers.
void RegisterMonitore();
