#pragma once

#include <QWidget>

class QLabel;

// The waiter who keys the lines: number ("-1" for none) and name.
class TGastroKellnerPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGastroKellnerPanel(QWidget* parent = nullptr);

    QLabel* lbl_angestelltenummer = nullptr;
    QLabel* lbl_angestelltename = nullptr;

    void SetzeKellner(int id, const QString& name);
    int KellnerNummer() const;
};
