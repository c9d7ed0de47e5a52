#pragma once

#include "tills/restaurant/gastrodruckserver.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The job list of the print-job server on the page "Druck-Server" of the floor plan's settings: the buttons
// on the left, the jobs (newest first, done ones in lime, failed ones in red with their reason) above the
// protocol memo. The plan's handlers (frm_tischeverwaltung_druckserver.cpp) drive it.
class TDruckserverPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDruckserverPanel(QWidget* parent = nullptr);

    QLabel* lbl_hinweis = nullptr;
    QPushButton* btn_druckauftrag_vorschau = nullptr;  // "Vorschau"
    QPushButton* btn_druckauftrag_drucken = nullptr;   // "Drucken"
    QPushButton* btn_aktualisieren = nullptr;          // "Aktualisieren"
    QLabel* lbl_gedruckt = nullptr;                    // the lime legend "GEDRUCKT"
    QPushButton* btn_loeschen = nullptr;               // "Löschen"
    QPushButton* btn_alleloeschen = nullptr;           // "Alle löschen"
    QPushButton* btn_wiederholen = nullptr;            // "Erneut ausführen": a failed job runs again
    QPushButton* btn_protokoll = nullptr;              // "Protokoll leeren"
    QTableView* gr_druckauftraege = nullptr;
    QPlainTextEdit* me_protokoll = nullptr;            // "Ereignisprotokoll", newest line on top, not stored

    // Shows the jobs (qry_druckauftraege); the selection stays on the same job where it still exists.
    void Zeige(const QList<TDruckAuftrag>& auftraege);
    bool ListeOffen() const { return m_offen; }
    // The job of the selected row; nullopt when the list is empty or closed.
    std::optional<TDruckAuftrag> Gewaehlt() const;
    // One protocol line at the top of me_protokoll.
    void Protokolliere(const QString& zeile);
    int Zeilen() const { return m_auftraege.size(); }

private:
    QStandardItemModel* m_modell = nullptr;
    QList<TDruckAuftrag> m_auftraege;
    bool m_offen = false;
};

inline const QString kDruckserverHinweis =
    QStringLiteral("Damit die mobilen Kassen drucken können muß die Tischverwaltung geöffnet also sichtbar sein");
inline constexpr int kFarbeLimone = 65280;  // the lime of done jobs, as a colour value
