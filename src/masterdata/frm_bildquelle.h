#pragma once

#include "masterdata/kamerabild.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// "Bildquelle auswählen": the scanners and cameras SANE finds, one to choose for the article picture. The
// first is preselected; a double click chooses as "Übernehmen" does.
class Tfrm_bildquelle : public QDialog {
public:
    Tfrm_bildquelle(const QList<TBildquelle>& quellen, QWidget* parent = nullptr);

    QListWidget* lb_quellen = nullptr;
    QPushButton* btn_uebernehmen = nullptr;
    QPushButton* btn_abbrechen = nullptr;

    // The chosen source's device name; empty until one is taken.
    QString Gewaehlt() const { return m_gewaehlt; }

private:
    void Uebernehmen();
    QList<TBildquelle> m_quellen;
    QString m_gewaehlt;
};

// Shows the dialog modally; the chosen device name, empty when cancelled.
QString WaehleBildquelle(const QList<TBildquelle>& quellen, QWidget* parent);
