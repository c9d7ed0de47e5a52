#pragma once

#include <QList>
#include <QWidget>

class QComboBox;

// The employee assignment of the restaurant till's settings page: `ed_a1` .. `ed_a20` choose the employee of
// button A1 .. A20 from the employee list (`qry_angestellte`, "kein Bediensteter" first).
class TGastroAngestelltenEinstellungen : public QWidget {
    Q_OBJECT
public:
    explicit TGastroAngestelltenEinstellungen(QWidget* parent = nullptr);

    QList<QComboBox*> ed_a; // ed_a1 .. ed_a20

Q_SIGNALS:
    void CloseUp(int n);
};
