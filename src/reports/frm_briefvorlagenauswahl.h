#pragma once

#include "reports/kundenbriefe.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;

// "Briefvorlage auswählen": every stored template by title; "Vorlage übergeben" hands the chosen template's
// text to the letters form and closes. Modal; frees itself when closed.
class Tfrm_briefvorlagenauswahl : public QDialog {
    Q_OBJECT
public:
    // `uebernehmen` writes the text into the letter being written; it answers false when there is no letter
    // to take it, and the picker then stays open.
    Tfrm_briefvorlagenauswahl(std::function<bool(const QString&)> uebernehmen, QWidget* parent = nullptr);

    QTableWidget* gr_vorlagen = nullptr;
    QPushButton *btn_uebergeben = nullptr, *btn_schliessen = nullptr;

public Q_SLOTS:
    void btn_uebergebenClick();

private:
    QList<TBriefVorlage> m_vorlagen;
    std::function<bool(const QString&)> m_uebernehmen;
};
