#pragma once

#include <QPointer>
#include <QDialog>

// An empty full-screen background placed behind a till in full-screen mode. Double click closes it.
class Tfrm_hintergrund : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_hintergrund(QWidget* parent = nullptr);

    static QColor BackgroundColor();

protected:
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

extern QPointer<Tfrm_hintergrund> frm_hintergrund;
