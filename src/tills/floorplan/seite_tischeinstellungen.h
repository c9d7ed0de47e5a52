#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TColorBox;
class TSchankverkaufSeite;

// The floor plan's settings page ts_einstellungen ("Einstellungen"): the page control `pc1` with its seven
// pages in a fixed order, "Allgemein" (room names and colours, the waiter key lock), "Mobile Kellnerkasse",
// "Automatisation", "Raumgraphiken" (each room's five background pictures), "Schankverkauf", "Lieferservice"
// and "Küchen-,Schankmonitor". The pages of other parts of the plan are built by those parts and put in their
// place here (`SetzeSeite`, `Anfuegen`). The plan's form storage keeps every value (`GespeicherteWerte`).
class TTischEinstellungenSeite : public QWidget {
    Q_OBJECT
public:
    explicit TTischEinstellungenSeite(QWidget* parent = nullptr);

    QTabWidget* pc1 = nullptr;
    // "Allgemein"
    QWidget* ts_allgemein = nullptr;
    std::array<QLineEdit*, 9> ed_tab{};         // ed_tab1 .. ed_tab9
    std::array<TColorBox*, 9> cb_background{};  // cb_background1 .. 9, Tag 1 .. 9
    QLabel* lbl_neuoeffnen = nullptr;           // "Nach Änderungen die Tischverwaltung neu öffnen"
    // "Automatisation"
    QWidget* ts_sonstiges = nullptr;
    QCheckBox* cb_shutdown = nullptr;
    QCheckBox* cb_reservierung = nullptr;
    // "Raumgraphiken": one page per room
    QWidget* ts_raumgraphiken = nullptr;
    QTabWidget* pc_raumgraphiken = nullptr;
    std::array<QWidget*, 9> ts_r{};                   // ts_r1 .. ts_r9
    std::array<std::array<QCheckBox*, 5>, 9> cb_g{};  // cb_g<room>_<picture>
    std::array<std::array<QLineEdit*, 5>, 9> fe{};    // fe_<room>_<picture>
    // "Schankverkauf"
    TSchankverkaufSeite* ts_schankverkauf = nullptr;

    // Puts a page built elsewhere ("Mobile Kellnerkasse", "Lieferservice", "Küchen-,Schankmonitor") in its
    // place among the pages, found by its name; a page of another name is not taken.
    void SetzeSeite(QWidget* seite);
    // Adds a part built elsewhere below the content of one of the pages ("Allgemein": the waiter key lock,
    // "Automatisation": the automation).
    void Anfuegen(QWidget* seite, QWidget* teil);
    // The room names into the pages of "Raumgraphiken".
    void SetzeRaumnamen();

    // "<control>.<property>" of every stored setting, for the form storage.
    QStringList GespeicherteWerte() const;

Q_SIGNALS:
    // A room colour box changed: its Tag (1..9).
    void RaumfarbeGeaendert(int tag);
    // A room's name changed: the room 1..9 and its new name.
    void RaumnameGeaendert(int raum, const QString& name);
    // Another page of `pc1` is shown.
    void SeiteGewechselt(QWidget* seite);

private:
    void FuegeEin(QWidget* seite);
};

// The pages of `pc1` by name and caption, in their order.
struct TTischEinstellungsSeite {
    const char* Name;
    const char* Titel;
};
extern const std::array<TTischEinstellungsSeite, 7> kTischEinstellungsSeiten;
inline const QString kNachAenderungenNeuOeffnen = QStringLiteral("Nach Änderungen die Tischverwaltung neu öffnen");
